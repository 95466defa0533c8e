// What a driver sees of the screen: the top-level windows, dialogs and
// message boxes, with their controls.
#pragma once

#include "user/user_state.h"

namespace win16::user {

Snapshot make_snapshot();
WindowView view_of(HWND hwnd);

}  // namespace win16::user
