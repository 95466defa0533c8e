// A window's placement (GetWindowPlacement, SetWindowPlacement): its show
// state, its normal rectangle and its icon's place; and the arranging of a
// parent's icons (ArrangeIconicWindows).
#include <algorithm>

#include "gdi/look.h"
#include "user/iconic.h"
#include "user/window_manager.h"

using namespace win16::user;

namespace {

// The window's rectangle in its parent's client coordinates (the screen's
// for a top-level window).
RECT in_parent(const Window& w) {
    RECT r = w.rect;
    if (Window* p = window(w.parent)) {
        const RECT c = client_rect_screen(*p);
        OffsetRect(&r, INT16(-c.left), INT16(-c.top));
    }
    return r;
}

}  // namespace

extern "C" {

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* lpwndpl) {
    Window* w = window(hwnd);
    if (!w || !lpwndpl) return FALSE;
    const bool iconic = is_child_icon(*w);
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    lpwndpl->flags = 0;
    lpwndpl->showCmd = iconic ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = icon_position_of(*w);
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    lpwndpl->rcNormalPosition = iconic ? w->normal_rect : in_parent(*w);
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* lpwndpl) {
    Window* w = window(hwnd);
    if (!w || !lpwndpl) return FALSE;
    const RECT& r = lpwndpl->rcNormalPosition;
    if (lpwndpl->flags & WPF_SETMINPOSITION) {
        const POINT at = lpwndpl->ptMinPosition;
        if (at.x == -1 && at.y == -1)
            w->icon_position.reset();
        else if (w->style & WS_MINIMIZE)
            place_icon(hwnd, at);
        else
            w->icon_position = at;
    }
    if ((w = window(hwnd)) && is_child_icon(*w))
        w->normal_rect = r;
    else
        SetWindowPos(hwnd, 0, r.left, r.top, INT16(r.right - r.left), INT16(r.bottom - r.top),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (IsWindow(hwnd)) ShowWindow(hwnd, INT16(lpwndpl->showCmd));
    return TRUE;
}

UINT ArrangeIconicWindows(HWND hwnd) {
    Window* parent = window(hwnd);
    if (!parent) return 0;
    // The oldest icon (the bottom of the Z-order) takes the first place.
    std::vector<HWND> icons;
    for (HWND h : parent->children)
        if (Window* w = window(h); w && (w->style & WS_MINIMIZE) && (w->style & WS_VISIBLE)) icons.push_back(h);
    std::reverse(icons.begin(), icons.end());
    for (size_t i = 0; i < icons.size(); ++i) place_icon(icons[i], icon_slot(hwnd, int(i)));
    return icons.empty() ? 0 : UINT(win16::gdi::look::kIconRowSpacing);
}

}  // extern "C"
