// The static class: text, icons, rectangles and frames.
#include "user/controls.h"
#include "user/window_manager.h"

namespace win16::user {

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Window* w = window(hwnd);
    if (!w) return 0;
    if (!w->data) w->data = std::make_unique<StaticData>();
    auto& d = *static_cast<StaticData*>(w->data.get());
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, msg, wparam, lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case STM_SETICON: {
        HICON old = d.icon;
        d.icon = HICON(wparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case STM_GETICON:
        return d.icon;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace win16::user
