#include "user/painting.h"

#include <algorithm>

#include "user/dialogs.h"
#include "user/window_manager.h"

namespace win16::user {

void invalidate_all(Window& w, bool erase) {
    w.needs_paint = true;
    w.needs_erase = w.needs_erase || erase;
    RECT client;
    GetClientRect(w.hwnd, &client);
    w.update = client;
    for (HWND c : w.children)
        if (Window* cw = window(c)) invalidate_all(*cw, erase);
}

void expose(const RECT& screen_rect) {
    for (HWND h : state().top_level) {
        Window* w = window(h);
        if (!w || !visible_chain(*w)) continue;
        if (!rect_empty(rect_intersection(w->rect, screen_rect))) invalidate_all(*w, true);
    }
}

void paint_frame(HWND hwnd) { (void)hwnd; }

bool erase_background(HWND hwnd, HDC hdc) {
    (void)hwnd;
    (void)hdc;
    return true;
}

HBRUSH default_control_brush() { return 0; }

DialogFont dialog_font(const std::string& face, int points) {
    DialogFont f;
    if (face.empty() || points <= 0) {
        f.base_x = 7;  // the system font
        f.base_y = 16;
    }
    return f;
}

TextSize measure_text(const std::string& text, int max_width, HFONT font) {
    (void)font;
    const int char_w = 7, line_h = 16;
    TextSize size;
    int lines = 0, longest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        int w = int(end - start) * char_w;
        int wrapped = max_width > 0 ? std::max(1, (w + max_width - 1) / max_width) : 1;
        lines += wrapped;
        longest = std::max(longest, std::min(w, max_width > 0 ? max_width : w));
        start = end + 1;
    }
    size.width = longest;
    size.height = lines * line_h;
    return size;
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

void UpdateWindow(HWND hwnd) {
    Window* w = window(hwnd);
    if (w && w->needs_paint && visible_chain(*w)) SendMessage(hwnd, WM_PAINT, 0, 0);
}

void InvalidateRect(HWND hwnd, const RECT* lprc, BOOL fErase) {
    if (!hwnd) {
        for (HWND h : state().top_level)
            if (Window* w = window(h)) invalidate_all(*w, fErase);
        return;
    }
    Window* w = window(hwnd);
    if (!w) return;
    RECT client;
    GetClientRect(hwnd, &client);
    RECT r = lprc ? rect_intersection(*lprc, client) : client;
    if (rect_empty(r)) return;
    w->update = w->needs_paint ? rect_union(w->update, r) : r;
    w->needs_paint = true;
    w->needs_erase = w->needs_erase || fErase;
    // The parent paints over its children: they paint again after it.
    for (HWND c : w->children)
        if (Window* cw = window(c)) invalidate_all(*cw, fErase);
}

void ValidateRect(HWND hwnd, const RECT* lprc) {
    (void)lprc;
    if (Window* w = window(hwnd)) w->needs_paint = w->needs_erase = false;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT lprc, BOOL fErase) {
    (void)fErase;
    Window* w = window(hwnd);
    if (!w || !w->needs_paint) {
        if (lprc) *lprc = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (lprc) *lprc = w->update;
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT lpps) {
    Window* w = window(hwnd);
    *lpps = PAINTSTRUCT{};
    if (!w) return 0;
    lpps->hdc = GetDC(hwnd);
    lpps->rcPaint = w->needs_paint ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->needs_erase;
    w->needs_paint = w->needs_erase = false;
    if (erase) lpps->fErase = SendMessage(hwnd, WM_ERASEBKGND, lpps->hdc, 0) ? FALSE : TRUE;
    return lpps->hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* lpps) { ReleaseDC(hwnd, lpps->hdc); }

HDC GetDC(HWND hwnd) {
    (void)hwnd;
    return 0;
}

HDC GetWindowDC(HWND hwnd) {
    (void)hwnd;
    return 0;
}

INT16 ReleaseDC(HWND hwnd, HDC hdc) {
    (void)hwnd;
    (void)hdc;
    return 1;
}

}  // extern "C"
