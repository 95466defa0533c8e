// Little-endian output into a growing byte vector, with fields that can be
// filled in once the layout behind them is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace win16::ne {

class ByteWriter {
public:
    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const& { return bytes_; }
    std::vector<uint8_t> take() && { return std::move(bytes_); }

    void u8(uint8_t value) { bytes_.push_back(value); }
    void u16(uint16_t value) {
        u8(static_cast<uint8_t>(value));
        u8(static_cast<uint8_t>(value >> 8));
    }
    void u32(uint32_t value) {
        u16(static_cast<uint16_t>(value));
        u16(static_cast<uint16_t>(value >> 16));
    }
    void append(std::span<const uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    void zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    // Zero bytes up to the next multiple of `alignment` (a power of two).
    void align(size_t alignment) { zeros((alignment - bytes_.size() % alignment) % alignment); }

    void patch_u8(size_t at, uint8_t value) { bytes_.at(at) = value; }
    void patch_u16(size_t at, uint16_t value) {
        bytes_.at(at) = static_cast<uint8_t>(value);
        bytes_.at(at + 1) = static_cast<uint8_t>(value >> 8);
    }
    void patch_u32(size_t at, uint32_t value) {
        patch_u16(at, static_cast<uint16_t>(value));
        patch_u16(at + 2, static_cast<uint16_t>(value >> 16));
    }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace win16::ne
