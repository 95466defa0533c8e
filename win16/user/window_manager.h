// Internals of the window manager shared by the files of USER.
#pragma once

#include <string>
#include <vector>

#include "user/user_state.h"

namespace win16::user {

// Insets of the client area within the window, from its style.
struct FrameInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};
FrameInsets frame_insets(DWORD style, DWORD ex_style);
// The insets of a window as it is: its frame, scroll bars and menu bar.
FrameInsets window_insets(const Window& w);
RECT client_rect_screen(const Window& w);  // the client area in screen coordinates
// The frame changed (a menu bar or a scroll bar came or went) from one
// whose client area was `old_client` (screen): the children follow the
// client area, the window hears of its new size and is painted again.
void frame_changed(HWND hwnd, const RECT& old_client);
// Moves a window and its children by (dx, dy) on the screen, nothing more.
void offset_window_tree(Window& w, int dx, int dy);

HWND top_level_of(HWND hwnd);
bool visible_chain(const Window& w);  // it and all its parents are visible
bool enabled_chain(const Window& w);
// Input may reach this window: it and its top-level window are enabled,
// and no system-modal window stands in the way.
bool accepts_input(HWND hwnd);
std::vector<HWND> descendants(HWND hwnd);  // depth first, in Z-order
std::vector<HWND>& siblings_of(Window& w);
void bring_to_top(HWND hwnd);
void invalidate_all(Window& w, bool erase);
void expose(const RECT& screen_rect);  // whatever lies there is to be painted again
LRESULT call_proc(Window& w, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT send(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
std::string class_name_of(const Window& w);
void post_to_task(Task& task, const MSG& msg);
bool post_input(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Mouse input at a screen point over a top-level window, for the window's
// task to route when it takes it (route_mouse).
bool post_mouse_for_hit_test(HWND top, UINT msg, WPARAM buttons, POINT at);
// Finds the window the mouse input is for, by WM_NCHITTEST from the
// top-level window down (a window answering HTTRANSPARENT lets the one
// beneath it have the input), and makes the message a client or non-client
// one of that window (a second press of a double-click its DBLCLK message).
// `input_time`: when the user gave it. False when no window takes it.
bool route_mouse(MSG& msg, uint64_t input_time);
bool is_mouse_message(UINT message);  // client and non-client mouse messages
std::shared_ptr<WindowClass> find_class(const std::string& name, HINSTANCE instance);
void register_system_classes(UserState& s);
// The handle of the calling task (its instance too), or 0.
HTASK current_task_handle();
std::string module_of_task(uint32_t task_id);

bool rect_empty(const RECT& r);
RECT rect_intersection(const RECT& a, const RECT& b);
RECT rect_union(const RECT& a, const RECT& b);

}  // namespace win16::user
