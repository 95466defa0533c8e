// The icons Program Manager draws: each item's, made from the bits its
// group file keeps, and the picture of a program group, which a minimized
// group window shows.
#pragma once

#include <windows.h>

#include "machine/group_file.h"

namespace machine::progman {

// An icon of the program's, destroyed with it.
class Icon {
public:
    Icon() = default;
    explicit Icon(HICON handle) : handle_(handle) {}
    ~Icon() { reset(); }
    Icon(Icon&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
    Icon& operator=(Icon&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.handle_;
            other.handle_ = 0;
        }
        return *this;
    }
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;

    HICON get() const { return handle_; }

private:
    void reset() {
        if (handle_) DestroyIcon(handle_);
        handle_ = 0;
    }
    HICON handle_ = 0;
};

// The item's icon from its group file's bits (32 x 32, 16 colours, the
// rows from the bottom as in a bitmap); the standard picture of a program
// when the bits are not of that form.
Icon item_icon(const GroupIcon& bits);
// A program group: a small window with a navy caption and a few icons in it.
Icon group_icon();

}  // namespace machine::progman
