// IMPLODE: makes an implode stream.
//
// The codes of the format are fixed, so the exact cost in bits of every
// literal and copy is known in advance. The encoder therefore picks, for each
// chunk of input, the sequence of literals and copies with the fewest bits in
// all (a shortest path over the chunk's positions) rather than the longest
// copy at each step. Four shortcuts keep it fast:
//  - a copy of `take_at_once` bytes or more (16 or 20) is taken as soon as
//    it is found, which bounds the work on highly repetitive input;
//  - the chains are followed less far for the smaller dictionaries, which
//    hold fewer places worth comparing;
//  - inside a match of `carry_from` bytes or more (8), the following positions
//    reuse that match, one byte shorter each time, and look only for longer
//    ones, until fewer than kSearchAgainBelow bytes of it are left;
//  - long copies are tried only at the last length of each length slot
//    (all lengths of a slot cost the same) beyond kDenseLengths.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>

#include "dcl/bit_output.h"
#include "dcl/codebook.h"
#include "dcl/encode_tables.h"
#include "dcl/input_window.h"
#include "dcl/match_finder.h"
#include "win16/dcl.h"

namespace win16::dcl {
namespace {

constexpr unsigned kSearchAgainBelow = MatchFinder::kLongPrefix;
constexpr unsigned kDenseLengths = 16;

// How hard the encoder looks, by dictionary size: the places compared along
// the short and the long chains at most, the copy length taken at once and
// the match length carried on (see above). Tuned on text for StormLib's
// speed or better, keeping the output smaller than StormLib's also on text
// of few words, where long copies abound.
struct SearchEffort {
    int short_candidates;
    int long_candidates;
    unsigned take_at_once;
    unsigned carry_from;
};
constexpr SearchEffort kMostEffort{8, 16, 20, 8};
constexpr SearchEffort effort_for(int dictionary_bits) {
    return dictionary_bits == 4   ? SearchEffort{3, 4, 16, 8}
           : dictionary_bits == 5 ? SearchEffort{8, 12, 16, 8}
                                  : kMostEffort;
}
constexpr int kMaxMatches = kMostEffort.short_candidates + kMostEffort.long_candidates + MatchFinder::kRunEnds +
                            1;  // and a carried one
constexpr std::size_t kOutputBufferSize = 8192;

// One position of the chunk being parsed: the cheapest way found to reach it
// (cost in bits) and the token that ends there (length 1 for a literal),
// packed so that the cheaper of two ways is simply the smaller number.
using Node = uint64_t;
constexpr Node make_node(uint32_t cost, unsigned length, unsigned distance) {
    return uint64_t{cost} << 32 | length << 16 | distance;
}
constexpr uint32_t cost_of(Node node) { return static_cast<uint32_t>(node >> 32); }
constexpr unsigned length_of(Node node) { return (node >> 16) & 0xFFFF; }
constexpr unsigned distance_of(Node node) { return node & 0xFFFF; }
constexpr Node kUnreached = make_node(UINT32_MAX, 0, 0);
constexpr std::size_t kNodeCount = InputWindow::kChunk + codebook::kMaxLength + 1;

// For each length, the longest length of its slot.
constexpr std::array<uint16_t, codebook::kEndOfStreamLength + 1> make_slot_ends() {
    std::array<uint16_t, codebook::kEndOfStreamLength + 1> ends{};
    for (int length = codebook::kMinLength; length <= codebook::kEndOfStreamLength; ++length) {
        const auto& slot = codebook::kLengthSlots[codebook::length_slot(length)];
        ends[length] = static_cast<uint16_t>(slot.base + (1u << slot.extra_bits) - 1);
    }
    return ends;
}
constexpr auto kSlotEnds = make_slot_ends();

// For each length, what a copy of that length adds to a node besides its
// distance: the bits of its flag, length code and extra bits, and the length.
constexpr std::array<Node, codebook::kEndOfStreamLength + 1> make_length_nodes() {
    std::array<Node, codebook::kEndOfStreamLength + 1> nodes{};
    for (int length = codebook::kMinLength; length <= codebook::kEndOfStreamLength; ++length)
        nodes[length] = make_node(kCopyLengthBits[length].count, length, 0);
    return nodes;
}
constexpr auto kLengthNodes = make_length_nodes();

struct Work {
    uint8_t window[InputWindow::kSize];
    uint8_t output[kOutputBufferSize];
    MatchFinder::Tables tables;
    Node nodes[kNodeCount];
};
static_assert(sizeof(Work) + alignof(Work) <= DCL_IMPLODE_WORK_SIZE);

class Encoder {
public:
    Encoder(DCL_READ_PROC read, DCL_WRITE_PROC write, Work& work, bool coded_literals,
            int dictionary_bits)
        : nodes_(work.nodes),
          in_(read, work.window),
          out_(write, work.output, kOutputBufferSize),
          finder_(work.tables, 1u << (dictionary_bits + 6)),
          coded_literals_(coded_literals),
          dictionary_bits_(dictionary_bits),
          effort_(effort_for(dictionary_bits)) {
        for (int byte = 0; byte < 256; ++byte)
            literal_cost_[byte] = coded_literals ? kCodedLiteralBits[byte].count : 9;
    }

