// The windows of popup menus ("#32768"): one for each popup the tracking
// loop has open, above every other window, painting its menu.
#include <algorithm>

#include "user/controls.h"
#include "user/menus.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

namespace look = gdi::look;

// Hung on the window as its data, and so also the mark by which popup_data tells a popup menu's
// window from others. It holds the menu's handle only and looks the menu up at each use, as the
// owner may destroy it meanwhile.
struct PopupData : WindowData {
    HMENU menu = 0;
    int selected = -1;
};

PopupData* popup_data(HWND hwnd) {
    Window* w = window(hwnd);
    return w ? dynamic_cast<PopupData*>(w->data.get()) : nullptr;
}

void paint(HWND hwnd, HDC hdc) {
    PopupData* d = popup_data(hwnd);
    Menu* m = d ? menu(d->menu) : nullptr;
    if (!m) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    look::paint_popup_menu(hdc, rc, item_looks(*m, false), d->selected);
}

}  // namespace

LRESULT popup_menu_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_PAINT: {
        // BeginPaint and EndPaint run even when the menu is gone and nothing is drawn; without
        // them the area would stay invalid and WM_PAINT would keep coming.
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        paint(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // the paint covers it, but for the shadow's corners
    case WM_MOUSEACTIVATE:
        return 3;  // MA_NOACTIVATE
    default:
        return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

HWND open_popup_window(HMENU hmenu, POINT at, HWND owner) {
    Menu* m = menu(hmenu);
    if (!m) return 0;
    SIZE size = look::popup_menu_size(item_looks(*m, false));
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Pushes the popup back onto the screen: 200 wide at x 500 on a screen of 640, it opens at
    // 440. The inner max keeps the upper bound from falling below 0, which std::clamp does not
    // allow; a menu wider than the screen starts at 0.
    int x = std::clamp<int>(at.x, 0, std::max(0, sw - size.cx));
    int y = std::clamp<int>(at.y, 0, std::max(0, sh - size.cy));
    HWND popup = CreateWindowEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP, INT16(x), INT16(y), size.cx, size.cy, owner, 0, 0,
                                nullptr);
    Window* w = window(popup);
    if (!w) return 0;
    auto data = std::make_unique<PopupData>();
    data->menu = hmenu;
    w->data = std::move(data);
    // Shown without being activated, so the owner stays the active window while its menu is open.
    ShowWindow(popup, SW_SHOWNA);
    // Painted at once: the menu shows while its loop waits for the user.
    HDC hdc = GetDC(popup);
    paint(popup, hdc);
    ReleaseDC(popup, hdc);
    // The menu has just been drawn, so the pending WM_PAINT is taken back.
    ValidateRect(popup, nullptr);
    return popup;
}

void set_popup_selection(HWND popup, int selected) {
    PopupData* d = popup_data(popup);
    // An unchanged selection draws nothing, which spares a repaint of the whole menu.
    if (!d || d->selected == selected) return;
    d->selected = selected;
    HDC hdc = GetDC(popup);
    paint(popup, hdc);
    ReleaseDC(popup, hdc);
}

int popup_selection(HWND popup) {
    PopupData* d = popup_data(popup);
    return d ? d->selected : -1;
}

HMENU popup_menu_of(HWND popup) {
    PopupData* d = popup_data(popup);
    return d ? d->menu : 0;
}

std::vector<RECT> popup_items(HWND popup) {
    PopupData* d = popup_data(popup);
    Window* w = window(popup);
    Menu* m = d ? menu(d->menu) : nullptr;
    if (!m || !w) return {};
    // Laid out from the window's screen rectangle, so the results compare directly with mouse
    // points, unlike the client rectangle that paint uses.
    return look::popup_menu_layout(w->rect, item_looks(*m, false));
}

}  // namespace win16::user
