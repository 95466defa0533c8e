#include "ne/byte_reader.h"

#include <algorithm>

namespace win16::ne {

Error ByteReader::past_end(std::string_view what, size_t needed) const {
    return make_error(std::string(what) + ": " + std::to_string(needed) + " byte(s) needed at offset " +
                      std::to_string(position_) + ", but the data ends at " + std::to_string(bytes_.size()));
}

Result<void> ByteReader::seek(uint64_t position, std::string_view what) {
    if (position > bytes_.size())
        return make_error(std::string(what) + ": offset " + std::to_string(position) +
                          " lies beyond the end of the data (" + std::to_string(bytes_.size()) + " bytes)");
    position_ = static_cast<size_t>(position);
    return {};
}

Result<uint8_t> ByteReader::u8(std::string_view what) {
    if (remaining() < 1) return past_end(what, 1);
    return bytes_[position_++];
}

Result<uint16_t> ByteReader::u16(std::string_view what) {
    if (remaining() < 2) return past_end(what, 2);
    uint16_t value = static_cast<uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
    position_ += 2;
    return value;
}

Result<uint32_t> ByteReader::u32(std::string_view what) {
    if (remaining() < 4) return past_end(what, 4);
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes_[position_ + static_cast<size_t>(i)];
    position_ += 4;
    return value;
}

Result<std::span<const uint8_t>> ByteReader::bytes(size_t count, std::string_view what) {
    if (remaining() < count) return past_end(what, count);
    auto result = bytes_.subspan(position_, count);
    position_ += count;
    return result;
}

Result<std::string> ByteReader::pascal_string(std::string_view what) {
    auto length = u8(what);
    if (!length) return length.error();
    auto text = bytes(*length, what);
    if (!text) return text.error();
    return std::string(text->begin(), text->end());
}

Result<std::string> ByteReader::c_string(std::string_view what) {
    auto rest = bytes_.subspan(std::min(position_, bytes_.size()));
    auto zero = std::find(rest.begin(), rest.end(), uint8_t{0});
    if (zero == rest.end())
        return make_error(std::string(what) + ": the string at offset " + std::to_string(position_) +
                          " has no terminating zero before the end of the data");
    std::string text(rest.begin(), zero);
    position_ += text.size() + 1;
    return text;
}

}  // namespace win16::ne
