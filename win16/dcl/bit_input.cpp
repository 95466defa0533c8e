#include "dcl/bit_input.h"

#include <algorithm>

namespace win16::dcl {

BitState InputSource::refill_slowly(BitState state) {
    if (state.count < 0) return state;  // already past the end: nothing more to add
    // The unread bytes move to the front; a procedure may hand over less
    // than it was asked for, so keep asking until a whole word is buffered
    // or it says that the input has ended.
    std::size_t left = static_cast<std::size_t>(state.end - state.next);
    std::memmove(buffer_, state.next, left);
    while (!ended_ && left < 8) {
        UINT room = static_cast<UINT>(capacity_ - left);
        const UINT got = read_(reinterpret_cast<char*>(buffer_ + left), &room);
        if (got == 0)
            ended_ = true;
        else
            left += std::min<std::size_t>(got, capacity_ - left);
    }
    state.next = buffer_;
    state.end = buffer_ + left;
    if (state.can_refill_quickly()) {
        state.refill_quickly();
        return state;
    }
    while (state.count <= 56 && state.next < state.end) {
        state.bits |= uint64_t{*state.next++} << state.count;
        state.count += 8;
    }
    return state;
}

}  // namespace win16::dcl
