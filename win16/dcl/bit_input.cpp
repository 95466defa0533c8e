#include "dcl/bit_input.h"

#include <algorithm>

namespace win16::dcl {

void BitInput::fetch() {
    std::memmove(buffer_, buffer_ + next_, end_ - next_);
    end_ -= next_;
    next_ = 0;
    // A procedure may hand over less than it was asked for, so keep asking
    // until a whole word is buffered or it says that the input has ended.
    while (!ended_ && end_ < 8) {
        UINT room = static_cast<UINT>(capacity_ - end_);
        const UINT got = read_(reinterpret_cast<char*>(buffer_ + end_), &room);
        if (got == 0)
            ended_ = true;
        else
            end_ += std::min<std::size_t>(got, capacity_ - end_);
    }
}

void BitInput::refill_slowly() {
    if (count_ < 0) return;  // already past the end: nothing more to add
    fetch();
    if (end_ - next_ >= 8) {
        refill();
        return;
    }
    while (count_ <= 56 && next_ < end_) {
        bits_ |= uint64_t{buffer_[next_++]} << count_;
        count_ += 8;
    }
}

}  // namespace win16::dcl
