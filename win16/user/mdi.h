// The multiple document interface inside USER: the MDICLIENT class, which
// holds a frame window's document windows, and what the window manager asks
// of it.
#pragma once

#include "user/user_state.h"

namespace win16::user {

LRESULT mdi_client_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// A document window: a child of an MDICLIENT.
bool is_mdi_child(const Window& w);
// The client's active document window, or 0.
HWND mdi_active_child(HWND client);

}  // namespace win16::user
