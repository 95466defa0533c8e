// The decoder's view of its input: a bit buffer of up to 64 bits filled from
// the caller's read procedure through a byte buffer in the work area.
//
// Once the input has ended, the bits past its end read as zeros and the count
// of bits goes below zero when a code takes more bits than were left; the
// decoder checks that once per token instead of before every read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "win16/dcl.h"

namespace win16::dcl {

class BitInput {
public:
    // Enough bits for the longest token: flag, length code and extra bits,
    // distance code and low bits.
    static constexpr int kTokenBits = 1 + 7 + 8 + 8 + 6;

    BitInput(DCL_READ_PROC read, uint8_t* buffer, std::size_t capacity)
        : read_(read), buffer_(buffer), capacity_(capacity) {}

    // Afterwards at least 56 bits are buffered, or all that the input had.
    void refill() {
        if (end_ - next_ >= 8) {
            uint64_t word;
            std::memcpy(&word, buffer_ + next_, 8);
            bits_ |= word << count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
        } else {
            refill_slowly();
        }
    }

    uint64_t bits() const { return bits_; }
    int count() const { return count_; }
    void consume(int n) {
        bits_ >>= n;
        count_ -= n;
    }
    // True once a code has taken bits that the input did not have.
    bool overran() const { return count_ < 0; }

private:
    void refill_slowly();
    void fetch();

    DCL_READ_PROC read_;
    uint8_t* buffer_;
    std::size_t capacity_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    uint64_t bits_ = 0;
    int count_ = 0;
    bool ended_ = false;
};

}  // namespace win16::dcl
