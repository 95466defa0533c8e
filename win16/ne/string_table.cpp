#include "ne/string_table.h"

#include "ne/byte_reader.h"
#include "ne/byte_writer.h"

namespace win16::ne {

Result<std::map<uint16_t, std::vector<uint8_t>>> encode_string_blocks(const std::map<uint16_t, std::string>& strings) {
    std::map<uint16_t, StringBlock> blocks;
    for (const auto& [id, text] : strings) {
        if (text.size() > max_string_resource_length)
            return make_error("string " + std::to_string(id) + " has " + std::to_string(text.size()) +
                              " characters; a string resource holds at most 255");
        blocks[string_block_id(id)][string_block_position(id)] = text;
    }
    std::map<uint16_t, std::vector<uint8_t>> encoded;
    for (const auto& [block_id, block] : blocks) {
        ByteWriter out;
        for (const auto& text : block) {
            out.u8(static_cast<uint8_t>(text.size()));
            out.append(text);
        }
        encoded.emplace(block_id, std::move(out).take());
    }
    return encoded;
}

Result<StringBlock> decode_string_block(std::span<const uint8_t> block) {
    ByteReader in(block);
    StringBlock strings;
    for (size_t i = 0; i < strings_per_block; ++i) {
        auto text = in.pascal_string("string block: string " + std::to_string(i));
        if (!text) return text.error();
        strings[i] = std::move(*text);
    }
    return strings;
}

}  // namespace win16::ne
