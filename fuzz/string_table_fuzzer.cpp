// String table blocks of any bytes: a block that decodes holds sixteen
// strings that encode to the block's own bytes. (LoadString's own walk of a
// block is the ne_module target's.)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "ne/string_table.h"
#include "support/scratch.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    auto block = win16::ne::decode_string_block(bytes);
    if (!block) return 0;
    std::map<uint16_t, std::string> strings;
    for (uint16_t i = 0; i < 16; ++i) strings[uint16_t(16 + i)] = (*block)[i];
    auto encoded = win16::ne::encode_string_blocks(strings);
    require(encoded.ok() && encoded->size() == 1 && encoded->count(2), "sixteen strings make one block");
    const auto& again = encoded->at(2);
    require(again.size() <= size && std::equal(again.begin(), again.end(), bytes.begin()),
            "a block encodes to the bytes it was read from");
    return 0;
}
