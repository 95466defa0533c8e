// What a window does with the messages its own procedure leaves alone.
#include <algorithm>
#include <cstring>

#include "user/nonclient.h"
#include "user/painting.h"
#include "user/window_manager.h"

using namespace win16::user;

extern "C" {

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = window(hwnd);
    if (!w) return 0;
    if (LRESULT r = 0; default_nonclient(hwnd, msg, wParam, lParam, r)) return r;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if ((w->style & WS_CAPTION) == WS_CAPTION) paint_frame(hwnd);
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        auto* out = reinterpret_cast<LPSTR>(lParam);
        size_t n = std::min<size_t>(w->text.size(), size_t(wParam) - 1);
        std::memcpy(out, w->text.data(), n);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return erase_background(hwnd, HDC(wParam)) ? 1 : 0;
    case WM_NCPAINT:
        paint_frame(hwnd);
        return 0;
    case WM_NCACTIVATE:
        paint_frame(hwnd);
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
            HWND focus = GetFocus();
            if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
        }
        return 0;
    case WM_SETFONT:
        w->font = HFONT(wParam);
        return 0;
    case WM_GETFONT:
        return w->font;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_MOUSEACTIVATE:
        return 1;  // MA_ACTIVATE
    case WM_CTLCOLOR:
        return default_control_brush();
    default:
        return 0;
    }
}

LRESULT CallWindowProc(WNDPROC wndprcPrev, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return wndprcPrev ? wndprcPrev(hwnd, uMsg, wParam, lParam) : 0;
}

// A procedure instance is the procedure itself here: every task has its own
// data already.
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hinst) {
    (void)hinst;
    return lpProc;
}

void FreeProcInstance(FARPROC lpProc) { (void)lpProc; }

}  // extern "C"
