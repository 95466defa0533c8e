// The encoder's side of the codebook: each token as the bits to send and
// their count, and the cost in bits that the parser weighs. Built at compile
// time and shared read-only.
#pragma once

#include <array>
#include <cstdint>

#include "dcl/codebook.h"

namespace win16::dcl {

struct TokenBits {
    uint32_t bits;  // first bit in bit 0
    uint8_t count;
};

// A literal in ASCII mode, with its 0 flag bit in front.
constexpr std::array<TokenBits, 256> make_coded_literals() {
    std::array<TokenBits, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const auto code = codebook::kLiteralCodes[byte];
        table[byte] = {uint32_t{code.bits} << 1, static_cast<uint8_t>(code.length + 1)};
    }
    return table;
}

// The start of a copy of each length: the 1 flag bit, the length code and
// its extra bits (at most 16 bits in all).
constexpr std::array<TokenBits, codebook::kEndOfStreamLength + 1> make_copy_lengths() {
    std::array<TokenBits, codebook::kEndOfStreamLength + 1> table{};
    for (int length = codebook::kMinLength; length <= codebook::kEndOfStreamLength; ++length) {
        const int slot = codebook::length_slot(length);
        const auto code = codebook::kLengthCodes[slot];
        const auto& range = codebook::kLengthSlots[slot];
        const uint32_t extra = length - range.base;
        table[length] = {1u | uint32_t{code.bits} << 1 | extra << (1 + code.length),
                         static_cast<uint8_t>(1 + code.length + range.extra_bits)};
    }
    return table;
}

inline constexpr auto kCodedLiteralBits = make_coded_literals();
inline constexpr auto kCopyLengthBits = make_copy_lengths();

}  // namespace win16::dcl
