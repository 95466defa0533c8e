// Finds earlier occurrences of the bytes at a position, nearest first.
//
// Two sets of hash chains link each position to the previous one with the
// same prefix: short chains by three-byte prefixes find the nearest short
// matches, long chains by eight-byte prefixes find long matches among many
// places that share a short prefix (text made of few words has hundreds of
// them in the dictionary, and a walk along the short chains would give up
// long before reaching the best). The ends of the last long runs of each
// byte value give matches that run on past the end of a run. A table of the
// last place of each two-byte pair gives copies of length 2, which reach
// back only 256 bytes.
//
// The tables keep only the low 16 (or, for pairs, 8) bits of a position:
// the distances that matter are short, and an entry that has grown stale
// points at some other real position, whose bytes are compared before they
// are believed.
//
// Everything here is inline: it runs once for every byte of input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dcl/codebook.h"

namespace win16::dcl {

struct Match {
    uint16_t length;
    uint16_t distance;
};

class MatchFinder {
public:
    static constexpr int kHashBits = 14;
    static constexpr std::size_t kHeadCount = std::size_t{1} << kHashBits;
    static constexpr std::size_t kLinkCount = 8192;  // more than the longest distance
    static constexpr std::size_t kPairCount = 65536;
    static constexpr unsigned kLongPrefix = 8;  // one 64-bit word

    struct Chains {
        uint16_t heads[kHeadCount];
        uint16_t links[kLinkCount];
    };
    static constexpr int kRunEnds = 4;  // remembered for each byte value

    struct Tables {
        Chains short_chains;
        Chains long_chains;
        uint8_t pairs[kPairCount];
        uint16_t run_ends[256][kRunEnds];  // where the last long runs of each value ended
        uint8_t next_run_end[256];
    };

    MatchFinder(Tables& tables, unsigned max_distance) : tables_(tables), max_distance_(max_distance) {
        std::memset(&tables_, 0, sizeof tables_);
    }

    // Looks up the matches at `data` (stream position `position`, with
    // `available` bytes from there on, at most the longest copy) that are
    // longer than `known` (at least 2), and enters the position into the
    // tables. The matches go to `out`, each longer than the one before, and
    // their number is returned: at most short_candidates + long_candidates
    // (the bounds on the places compared along each chain) + kRunEnds. `pair_distance` is
    // set to the distance of the nearest two-byte match usable as a copy, or
    // 0.
    [[gnu::always_inline]] int search(const uint8_t* data, uint64_t position, unsigned available,
                                      unsigned known, int short_candidates, int long_candidates,
                                      Match* out, unsigned& pair_distance) {
        pair_distance = 0;
        note_run(data, position);
        if (available < 2) return 0;
        const unsigned reach = static_cast<unsigned>(std::min<uint64_t>(max_distance_, position));
        pair_distance = enter_pair(data, position, reach);
        if (available < 3) return 0;

        // The short chains first, nearest first, then the long chains for
        // still longer matches. A match longer than `known` shares the long
        // prefix when `known` is at least that long, so then the short
        // chains would only add places to reject.
        int count = 0;
        unsigned best = known;
        const unsigned short_nearest = enter(tables_.short_chains, short_hash_of(data), position);
        if (known < kLongPrefix)
            count = walk(tables_.short_chains, short_nearest, data, position, available, kLongPrefix, reach,
                         short_candidates, best, out, count);
        if (available < kLongPrefix) return count;
        const unsigned long_nearest = enter_long(data, position);
        if (best < available)
            count = walk(tables_.long_chains, long_nearest, data, position, available, available, reach,
                         long_candidates, best, out, count);
        if (best < available && position > run_start_)
            count = match_run_ends(data, position, available, reach, best, out, count);
        return count;
    }

    // Enters a position that is not searched (inside a copy taken at once).
    void insert(const uint8_t* data, uint64_t position, unsigned available) {
        note_run(data, position);
        if (available < 2) return;
        tables_.pairs[pair_of(data)] = static_cast<uint8_t>(position);
        if (available < 3) return;
        enter(tables_.short_chains, short_hash_of(data), position);
        if (available >= kLongPrefix) enter_long(data, position);
    }

private:
    // Returns the distance of the pair's last place if a copy of length 2
    // can use it, else 0.
    unsigned enter_pair(const uint8_t* data, uint64_t position, unsigned reach) {
        uint8_t& entry = tables_.pairs[pair_of(data)];
        // Distance 256 keeps the low eight bits: it reads back as 0.
        unsigned distance = static_cast<uint8_t>(position - entry);
        if (distance == 0) distance = 256;
        entry = static_cast<uint8_t>(position);
        if (distance > reach || distance > codebook::kShortCopyMaxDistance) return 0;
        return same_pair(data - distance, data) ? distance : 0;
    }

