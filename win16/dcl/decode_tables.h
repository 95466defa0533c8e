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

struct LengthEntry {
    uint16_t base;
    uint8_t extra_bits;
    uint8_t code_bits;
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
        table[i] = {slot.base, slot.extra_bits, slots[i].code_bits};
    }
    return table;
}

inline constexpr auto kLiteralTable =
    make_symbol_table<codebook::kLiteralCodeMaxBits>(codebook::kLiteralCodes);
inline constexpr auto kLengthTable = make_length_table();
inline constexpr auto kDistanceTable =
    make_symbol_table<codebook::kDistanceCodeMaxBits>(codebook::kDistanceCodes);

}  // namespace win16::dcl
