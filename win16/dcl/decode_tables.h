// Lookup tables that decode a code in one step from the next bits of the
// stream: the entry at the code's bits, with any following bits, gives the
// symbol and how many bits the code took. Built at compile time, so they are
// shared read-only by every decoder.
#pragma once

#include <array>
#include <cstdint>

#include "dcl/codebook.h"

namespace win16::dcl {

struct SymbolEntry {
    uint8_t symbol;
    uint8_t code_bits;
};

// A copy's length from the bits that follow its flag bit, everything worked
// out in advance: the slot's base length, where the extra bits start (counted
// from the flag bit) and their mask, and the bits that the flag, the length
// code and the extra bits take in all.
struct alignas(8) LengthEntry {
    uint16_t base;
    uint16_t extra_mask;
    uint8_t extra_shift;
    uint8_t used;
};

// A distance's high bits from the bits after the length: the high bits
// already shifted above the low ones, where the low bits start, and the
// bits the code and the low bits take in all.
struct DistanceEntry {
    uint16_t high;
    uint8_t low_shift;
    uint8_t used;
};

template <int TableBits, std::size_t N>
constexpr std::array<SymbolEntry, 1u << TableBits> make_symbol_table(
    const std::array<codebook::StreamCode, N>& codes) {
    std::array<SymbolEntry, 1u << TableBits> table{};
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
        const auto code = codes[symbol];
        for (unsigned high = 0; high < (1u << (TableBits - code.length)); ++high)
            table[code.bits | (high << code.length)] = {static_cast<uint8_t>(symbol), code.length};
    }
    return table;
}

constexpr std::array<LengthEntry, 1u << codebook::kLengthCodeMaxBits> make_length_table() {
    const auto slots = make_symbol_table<codebook::kLengthCodeMaxBits>(codebook::kLengthCodes);
    std::array<LengthEntry, 1u << codebook::kLengthCodeMaxBits> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& slot = codebook::kLengthSlots[slots[i].symbol];
        const int extra_shift = 1 + slots[i].code_bits;
        table[i] = {slot.base, static_cast<uint16_t>((1u << slot.extra_bits) - 1), static_cast<uint8_t>(extra_shift),
                    static_cast<uint8_t>(extra_shift + slot.extra_bits)};
    }
    return table;
}

// For copies whose distances carry `low_bits` low bits: 2 for a copy of
// length 2, else the dictionary size's.
template <int LowBits>
constexpr std::array<DistanceEntry, 1u << codebook::kDistanceCodeMaxBits> make_distance_table() {
    const auto codes = make_symbol_table<codebook::kDistanceCodeMaxBits>(codebook::kDistanceCodes);
    std::array<DistanceEntry, 1u << codebook::kDistanceCodeMaxBits> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {static_cast<uint16_t>(codes[i].symbol << LowBits), codes[i].code_bits,
                    static_cast<uint8_t>(codes[i].code_bits + LowBits)};
    return table;
}

// Most copies take few bits for their length and their distance code; one
// look-up at the 13 bits after the flag decodes both (all but the distance's
// low bits, whose number depends on the length). An entry packs, in 16 bits
// so that the table stays small: the length less 1 (0 for the copies that
// take the two look-ups above: longer codes, lengths above 64), the
// distance's high bits, and the bits of the flag, the length and the
// distance code less 1.
inline constexpr int kCopyTableBits = 13;

struct CopyEntry {
    uint16_t packed;

    unsigned length() const { return (packed & 0x3F) + 1; }
    bool decoded() const { return (packed & 0x3F) != 0; }
    unsigned high() const { return (packed >> 6) & 0x3F; }
    int used() const { return (packed >> 12) + 1; }
};

constexpr std::array<CopyEntry, 1u << kCopyTableBits> make_copy_table() {
    const auto slots = make_symbol_table<codebook::kLengthCodeMaxBits>(codebook::kLengthCodes);
    const auto highs = make_symbol_table<codebook::kDistanceCodeMaxBits>(codebook::kDistanceCodes);
    std::array<CopyEntry, 1u << kCopyTableBits> table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        const SymbolEntry code = slots[i & ((1u << codebook::kLengthCodeMaxBits) - 1)];
        const auto& slot = codebook::kLengthSlots[code.symbol];
        const int length_bits = code.code_bits + slot.extra_bits;
        if (length_bits >= kCopyTableBits) continue;
        const unsigned length = slot.base + ((i >> code.code_bits) & ((1u << slot.extra_bits) - 1));
        // Bits of the index beyond kCopyTableBits read as 0 here, which
        // gives the right code wherever the code fits the bits there are.
        const SymbolEntry high = highs[(i >> length_bits) & ((1u << codebook::kDistanceCodeMaxBits) - 1)];
        const int used = 1 + length_bits + high.code_bits;
        if (used - 1 > kCopyTableBits || length > 64) continue;
        table[i] = {static_cast<uint16_t>((length - 1) | unsigned{high.symbol} << 6 | unsigned(used - 1) << 12)};
    }
    return table;
}

inline constexpr auto kLiteralTable =
    make_symbol_table<codebook::kLiteralCodeMaxBits>(codebook::kLiteralCodes);
inline constexpr auto kLengthTable = make_length_table();
inline constexpr auto kCopyTable = make_copy_table();
// [0]: for copies longer than 2, whose distances carry the dictionary's low
// bits; [1]: for copies of length 2.
template <int DictionaryBits>
inline constexpr std::array<std::array<DistanceEntry, 1u << codebook::kDistanceCodeMaxBits>, 2> kDistanceTables = {
    make_distance_table<DictionaryBits>(), make_distance_table<codebook::kShortCopyLowBits>()};

}  // namespace win16::dcl
