// Painting the windows: update regions, paint and window DCs, frames and
// backgrounds, and the desktop.
#pragma once

#include <string>

#include "user/user_state.h"

namespace win16::user {

void paint_frame(HWND hwnd);  // the non-client area: frame, caption, menu bar and scroll bars
HDC open_window_dc(HWND hwnd);  // GetWindowDC
void paint_desktop_area(const RECT& screen_rect);  // what windows leave of it
bool erase_background(HWND hwnd, HDC hdc);
HBRUSH default_control_brush();

struct TextSize {
    int width = 0;
    int height = 0;
};
// The size a text takes in a font, broken into lines no wider than max_width.
TextSize measure_text(const std::string& text, int max_width, HFONT font);

}  // namespace win16::user