    void run() {
        out_.put(coded_literals_ ? DCL_ASCII : DCL_BINARY, 8);
        out_.put(static_cast<uint32_t>(dictionary_bits_), 8);
        uint64_t position = 0;
        for (;;) {
            in_.prepare(position);
            if (in_.at_end(position)) break;
            position = parse_chunk(position, in_.parse_end(position));
        }
        out_.put(kCopyLengthBits[codebook::kEndOfStreamLength].bits,
                 kCopyLengthBits[codebook::kEndOfStreamLength].count);
        out_.finish();
    }

private:
    // The bits of a copy's distance, which depend on its length only in
    // that a copy of length 2 has fewer low bits.
    unsigned distance_cost(unsigned length, unsigned distance) const {
        const int low_bits = length == 2 ? codebook::kShortCopyLowBits : dictionary_bits_;
        return codebook::kDistanceCodeBits[(distance - 1) >> low_bits] + low_bits;
    }

    // Bytes from `position` on that a copy there may cover.
    unsigned available_at(uint64_t position) const {
        return static_cast<unsigned>(std::min<uint64_t>(codebook::kMaxLength, in_.data_end() - position));
    }

    static void relax(Node& node, Node way) { node = std::min(node, way); }

    // Offers the copies of `match` from node i, all of whose lengths up to
    // the match's own are possible; those below `from` are already offered
    // at a smaller distance.
    void offer_copies(std::size_t i, uint32_t here, Match match, unsigned from) {
        const Node base = make_node(here + distance_cost(3, match.distance), 0, match.distance);
        unsigned length = from;
        const unsigned dense_end = std::min<unsigned>(match.length, kDenseLengths);
        for (; length <= dense_end; ++length) relax(nodes_[i + length], base + kLengthNodes[length]);
        while (length <= match.length) {
            const unsigned to = std::min<unsigned>(match.length, kSlotEnds[length]);
            relax(nodes_[i + to], base + kLengthNodes[to]);
            length = to + 1;
        }
    }

