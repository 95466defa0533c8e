// Scroll bars inside USER: the state each bar keeps, where a bar is, and
// its painting; the API and the loop of a bar held by the mouse use them.
#pragma once

#include "gdi/look.h"
#include "user/user_state.h"

namespace win16::user {

// The bar of a window (SB_VERT, SB_HORZ) or of a scroll bar control (SB_CTL);
// null when there is none.
ScrollBarState* scroll_state(HWND hwnd, int bar);
bool scroll_bar_vertical(HWND hwnd, int bar);
// Where the bar is on the screen; empty when it is not shown.
RECT scroll_bar_screen_rect(HWND hwnd, int bar);
gdi::look::ScrollBarLook scroll_look(const ScrollBarState& state, bool vertical);
// Paints the bar again now, where it shows.
void redraw_scroll_bar(HWND hwnd, int bar);
// Sets a bar's range and position without hiding or showing it, as the
// controls that keep a bar of their own do.
void set_scroll_bar(HWND hwnd, int bar, int min, int max, int pos, bool redraw);

}  // namespace win16::user
