// Little-endian reads from a byte range that can never go past its end:
// every read names what it was reading, so that a damaged file is refused
// with a message that says where it broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "win16/result.h"

namespace win16::ne {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes, size_t position = 0)
        : bytes_(bytes), position_(position) {}

    size_t position() const { return position_; }
    size_t size() const { return bytes_.size(); }
    size_t remaining() const { return position_ <= bytes_.size() ? bytes_.size() - position_ : 0; }
    bool at_end() const { return remaining() == 0; }

    // Moves to an absolute position; the position may be the very end.
    Result<void> seek(uint64_t position, std::string_view what);

    Result<uint8_t> u8(std::string_view what);
    Result<uint16_t> u16(std::string_view what);
    Result<uint32_t> u32(std::string_view what);
    Result<std::span<const uint8_t>> bytes(size_t count, std::string_view what);
    // A string of a length byte and that many characters.
    Result<std::string> pascal_string(std::string_view what);
    // A string ended by a zero byte (the zero is consumed, not returned).
    Result<std::string> c_string(std::string_view what);

private:
    Error past_end(std::string_view what, size_t needed) const;

    std::span<const uint8_t> bytes_;
    size_t position_;
};

}  // namespace win16::ne