    // Parses [start, end) and returns where the next chunk begins.
    uint64_t parse_chunk(uint64_t start, uint64_t end) {
        const std::size_t size = end - start;
        nodes_[0] = make_node(0, 0, 0);
        // Nodes are cleared only as far as copies reach, since a chunk often
        // ends early at a long match.
        std::size_t cleared = 1;
        Match matches[kMaxMatches];
        Match carried{0, 0};  // shortened by one for each byte since it was found

        for (std::size_t i = 0; i < size; ++i) {
            const uint64_t position = start + i;
            const uint8_t* data = in_.at(position);
            const unsigned available = available_at(position);
            unsigned pair_distance;
            int count;
            // The tail of a carried match only matters where some other path
            // reaches this position more cheaply, so it is offered at its
            // full length alone: offering every length at every position of
            // the match would cost the square of its length.
            bool tail_only = false;
            if (carried.length >= kSearchAgainBelow) {
                count = finder_.search(data, position, available, carried.length, 0, effort_.long_candidates, matches,
                                       pair_distance);
                if (count == 0) {
                    matches[count++] = carried;
                    tail_only = true;
                } else {
                    carried = matches[count - 1];
                }
            } else {
                count = finder_.search(data, position, available, codebook::kMinLength, effort_.short_candidates,
                                       effort_.long_candidates, matches, pair_distance);
                if (count > 0 && matches[count - 1].length >= effort_.carry_from) carried = matches[count - 1];
            }
            const unsigned longest = count > 0 ? matches[count - 1].length : 0;

            if (longest >= effort_.take_at_once) {
                const Match taken = matches[count - 1];
                emit_path(start, i);
                emit_copy(taken.length, taken.distance);
                for (unsigned k = 1; k < taken.length; ++k)
                    finder_.insert(data + k, position + k, available_at(position + k));
                return position + taken.length;
            }

            for (const std::size_t farthest = i + std::max(2u, longest); cleared <= farthest; ++cleared)
                nodes_[cleared] = kUnreached;
            const uint32_t here = cost_of(nodes_[i]);
            relax(nodes_[i + 1], make_node(here + literal_cost_[*data], 1, 0));
            if (pair_distance != 0)
                relax(nodes_[i + 2],
                      make_node(here + distance_cost(2, pair_distance), 0, pair_distance) + kLengthNodes[2]);
            unsigned from = codebook::kMinLength + 1;
            for (int m = 0; m < count; ++m) {
                if (tail_only && m == count - 1) from = matches[m].length;
                offer_copies(i, here, matches[m], from);
                from = matches[m].length + 1;
            }
            if (carried.length > 0) --carried.length;
        }
        emit_path(start, size);
        return end;
    }

    // Sends the cheapest tokens from the chunk's start to node `last`.
    void emit_path(uint64_t start, std::size_t last) {
        // Walk back from the end, leaving in each node on the path the index
        // of the node that the path goes to next, in place of its cost.
        for (std::size_t at = last; at > 0;) {
            const std::size_t from = at - length_of(nodes_[at]);
            nodes_[from] = (nodes_[from] & 0xFFFFFFFF) | uint64_t{at} << 32;
            at = from;
        }
        for (std::size_t at = 0; at < last;) {
            const std::size_t to = cost_of(nodes_[at]);
            if (length_of(nodes_[to]) == 1)
                emit_literal(*in_.at(start + at));
            else
                emit_copy(length_of(nodes_[to]), distance_of(nodes_[to]));
            at = to;
        }
    }

    void emit_literal(uint8_t byte) {
        if (coded_literals_)
            out_.put(kCodedLiteralBits[byte].bits, kCodedLiteralBits[byte].count);
        else
            out_.put(uint32_t{byte} << 1, 9);
    }

    void emit_copy(unsigned length, unsigned distance) {
        out_.put(kCopyLengthBits[length].bits, kCopyLengthBits[length].count);
        const int low_bits = length == 2 ? codebook::kShortCopyLowBits : dictionary_bits_;
        const auto high = codebook::kDistanceCodes[(distance - 1) >> low_bits];
        out_.put(high.bits | (((distance - 1) & ((1u << low_bits) - 1)) << high.length),
                 high.length + low_bits);
    }

    Node* nodes_;
    InputWindow in_;
    BitOutput out_;
    MatchFinder finder_;
    bool coded_literals_;
    int dictionary_bits_;
    SearchEffort effort_;
    uint8_t literal_cost_[256];
};

int dictionary_bits_of(UINT dict_size) {
    switch (dict_size) {
    case 1024: return 4;
    case 2048: return 5;
    case 4096: return 6;
    default: return 0;
    }
}

}  // namespace
}  // namespace win16::dcl

extern "C" UINT IMPLODE(DCL_READ_PROC read, DCL_WRITE_PROC write, char* work_buff, UINT literal_mode,
                        UINT dict_size) {
    using namespace win16::dcl;
    const int dictionary_bits = dictionary_bits_of(dict_size);
    if (dictionary_bits == 0) return DCL_INVALID_DICTIONARY;
    if (literal_mode != DCL_BINARY && literal_mode != DCL_ASCII) return DCL_INVALID_MODE;

    void* space = work_buff;
    std::size_t room = DCL_IMPLODE_WORK_SIZE;
    Work& work = *new (std::align(alignof(Work), sizeof(Work), space, room)) Work;
    Encoder(read, write, work, literal_mode == DCL_ASCII, dictionary_bits).run();
    return DCL_OK;
}
