// EXPLODE: expands an implode stream.
//
// The state of the bit stream and the write position live in local values
// of the decoding loop (BitState, a pointer), so that they stay in
// registers: stores of output bytes could otherwise alias them and force a
// reload after every byte.
#include <cstdint>

#include "dcl/bit_input.h"
#include "dcl/codebook.h"
#include "dcl/decode_tables.h"
#include "dcl/output_window.h"
#include "win16/dcl.h"

namespace win16::dcl {
namespace {

constexpr std::size_t kInputBufferSize = 8192;
static_assert(kInputBufferSize + OutputWindow::kSize <= DCL_WORK_BUFFER_SIZE);

struct Header {
    UINT result = DCL_OK;
    bool coded_literals = false;
    int dictionary_bits = 0;
};

Header read_header(InputSource& source, BitState& in) {
    in = source.refill_slowly(in);
    if (in.count < 16) return {DCL_BAD_DATA};
    const uint64_t bits = in.bits;
    in.consume(16);
    const unsigned mode = bits & 0xFF;
    const unsigned dictionary_bits = (bits >> 8) & 0xFF;
    if (mode != DCL_BINARY && mode != DCL_ASCII) return {DCL_INVALID_MODE};
    if (dictionary_bits < codebook::kMinDictionaryBits ||
        dictionary_bits > codebook::kMaxDictionaryBits)
        return {DCL_INVALID_DICTIONARY};
    return {DCL_OK, mode == DCL_ASCII, static_cast<int>(dictionary_bits)};
}

struct Copy {
    unsigned length;
    unsigned distance;
    int length_used;  // bits of the flag, the length code and its extra bits
    int used;         // and of the distance too
};

// The copies that kCopyTable leaves out, and the end of the stream.
template <int kDictionaryBits>
[[gnu::always_inline]] inline Copy decode_long_copy(uint64_t bits) {
    constexpr unsigned kShortLowMask = (1u << codebook::kShortCopyLowBits) - 1;
    constexpr unsigned kLongLowMask = (1u << kDictionaryBits) - 1;
    const LengthEntry slot = kLengthTable[(bits >> 1) & 0x7F];
    const unsigned length = slot.base + ((bits >> slot.extra_shift) & slot.extra_mask);
    const uint64_t after = bits >> slot.used;
    // The table by index arithmetic rather than a branch, which length 2,
    // found in no pattern, would make unpredictable.
    const bool short_copy = length == 2;
    const DistanceEntry high = kDistanceTables<kDictionaryBits>[short_copy][after & 0xFF];
    const unsigned low_mask = short_copy ? kShortLowMask : kLongLowMask;
    return {length, high.high + static_cast<unsigned>((after >> high.low_shift) & low_mask) + 1, slot.used,
            slot.used + high.used};
}

// The copy whose flag bit is bit 0 of `bits`; the bits must all be there.
// `lookahead` holds the same bits, at least the first 26 of them, before the
// last refill: the look-up need not wait for that refill.
template <int kDictionaryBits>
[[gnu::always_inline]] inline Copy decode_copy(uint64_t lookahead, uint64_t bits) {
    constexpr unsigned kShortLowMask = (1u << codebook::kShortCopyLowBits) - 1;
    constexpr unsigned kLongLowMask = (1u << kDictionaryBits) - 1;
    const CopyEntry quick = kCopyTable[(lookahead >> 1) & ((1u << kCopyTableBits) - 1)];
    if (quick.decoded()) [[likely]] {
        const unsigned length = quick.length();
        const bool short_copy = length == 2;
        const int low_bits = short_copy ? codebook::kShortCopyLowBits : kDictionaryBits;
        const unsigned low_mask = short_copy ? kShortLowMask : kLongLowMask;
        const unsigned low = static_cast<unsigned>(lookahead >> quick.used()) & low_mask;
        return {length, ((quick.high() << low_bits) | low) + 1, 0, quick.used() + low_bits};
    }
    return decode_long_copy<kDictionaryBits>(bits);
}

// In binary mode every literal takes nine bits, its flag in the first, so
// the literals before the next copy can be found and stored without a
// branch: the flags of up to six tokens sit at bits 0, 9, ... 45 of a full
// bit buffer.
constexpr int kLiteralRun = 6;
constexpr uint64_t kRunFlags = 0x0000201008040201ull;  // bits 0, 9, 18, 27, 36, 45
static_assert(OutputWindow::kLiteralRoom >= kLiteralRun);

// Stores the literals at the start of a full bit buffer (all six candidates;
// the bytes after the real ones are overwritten later) and returns the bits
// they take, nine for each: the position of the next copy's flag, which the
// decoder consumes without waiting for a division.
[[gnu::always_inline]] inline int store_literal_run(uint64_t bits, uint8_t* out) {
    const int first_copy = __builtin_ctzll((bits & kRunFlags) | (uint64_t{1} << (9 * kLiteralRun)));
    static_assert(kLiteralRun == 6);
    out[0] = static_cast<uint8_t>(bits >> 1);
    out[1] = static_cast<uint8_t>(bits >> 10);
    out[2] = static_cast<uint8_t>(bits >> 19);
    out[3] = static_cast<uint8_t>(bits >> 28);
    out[4] = static_cast<uint8_t>(bits >> 37);
    out[5] = static_cast<uint8_t>(bits >> 46);
    return first_copy;
}

// One instance for each literal mode and dictionary size, so that the
// dictionary's table and masks are constants of the loop.
//
// The quick loop runs while eight bytes of input are buffered, so that every
// refill brings the bit buffer to 56 bits and no code can run past the end of
// the input; near the end of the buffered bytes the careful one decodes a
// token at a time, with a check for the end of the input after each.
// The bits a literal or a quickly decoded copy looks at: flag, code and
// low bits. In ASCII mode each round of the quick loop takes one token from
// a full bit buffer, and the careful loop hands over to the quick one only
// after a refill and a token, so every quick round starts with this many
// bits at least; their look-ups then need not wait for the round's refill.
constexpr int kLookaheadBits = 26;
static_assert(kLookaheadBits >= 1 + codebook::kLiteralCodeMaxBits);
static_assert(kLookaheadBits >= 1 + kCopyTableBits + codebook::kMaxDictionaryBits);
static_assert(56 - BitState::kTokenBits >= kLookaheadBits);

template <bool kCodedLiterals, int kDictionaryBits>
UINT expand(InputSource& source, BitState in, OutputWindow& window) {
    uint8_t* out = window.start();
    const uint8_t* history = window.start();  // the earliest byte a copy may reach
    uint8_t* const flush_point = window.flush_point();
    for (;;) {
        if (out >= flush_point) {
            out = window.flush(out);
            history = window.history_start();
        }
        if (in.can_refill_quickly()) [[likely]] {
            // What was left before the refill (kLookaheadBits at least) is
            // enough for the look-ups of a literal or a copy in ASCII mode;
            // binary mode's literals want the whole buffer.
            uint64_t lookahead = in.bits;
            in.refill_quickly();
            if constexpr (!kCodedLiterals) lookahead = in.bits;
            if constexpr (!kCodedLiterals) {
                // A branch on the first token only: streams of copies take
                // it the same way every time.
                if ((in.bits & 1) == 0) {
                    const int literal_bits = store_literal_run(in.bits, out);
                    in.consume(literal_bits);
                    out += literal_bits / 9;
                    if (literal_bits == 9 * kLiteralRun) continue;
                    // Now a copy: its flag is the next bit.
                    if (!in.can_refill_quickly()) continue;
                    in.refill_quickly();
                    lookahead = in.bits;
                }
            } else if ((lookahead & 1) == 0) {
                const SymbolEntry literal = kLiteralTable[(lookahead >> 1) & 0x1FFF];
                in.consume(1 + literal.code_bits);
                *out++ = literal.symbol;
                continue;
            }
            const Copy copy = decode_copy<kDictionaryBits>(lookahead, in.bits);
            if (copy.length == codebook::kEndOfStreamLength) break;
            in.consume(copy.used);
            if (copy.distance > static_cast<std::size_t>(out - history)) return DCL_BAD_DATA;
            copy_back(out, copy.distance, copy.length);
            out += copy.length;
            continue;
        }
        if (in.count < BitState::kTokenBits) in = source.refill_slowly(in);
        const uint64_t bits = in.bits;
        if ((bits & 1) == 0) {
            if constexpr (kCodedLiterals) {
                const SymbolEntry literal = kLiteralTable[(bits >> 1) & 0x1FFF];
                in.consume(1 + literal.code_bits);
                *out++ = literal.symbol;
            } else {
                in.consume(9);
                *out++ = static_cast<uint8_t>(bits >> 1);
            }
            if (in.overran()) return DCL_INPUT_ENDED;
            continue;
        }
        const Copy copy = decode_copy<kDictionaryBits>(bits, bits);
        if (copy.length == codebook::kEndOfStreamLength) {
            in.consume(copy.length_used);  // it has no distance
            if (in.overran()) return DCL_INPUT_ENDED;
            break;
        }
        in.consume(copy.used);
        // A token cut short by the end of the input decodes from zero bits;
        // report the end before judging its distance.
        if (in.overran()) return DCL_INPUT_ENDED;
        if (copy.distance > static_cast<std::size_t>(out - history)) return DCL_BAD_DATA;
        copy_back(out, copy.distance, copy.length);
        out += copy.length;
    }
    window.finish(out);
    return DCL_OK;
}

template <bool kCodedLiterals>
UINT expand_with(InputSource& source, BitState in, OutputWindow& window, int dictionary_bits) {
    switch (dictionary_bits) {
    case 4: return expand<kCodedLiterals, 4>(source, in, window);
    case 5: return expand<kCodedLiterals, 5>(source, in, window);
    default: return expand<kCodedLiterals, 6>(source, in, window);
    }
}

}  // namespace
}  // namespace win16::dcl

extern "C" UINT EXPLODE(DCL_READ_PROC read, DCL_WRITE_PROC write, char* work_buff) {
    using namespace win16::dcl;
    auto* work = reinterpret_cast<uint8_t*>(work_buff);
    InputSource source(read, work, kInputBufferSize);
    OutputWindow window(write, work + kInputBufferSize);
    BitState in = source.start();
    const Header header = read_header(source, in);
    if (header.result != DCL_OK) return header.result;
    return header.coded_literals ? expand_with<true>(source, in, window, header.dictionary_bits)
                                 : expand_with<false>(source, in, window, header.dictionary_bits);
}
