// The decoder's output: the last 4096 bytes (the farthest a copy reaches)
// followed by the bytes not yet handed to the write procedure, in one buffer
// of the work area. Copies write in eight-byte steps and may scribble up to
// seven bytes past their end, into room kept free for that.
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
    static constexpr std::size_t kCopySlack = 8;
    static constexpr std::size_t kSize = kFlushAt + codebook::kMaxLength + kCopySlack;

    OutputWindow(DCL_WRITE_PROC write, uint8_t* buffer) : write_(write), buffer_(buffer) {}

    void put(uint8_t byte) { buffer_[next_++] = byte; }

    // False when the copy would reach before the first byte of the output.
    bool copy(unsigned distance, unsigned length) {
        if (distance > next_ - first_) return false;
        uint8_t* to = buffer_ + next_;
        const uint8_t* from = to - distance;
        next_ += length;
        if (distance >= 8) {
            // Each step reads bytes that are already final, since the source
            // runs at least eight bytes behind.
            for (unsigned i = 0; i < length; i += 8) std::memcpy(to + i, from + i, 8);
        } else if (distance == 1) {
            std::memset(to, *from, length);
        } else {
            for (unsigned i = 0; i < length; ++i) to[i] = from[i];
        }
        return true;
    }

    bool full() const { return next_ >= kFlushAt; }

    // Hands the new bytes to the write procedure. Called when full, so the
    // last kHistory bytes all lie in the new part and become the history.
    void flush() {
        hand_over();
        std::memcpy(buffer_, buffer_ + next_ - kHistory, kHistory);
        first_ = 0;
        next_ = kHistory;
    }

    // Hands over what is left at the end of the stream.
    void finish() {
        hand_over();
        next_ = kHistory;
    }

private:
    void hand_over() {
        UINT size = static_cast<UINT>(next_ - kHistory);
        if (size != 0) write_(reinterpret_cast<char*>(buffer_ + kHistory), &size);
    }

    DCL_WRITE_PROC write_;
    uint8_t* buffer_;
    std::size_t next_ = kHistory;
    std::size_t first_ = kHistory;  // no history before the first byte
};

static_assert(2 * OutputWindow::kHistory <= OutputWindow::kFlushAt);

}  // namespace win16::dcl
