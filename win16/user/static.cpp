// The static class: text, icons, rectangles and frames.
#include <cstdlib>

#include "gdi/display.h"
#include "gdi/look.h"
#include "user/controls.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

namespace look = gdi::look;

// The icon of a message box's icon control, from the box's style.
bool message_box_icon(const Window& w, look::StandardIcon& icon) {
    DialogData* box = w.parent ? dialog_data(w.parent) : nullptr;
    if (!box || !box->is_message_box) return false;
    switch (box->message_style & MB_ICONMASK) {
    case MB_ICONHAND: icon = look::StandardIcon::hand; return true;
    case MB_ICONQUESTION: icon = look::StandardIcon::question; return true;
    case MB_ICONEXCLAMATION: icon = look::StandardIcon::exclamation; return true;
    case MB_ICONASTERISK: icon = look::StandardIcon::asterisk; return true;
    default: return false;
    }
}

void paint(HWND hwnd, Window& w, const StaticData& d) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD type = w.style & 0x0F;
    if (type == SS_ICON) {
        look::StandardIcon standard;
        if (d.icon) {
            DrawIcon(hdc, 0, 0, d.icon);
        } else if (message_box_icon(w, standard)) {
            look::paint_icon(hdc, 0, 0, standard);
        } else if (w.text.size() > 1 && w.text[0] == '#') {
            HICON icon = LoadIcon(w.instance, MAKEINTRESOURCE(std::atoi(w.text.c_str() + 1)));
            if (icon) DrawIcon(hdc, 0, 0, icon);
        }
    } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
        static const look::StaticShape shapes[] = {look::StaticShape::black_rect, look::StaticShape::gray_rect,
                                                   look::StaticShape::white_rect, look::StaticShape::black_frame,
                                                   look::StaticShape::gray_frame, look::StaticShape::white_frame};
        look::paint_static_shape(hdc, rc, shapes[type - SS_BLACKRECT]);
    } else {
        look::StaticTextState t;
        t.align = type == SS_CENTER ? look::TextAlign::center
                  : type == SS_RIGHT ? look::TextAlign::right
                  : type == SS_SIMPLE ? look::TextAlign::simple
                  : type == SS_LEFTNOWORDWRAP ? look::TextAlign::left_no_wrap
                                              : look::TextAlign::left;
        t.no_prefix = (w.style & SS_NOPREFIX) != 0;
        t.enabled = !(w.style & WS_DISABLED);  // its own state, not its dialog's
        look::paint_static_text(hdc, rc, w.text.c_str(), w.font, t);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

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
    case WM_PAINT:
        paint(hwnd, *w, d);
        return 0;
    case WM_ERASEBKGND: {
        // A text or icon shows on its parent's background.
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(HDC(wparam), &rc, gdi::system_colour_brush(COLOR_WINDOW));
        return 1;
    }
    default:
        return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace win16::user
