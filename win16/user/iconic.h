// Child windows minimized to icons: a minimized child is its icon (its
// class's, else the application icon) with its title under it, in a row at
// the bottom of its parent's client area unless told where.
#pragma once

#include "user/user_state.h"

namespace win16::user {

// A child window minimized: it is its icon.
inline bool is_child_icon(const Window& w) { return w.parent && (w.style & WS_MINIMIZE); }

// ShowWindow's part for a child window: a command that minimizes it
// (SW_MINIMIZE, SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE) makes it its icon, one
// that shows it otherwise (SW_RESTORE, SW_SHOWNORMAL, SW_SHOWNOACTIVATE,
// SW_SHOWMAXIMIZED) puts a minimized one back where it was.
void change_iconic_state(HWND hwnd, int show_command);

// The top left of icon place `n` of `parent` (its client coordinates): in
// rows of kIconSpacing from the left, the lowest row first.
POINT icon_slot(HWND parent, int n);
// The icon's top left (the parent's client coordinates) of the next free
// place at the bottom of `parent`, in rows of kIconSpacing from the left,
// the lowest row first; `self` does not count as taking one.
POINT free_icon_place(HWND parent, HWND self);
// The rectangle (screen) of a minimized window whose icon stands at `icon`
// (parent client coordinates): the icon, and its title centred under it.
RECT iconic_rect(const Window& w, POINT icon);
// Moves a minimized window's icon (parent client coordinates).
void place_icon(HWND hwnd, POINT icon);
// Where the icon of a minimized window stands (parent client coordinates).
POINT icon_position_of(const Window& w);

// Paints a minimized window: its icon and title on its parent's background.
void paint_iconic_window(HWND hwnd);

}  // namespace win16::user
