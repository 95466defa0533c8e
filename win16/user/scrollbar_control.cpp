// The scroll bar control ("scrollbar"): a bar filling its window, telling
// its parent by WM_VSCROLL (SBS_VERT) or WM_HSCROLL, with its handle in the
// high word of lParam.
#include "gdi/look.h"
#include "gdi/display.h"
#include "user/controls.h"
#include "user/nonclient.h"
#include "user/scrollbars.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

// The control only reports and leaves its own position as it is; the parent moves it, for example
// with SetScrollPos. The low word of lParam carries the current position with every code.
void tell_parent(HWND hwnd, UINT code) {
    Window* w = window(hwnd);
    if (!w || !w->parent) return;
    ScrollBarState* s = scroll_state(hwnd, SB_CTL);
    SendMessage(w->parent, (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, WPARAM(code),
                MAKELPARAM(WORD(INT16(s ? s->pos : 0)), hwnd));
}

}  // namespace

LRESULT scroll_bar_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Window* w = window(hwnd);
    if (!w) return 0;
    ScrollBarState* s = scroll_state(hwnd, SB_CTL);
    switch (msg) {
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave the arrow keys to the bar rather than move the focus
        // with them.
        return DLGC_WANTARROWS;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (s && !(w->style & SBS_SIZEBOX))
            gdi::look::paint_scroll_bar(hdc, rc, scroll_look(*s, (w->style & SBS_VERT) != 0));
        else
            FillRect(hdc, &rc, gdi::system_colour_brush(COLOR_BTNFACE));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as done, since WM_PAINT covers the whole client area.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (w->style & SBS_SIZEBOX) return 0;
        if (w->style & WS_TABSTOP) SetFocus(hwnd);
        POINT at{INT16(LOWORD(lparam)), INT16(HIWORD(lparam))};
        // Tracking compares the mouse with screen rectangles, so the client point is converted
        // first.
        ClientToScreen(hwnd, &at);
        // Runs its own message loop until the button goes up or the capture is lost. The window
        // may be gone by then, so nothing here uses w or s afterwards.
        track_scroll_bar(hwnd, SB_CTL, at);
        return 0;
    }
    case WM_KEYDOWN: {
        // The arrows, Page Up and Page Down, Home and End work the bar.
        bool vertical = (w->style & SBS_VERT) != 0;
        // SB_LINEUP is 0, so -1 stands for no action. An arrow across the bar's direction, such as
        // VK_LEFT on a vertical bar, sends nothing.
        int code = -1;
        switch (wparam) {
        case VK_UP: code = vertical ? SB_LINEUP : -1; break;
        case VK_DOWN: code = vertical ? SB_LINEDOWN : -1; break;
        case VK_LEFT: code = vertical ? -1 : SB_LINELEFT; break;
        case VK_RIGHT: code = vertical ? -1 : SB_LINERIGHT; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
        }
        if (code >= 0) {
            tell_parent(hwnd, UINT(code));
            // Each key press counts as a complete scroll, so the end is reported right after the
            // step.
            tell_parent(hwnd, SB_ENDSCROLL);
        }
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace win16::user
