// The non-client area of a window: where its parts are (caption, system
// menu box, menu bar, scroll bars), what DefWindowProc does with the mouse
// and keys there, and the modal loops those start (moving a window, a
// scroll bar held, a menu).
#pragma once

#include "gdi/look.h"
#include "user/user_state.h"

namespace win16::user {

gdi::look::FrameStyle frame_style_of_window(const Window& w);

// Screen rectangles, empty where the window has no such part.
RECT caption_rect(const Window& w);
RECT system_box_rect(const Window& w);
RECT menu_bar_rect(const Window& w);  // without the line below it
RECT scroll_bar_rect(const Window& w, int bar);  // SB_VERT or SB_HORZ
bool has_menu_bar(const Window& w);

// DefWindowProc's WM_NCHITTEST.
LRESULT default_hit_test(const Window& w, POINT screen);

// DefWindowProc's part: the non-client mouse messages, the system keys
// and WM_SYSCOMMAND. True when it took the message, with its result.
bool default_nonclient(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result);

// Paints a window's menu bar, or its scroll bars, where they are on the
// screen (within paint_frame, or alone when they change).
void paint_menu_bar_of(HWND hwnd);
void paint_scroll_bars_of(HWND hwnd);

// The modal loops.
// True when the window moved.
bool move_window_loop(HWND hwnd, bool by_mouse, POINT start);
void track_scroll_bar(HWND hwnd, int bar, POINT start);
void track_menu_by_mouse(HWND hwnd, bool system_box, POINT start);
void track_menu_by_key(HWND hwnd, char ch);

// Describes a window for the transcript: its class, id and text.
std::string describe_window(HWND hwnd);

}  // namespace win16::user
