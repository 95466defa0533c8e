// The encoder's output: bits gathered least significant first into whole
// bytes, handed to the caller's write procedure a buffer at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "win16/dcl.h"

namespace win16::dcl {

class BitOutput {
public:
    BitOutput(DCL_WRITE_PROC write, uint8_t* buffer, std::size_t capacity)
        : write_(write), buffer_(buffer), capacity_(capacity) {}

    // count: at most 32.
    void put(uint32_t value, int count) {
        bits_ |= uint64_t{value} << count_;
        count_ += count;
        if (count_ >= 32) {
            if constexpr (std::endian::native == std::endian::little) {
                const auto word = static_cast<uint32_t>(bits_);
                std::memcpy(buffer_ + next_, &word, 4);
            } else {
                for (int i = 0; i < 4; ++i) buffer_[next_ + i] = static_cast<uint8_t>(bits_ >> (8 * i));
            }
            next_ += 4;
            bits_ >>= 32;
            count_ -= 32;
            if (next_ + 4 > capacity_) hand_over();
        }
    }

    // Pads the last byte with zero bits and hands everything over.
    void finish() {
        while (count_ > 0) {
            buffer_[next_++] = static_cast<uint8_t>(bits_);
            bits_ >>= 8;
            count_ -= 8;
        }
        count_ = 0;
        hand_over();
    }

private:
    void hand_over() {
        UINT size = static_cast<UINT>(next_);
        if (size != 0) write_(reinterpret_cast<char*>(buffer_), &size);
        next_ = 0;
    }

    DCL_WRITE_PROC write_;
    uint8_t* buffer_;
    std::size_t capacity_;
    std::size_t next_ = 0;
    uint64_t bits_ = 0;
    int count_ = 0;
};

}  // namespace win16::dcl
