// String tables (resource type 6): strings are kept in blocks of sixteen.
// String n lives in block n / 16 + 1, at position n % 16; a block holds all
// sixteen positions in order, each a length byte (0 to 255) followed by that
// many 8-bit ANSI characters, without terminators. An absent string is an
// empty one.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "win16/result.h"

namespace win16::ne {

inline constexpr size_t strings_per_block = 16;
inline constexpr size_t max_string_resource_length = 255;

using StringBlock = std::array<std::string, strings_per_block>;

inline uint16_t string_block_id(uint16_t string_id) { return static_cast<uint16_t>(string_id / strings_per_block + 1); }
inline size_t string_block_position(uint16_t string_id) { return string_id % strings_per_block; }

// The blocks of a set of strings by block id. Refuses a string longer than
// 255 characters, naming its id.
Result<std::map<uint16_t, std::vector<uint8_t>>> encode_string_blocks(const std::map<uint16_t, std::string>& strings);
// Refuses a block that ends inside one of its sixteen strings; bytes after
// the sixteenth (alignment padding) are ignored.
Result<StringBlock> decode_string_block(std::span<const uint8_t> block);

}  // namespace win16::ne
