// The decoder's output: the last 4096 bytes (the farthest a copy reaches)
// followed by the bytes not yet handed to the write procedure, in one buffer
// of the work area. The decoder holds its write position as a plain pointer
// of its own; the window only hands bytes over and slides.
//
// Copies write in steps of eight or sixteen bytes and may scribble up to
// fifteen bytes past their end, into room kept free for that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dcl/codebook.h"
#include "win16/dcl.h"

namespace win16::dcl {

class OutputWindow {
public:
    static constexpr std::size_t kHistory = codebook::kMaxDistance;
    static constexpr std::size_t kFlushAt = kHistory + 20480;
    static constexpr std::size_t kCopySlack = 16;
    // A run of literals stored at once, before the copy after it.
    static constexpr std::size_t kLiteralRoom = 8;
    static constexpr std::size_t kSize = kFlushAt + kLiteralRoom + codebook::kMaxLength + kCopySlack;

    OutputWindow(DCL_WRITE_PROC write, uint8_t* buffer) : write_(write), buffer_(buffer) {}

    // Where the output starts, and where the first byte of history lies
    // (nothing lies before the first byte of the output).
    uint8_t* start() const { return buffer_ + kHistory; }
    // Once the write position reaches this, the window must be flushed.
    uint8_t* flush_point() const { return buffer_ + kFlushAt; }

    // Hands the new bytes before `next` to the write procedure and slides
    // the last kHistory of them to the front; returns the new write
    // position. Called when full, so the history lies in the new part.
    [[gnu::noinline]] uint8_t* flush(uint8_t* next) {
        hand_over(next);
        std::memcpy(buffer_, next - kHistory, kHistory);
        return buffer_ + kHistory;
    }
    // The history after a flush: all of the window's front.
    const uint8_t* history_start() const { return buffer_; }

    // Hands over what is left at the end of the stream.
    void finish(uint8_t* next) { hand_over(next); }

private:
    void hand_over(uint8_t* next) {
        UINT size = static_cast<UINT>(next - start());
        if (size != 0) write_(reinterpret_cast<char*>(start()), &size);
    }

    DCL_WRITE_PROC write_;
    uint8_t* buffer_;
};

static_assert(2 * OutputWindow::kHistory <= OutputWindow::kFlushAt);

// Writes the `length` bytes that lie `distance` back, at `to`; the source
// may overlap the copy (a distance shorter than the length repeats the
// bytes). May write up to 15 bytes past the end.
[[gnu::always_inline]] inline void copy_back(uint8_t* to, unsigned distance, unsigned length) {
    const uint8_t* from = to - distance;
    uint8_t* const end = to + length;
    if (distance >= 16) {
        // Each step reads bytes that are already final, since the source
        // runs at least a step behind. Most copies take one step.
        std::memcpy(to, from, 16);
        while (to + 16 < end) {
            to += 16;
            from += 16;
            std::memcpy(to, from, 16);
        }
    } else if (distance >= 8) {
        do {
            std::memcpy(to, from, 8);
            to += 8;
            from += 8;
        } while (to < end);
    } else if (distance == 1) {
        const uint64_t fill = uint64_t{*from} * 0x0101010101010101ull;
        do {
            std::memcpy(to, &fill, 8);
            to += 8;
        } while (to < end);
    } else {
        // A pattern of 2 to 7 bytes: bytes one at a time until the source
        // lies a whole number of patterns at least 8 bytes behind, then words.
        const unsigned step = distance * ((8 + distance - 1) / distance);
        const uint8_t* const words_from = to + step;
        while (to < end && to < words_from) *to++ = *from++;
        from = to - step;
        while (to < end) {
            std::memcpy(to, from, 8);
            to += 8;
            from += 8;
        }
    }
}

}  // namespace win16::dcl