    // Links the position into a chain; returns the distance back to the
    // place that was the chain's head.
    static unsigned enter(Chains& chains, unsigned hash, uint64_t position) {
        uint16_t& head = chains.heads[hash];
        const auto here = static_cast<uint16_t>(position);
        const unsigned distance = static_cast<uint16_t>(here - head);
        chains.links[position % kLinkCount] = head;
        head = here;
        return distance;
    }

    // Inside a run of one byte value every position has the same prefix;
    // only the run's first one goes into the long chains, so that they lead
    // past the run to earlier places where such a run ended as this one does.
    unsigned enter_long(const uint8_t* data, uint64_t position) {
        const unsigned hash = long_hash_of(data);
        if (position > 0 && data[-1] == data[0] && data[kLongPrefix - 1] == data[0] && word_of(data - 1) == word_of(data))
            return static_cast<uint16_t>(static_cast<uint16_t>(position) - tables_.long_chains.heads[hash]);
        return enter(tables_.long_chains, hash, position);
    }

    // Runs of one byte value: all places inside a run share their prefix,
    // so the chains cannot lead to the place inside an earlier run that ends
    // as many bytes ahead as the current one does, after which both may go
    // on alike. The ends of the last long runs of each value give those
    // places directly.
    void note_run(const uint8_t* data, uint64_t position) {
        if (position != 0 && data[0] == run_byte_) return;
        if (position - run_start_ >= kLongPrefix) {
            uint8_t& next = tables_.next_run_end[run_byte_];
            tables_.run_ends[run_byte_][next] = static_cast<uint16_t>(position);
            next = (next + 1) % kRunEnds;
        }
        run_byte_ = data[0];
        run_start_ = position;
    }

    int match_run_ends(const uint8_t* data, uint64_t position, unsigned available, unsigned reach,
                       unsigned& best, Match* out, int count) const {
        const unsigned ahead = common_length(data, data - 1, available);  // bytes left in this run
        if (ahead < kLongPrefix || ahead >= available) return count;
        for (const uint16_t end : tables_.run_ends[run_byte_]) {
            const unsigned distance = static_cast<uint16_t>(static_cast<uint16_t>(position) - end) + ahead;
            if (distance > reach) continue;
            const unsigned length = common_length(data, data - distance, available);
            if (length > best) {
                best = length;
                out[count++] = {static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
            }
        }
        return count;
    }

    // Follows a chain from the place `distance` back, adding to `out` the
    // matches longer than `best`, until one reaches `enough`. The short
    // chains stop at the long prefix: the long chains lead, nearest first, to
    // the places that share it.
    [[gnu::always_inline]] int walk(const Chains& chains, unsigned distance, const uint8_t* data,
                                    uint64_t position, unsigned available, unsigned enough, unsigned reach,
                                    int candidates, unsigned& best, Match* out, int count) const {
        const auto here = static_cast<uint16_t>(position);
        for (; candidates > 0 && distance != 0 && distance <= reach; --candidates) {
            const uint8_t* earlier = data - distance;
            if (earlier[best] == data[best]) {
                const unsigned length = common_length(data, earlier, available);
                if (length > best) {
                    best = length;
                    out[count++] = {static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
                    if (length >= enough) break;
                }
            }
            const unsigned next = static_cast<uint16_t>(here - chains.links[(position - distance) % kLinkCount]);
            if (next <= distance) break;  // a stale link
            distance = next;
        }
        return count;
    }

    static unsigned pair_of(const uint8_t* data) { return data[0] | unsigned{data[1]} << 8; }
    static bool same_pair(const uint8_t* a, const uint8_t* b) {
        uint16_t x, y;
        std::memcpy(&x, a, 2);
        std::memcpy(&y, b, 2);
        return x == y;
    }
    // Reads a fourth byte that it ignores; the window keeps room after its
    // data for that.
    static unsigned short_hash_of(const uint8_t* data) {
        uint32_t word;
        std::memcpy(&word, data, 4);
        return ((word & 0xFFFFFF) * 2654435761u) >> (32 - kHashBits);
    }
    static uint64_t word_of(const uint8_t* data) {
        uint64_t word;
        std::memcpy(&word, data, sizeof word);
        return word;
    }
    static unsigned long_hash_of(const uint8_t* data) {
        return static_cast<unsigned>((word_of(data) * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
    }

    // How many of the first `limit` bytes at a and b agree, a word at a
    // time; may read up to seven bytes past the limit.
    static unsigned common_length(const uint8_t* a, const uint8_t* b, unsigned limit) {
        unsigned length = 0;
        while (length < limit) {
            uint64_t x, y;
            std::memcpy(&x, a + length, 8);
            std::memcpy(&y, b + length, 8);
            if (const uint64_t diff = x ^ y) {
                length += static_cast<unsigned>(__builtin_ctzll(diff)) >> 3;
                return std::min(length, limit);
            }
            length += 8;
        }
        return limit;
    }

    Tables& tables_;
    unsigned max_distance_;
    uint64_t run_start_ = 0;  // where the run of run_byte_ that ends here began
    uint8_t run_byte_ = 0;
};

}  // namespace win16::dcl
