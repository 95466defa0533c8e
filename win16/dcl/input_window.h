// The encoder's input: the bytes read so far that matches may still refer
// to, the bytes being parsed and those after them, in one buffer of the work
// area that slides down as the parse moves on. Positions are counted from the
// start of the stream.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dcl/codebook.h"
#include "win16/dcl.h"

namespace win16::dcl {

class InputWindow {
public:
    static constexpr std::size_t kHistory = codebook::kMaxDistance;
    static constexpr std::size_t kSlideAfter = 8192;  // parsed bytes kept before sliding
    static constexpr std::size_t kChunk = 4096;       // bytes parsed in one go
    static constexpr std::size_t kLookahead = codebook::kMaxLength;
    static constexpr std::size_t kCompareSlack = 8;   // word compares read past the end
    static constexpr std::size_t kSize = kHistory + kSlideAfter + kChunk + kLookahead + kCompareSlack;

    InputWindow(DCL_READ_PROC read, uint8_t* buffer) : read_(read), buffer_(buffer) {
        std::memset(buffer_, 0, kSize);
    }

    // Slides if need be and reads until a chunk and its lookahead beyond
    // `position` are buffered, or the input has ended.
    void prepare(uint64_t position) {
        const std::size_t offset = position - base_;
        if (offset > kHistory + kSlideAfter) {
            const std::size_t shift = offset - kHistory;
            std::memmove(buffer_, buffer_ + shift, filled_ - shift);
            base_ += shift;
            filled_ -= shift;
        }
        const std::size_t capacity = kSize - kCompareSlack;
        while (!ended_ && filled_ < capacity) {
            UINT room = static_cast<UINT>(std::min<std::size_t>(capacity - filled_, 0xFFFF));
            const UINT got = read_(reinterpret_cast<char*>(buffer_ + filled_), &room);
            if (got == 0)
                ended_ = true;
            else
                filled_ += std::min<std::size_t>(got, capacity - filled_);
        }
    }

    // The end of the bytes that may be parsed now: all of them once the input
    // has ended, else as many as leave a full lookahead behind them.
    uint64_t parse_end(uint64_t position) const {
        const uint64_t end = ended_ ? data_end() : data_end() - kLookahead;
        return std::min<uint64_t>(end, position + kChunk);
    }

    uint64_t data_end() const { return base_ + filled_; }
    bool at_end(uint64_t position) const { return ended_ && position >= data_end(); }
    const uint8_t* at(uint64_t position) const { return buffer_ + (position - base_); }

private:
    DCL_READ_PROC read_;
    uint8_t* buffer_;
    uint64_t base_ = 0;  // stream position of buffer_[0]
    std::size_t filled_ = 0;
    bool ended_ = false;
};

}  // namespace win16::dcl
