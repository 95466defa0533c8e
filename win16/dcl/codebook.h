// The fixed prefix codes and number ranges of the implode format, shared by
// the decoder and the encoder.
//
// A stream is two header bytes (literal mode, then the dictionary size as
// log2(size) - 6) and a bit stream read from the least significant bit of
// each byte up. Each token starts with a flag bit: 0 for a literal, 1 for a
// copy. A literal is eight plain bits in binary mode or a literal code in
// ASCII mode. A copy is a length code with its extra bits, then a distance
// code giving the distance's high bits, followed by its low bits (two for a
// copy of length 2, else as many as the dictionary size's bits). The length
// 519 ends the stream.
//
// The codes are canonical prefix codes (shorter codes first, then by symbol)
// whose bits are complemented and sent starting with the most significant
// one; make_stream_codes turns a table of code lengths into the bit patterns
// as they appear in the stream, first bit in bit 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace win16::dcl::codebook {

inline constexpr int kMinDictionaryBits = 4;  // 1024 bytes
inline constexpr int kMaxDictionaryBits = 6;  // 4096 bytes
inline constexpr int kMaxDistance = 4096;
inline constexpr int kMinLength = 2;
inline constexpr int kMaxLength = 518;
inline constexpr int kEndOfStreamLength = 519;
// A copy of length 2 carries only two low distance bits.
inline constexpr int kShortCopyLowBits = 2;
inline constexpr int kShortCopyMaxDistance = 64 << kShortCopyLowBits;

inline constexpr int kLiteralCodeMaxBits = 13;
inline constexpr int kLengthCodeMaxBits = 7;
inline constexpr int kDistanceCodeMaxBits = 8;

// Code lengths of the ASCII-mode literals, by byte value: short codes for
// lower-case letters, blanks and line ends, long ones for control codes and
// the upper half.
inline constexpr std::array<uint8_t, 256> kLiteralCodeBits = {
    // 0x00
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8, 7, 12, 12, 7, 12, 12,
    // 0x10
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,
    // 0x20  ' ' ! " # $ % & ' ( ) * + , - . /
    4, 10, 8, 12, 10, 12, 10, 8, 7, 7, 8, 9, 7, 6, 7, 8,
    // 0x30  0-9 : ; < = > ?
    7, 6, 7, 7, 7, 7, 8, 7, 7, 8, 8, 12, 11, 7, 9, 11,
    // 0x40  @ A-O
    12, 6, 7, 6, 6, 5, 7, 8, 8, 6, 11, 9, 6, 7, 6, 6,
    // 0x50  P-Z [ \ ] ^ _
    7, 11, 6, 6, 6, 7, 9, 8, 9, 9, 11, 8, 11, 9, 12, 8,
    // 0x60  ` a-o
    12, 5, 6, 6, 6, 5, 6, 6, 6, 5, 11, 7, 5, 6, 5, 5,
    // 0x70  p-z { | } ~ DEL
    6, 10, 5, 5, 5, 5, 8, 7, 8, 8, 10, 11, 11, 12, 12, 12,
    // 0x80
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    // 0x90
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    // 0xA0
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    // 0xB0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    // 0xC0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    // 0xD0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    // 0xE0
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,
    // 0xF0
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
};

// Copy lengths come in 16 slots: a base length and a number of extra bits
// added to it, each slot with its own code.
struct LengthSlot {
    uint16_t base;
    uint8_t extra_bits;
    uint8_t code_bits;
};

inline constexpr std::array<LengthSlot, 16> kLengthSlots = {{
    {2, 0, 3}, {3, 0, 2}, {4, 0, 3}, {5, 0, 3}, {6, 0, 4}, {7, 0, 4},
    {8, 0, 4}, {9, 0, 5}, {10, 1, 5}, {12, 2, 5}, {16, 3, 5}, {24, 4, 6},
    {40, 5, 6}, {72, 6, 6}, {136, 7, 7}, {264, 8, 7},
}};

// Code lengths of the 64 values of a distance's high bits.
inline constexpr std::array<uint8_t, 64> kDistanceCodeBits = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

// A code as it appears in the stream: `length` bits, the first in bit 0.
struct StreamCode {
    uint16_t bits;
    uint8_t length;
};

template <std::size_t N>
constexpr std::array<uint8_t, N> length_slot_code_bits(const std::array<LengthSlot, N>& slots) {
    std::array<uint8_t, N> bits{};
    for (std::size_t i = 0; i < N; ++i) bits[i] = slots[i].code_bits;
    return bits;
}

template <std::size_t N>
constexpr std::array<StreamCode, N> make_stream_codes(const std::array<uint8_t, N>& lengths) {
    constexpr int kMaxBits = 16;
    std::array<unsigned, kMaxBits + 1> count{};
    for (uint8_t length : lengths) ++count[length];
    std::array<unsigned, kMaxBits + 1> next{};
    unsigned code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::array<StreamCode, N> codes{};
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
        const int length = lengths[symbol];
        const unsigned inverted = ~next[length]++ & ((1u << length) - 1);
        unsigned reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((inverted >> i) & 1u) << (length - 1 - i);
        codes[symbol] = {static_cast<uint16_t>(reversed), static_cast<uint8_t>(length)};
    }
    return codes;
}

// True when the code lengths leave no bit pattern unused: then every
// pattern decodes to a symbol and the decoder needs no "bad code" case.
template <std::size_t N>
constexpr bool is_complete_code(const std::array<uint8_t, N>& lengths, int max_bits) {
    unsigned long long room = 0;
    for (uint8_t length : lengths) room += 1ull << (max_bits - length);
    return room == (1ull << max_bits);
}

inline constexpr auto kLengthCodeBits = length_slot_code_bits(kLengthSlots);
inline constexpr auto kLiteralCodes = make_stream_codes(kLiteralCodeBits);
inline constexpr auto kLengthCodes = make_stream_codes(kLengthCodeBits);
inline constexpr auto kDistanceCodes = make_stream_codes(kDistanceCodeBits);

static_assert(is_complete_code(kLiteralCodeBits, kLiteralCodeMaxBits));
static_assert(is_complete_code(kLengthCodeBits, kLengthCodeMaxBits));
static_assert(is_complete_code(kDistanceCodeBits, kDistanceCodeMaxBits));
static_assert(kLengthSlots.back().base + (1 << kLengthSlots.back().extra_bits) - 1 ==
              kEndOfStreamLength);

// The slot of a copy length (2 to 519).
constexpr int length_slot(int length) {
    int slot = 0;
    while (slot + 1 < static_cast<int>(kLengthSlots.size()) && kLengthSlots[slot + 1].base <= length)
        ++slot;
    return slot;
}

}  // namespace win16::dcl::codebook
