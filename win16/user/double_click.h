// Double-clicks, as Windows 3.1 makes them out of two presses of the left
// button.
#pragma once

#include <string>

#include "user/user_state.h"

namespace win16::user {

// What a press of the left button is, once the window it reached and the
// part of it are known (`area`: HTCLIENT, or the hit-test code of a part of
// the frame): WM_LBUTTONDOWN or WM_NCLBUTTONDOWN, or, when it is the second
// press of a double-click, WM_LBUTTONDBLCLK (for a window whose class has
// CS_DBLCLKS) or WM_NCLBUTTONDBLCLK (for every window). `when` is the
// session's time of the press. A press given to the window that has the
// mouse captured (`captured`, area HTCLIENT) pairs with one on any part of
// that window, and is WM_LBUTTONDBLCLK whatever its class when the first was
// in its frame: the double-click on an icon whose system menu the first
// press opened.
UINT press_message(HWND hwnd, int area, POINT at, uint64_t when, bool captured = false);

// The longest time between the presses of a double-click, in milliseconds.
UINT double_click_time();

// A button message as the transcript tells it: "mouse down", "mouse up",
// "mouse double-click".
std::string mouse_words(UINT message);

}  // namespace win16::user
