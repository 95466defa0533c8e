// EXPLODE: expands an implode stream.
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

Header read_header(BitInput& in) {
    in.refill();
    if (in.count() < 16) return {DCL_BAD_DATA};
    const uint64_t bits = in.bits();
    in.consume(16);
    const unsigned mode = bits & 0xFF;
    const unsigned dictionary_bits = (bits >> 8) & 0xFF;
    if (mode != DCL_BINARY && mode != DCL_ASCII) return {DCL_INVALID_MODE};
    if (dictionary_bits < codebook::kMinDictionaryBits ||
        dictionary_bits > codebook::kMaxDictionaryBits)
        return {DCL_INVALID_DICTIONARY};
    return {DCL_OK, mode == DCL_ASCII, static_cast<int>(dictionary_bits)};
}

template <bool kCodedLiterals>
UINT expand(BitInput& in, OutputWindow& out, int dictionary_bits) {
    for (;;) {
        if (in.count() < BitInput::kTokenBits) in.refill();
        uint64_t bits = in.bits();
        if ((bits & 1) == 0) {
            if constexpr (kCodedLiterals) {
                const SymbolEntry literal = kLiteralTable[(bits >> 1) & 0x1FFF];
                in.consume(1 + literal.code_bits);
                out.put(literal.symbol);
            } else {
                in.consume(9);
                out.put(static_cast<uint8_t>(bits >> 1));
            }
            if (in.overran()) return DCL_INPUT_ENDED;
        } else {
            const LengthEntry slot = kLengthTable[(bits >> 1) & 0x7F];
            int used = 1 + slot.code_bits;
            const unsigned length = slot.base + ((bits >> used) & ((1u << slot.extra_bits) - 1));
            used += slot.extra_bits;
            if (length == codebook::kEndOfStreamLength) {
                in.consume(used);
                if (in.overran()) return DCL_INPUT_ENDED;
                break;
            }
            bits >>= used;
            const int low_bits = length == 2 ? codebook::kShortCopyLowBits : dictionary_bits;
            const SymbolEntry high = kDistanceTable[bits & 0xFF];
            const unsigned distance =
                ((unsigned{high.symbol} << low_bits) | ((bits >> high.code_bits) & ((1u << low_bits) - 1))) + 1;
            in.consume(used + high.code_bits + low_bits);
            // A token cut short by the end of the input decodes from zero
            // bits; report the end before judging its distance.
            if (in.overran()) return DCL_INPUT_ENDED;
            if (!out.copy(distance, length)) return DCL_BAD_DATA;
        }
        if (out.full()) out.flush();
    }
    out.finish();
    return DCL_OK;
}

}  // namespace
}  // namespace win16::dcl

extern "C" UINT EXPLODE(DCL_READ_PROC read, DCL_WRITE_PROC write, char* work_buff) {
    using namespace win16::dcl;
    auto* work = reinterpret_cast<uint8_t*>(work_buff);
    BitInput in(read, work, kInputBufferSize);
    OutputWindow out(write, work + kInputBufferSize);
    const Header header = read_header(in);
    if (header.result != DCL_OK) return header.result;
    return header.coded_literals ? expand<true>(in, out, header.dictionary_bits)
                                 : expand<false>(in, out, header.dictionary_bits);
}
