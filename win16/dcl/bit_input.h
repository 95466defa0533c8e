// The decoder's view of its input: a bit buffer of up to 64 bits filled from
// the caller's read procedure through a byte buffer in the work area.
//
// The decoder keeps the bit buffer in a BitState of its own, a plain value
// that the compiler holds in registers (the output bytes it stores cannot
// alias it); only the slow refill near the end of the buffered bytes, which
// calls the read procedure, goes through the InputSource.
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

struct BitState {
    const uint8_t* next;  // the first buffered byte not yet in `bits`
    const uint8_t* end;   // the end of the buffered bytes
    uint64_t bits;        // the bits not yet used, the first in bit 0
    int count;            // how many of them came from the input

    // Enough bits for the longest token: flag, length code and extra bits,
    // distance code and low bits.
    static constexpr int kTokenBits = 1 + 7 + 8 + 8 + 6;

    // Whether eight bytes are buffered, so that refill_quickly may run.
    bool can_refill_quickly() const { return end - next >= 8; }
    // Afterwards at least 56 bits are in `bits`.
    void refill_quickly() {
        uint64_t word;
        std::memcpy(&word, next, 8);
        bits |= word << count;
        next += (63 - count) >> 3;
        count |= 56;
    }
    void consume(int n) {
        bits >>= n;
        count -= n;
    }
    // True once a code has taken bits that the input did not have.
    bool overran() const { return count < 0; }
};

class InputSource {
public:
    InputSource(DCL_READ_PROC read, uint8_t* buffer, std::size_t capacity)
        : read_(read), buffer_(buffer), capacity_(capacity) {}

    BitState start() const { return BitState{buffer_, buffer_, 0, 0}; }
    // Afterwards at least 56 bits are in `bits`, or all that the input had.
    [[gnu::noinline]] BitState refill_slowly(BitState state);

private:
    DCL_READ_PROC read_;
    uint8_t* buffer_;
    std::size_t capacity_;
    bool ended_ = false;
};

}  // namespace win16::dcl
