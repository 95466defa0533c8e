// Child windows minimized to icons (MDI children, above all): the window
// shrinks to its icon with its title under it, at its icon place, and gets
// its place back when restored. The client area of an icon is empty; a
// press anywhere on it is on its caption.
#include "user/iconic.h"

#include <algorithm>
#include <cstdlib>

#include "gdi/display.h"
#include "gdi/look.h"
#include "user/nonclient.h"
#include "user/painting.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

namespace look = gdi::look;

constexpr int kIcon = look::kIconSize;
constexpr int kApplicationIcon = 32512;
constexpr int kRowTop = 4;  // the icon's distance from the top of its row

RECT parent_client(const Window& w) {
    Window* p = window(w.parent);
    return p ? client_rect_screen(*p) : RECT{0, 0, 0, 0};
}

RECT to_parent(const Window& w, const RECT& screen) {
    RECT c = parent_client(w);
    RECT r = screen;
    OffsetRect(&r, INT16(-c.left), INT16(-c.top));
    return r;
}

RECT to_screen(const Window& w, const RECT& in_parent) {
    RECT c = parent_client(w);
    RECT r = in_parent;
    OffsetRect(&r, c.left, c.top);
    return r;
}

// The window takes a new rectangle (screen); its children keep their place
// relative to its top left.
void move_to(Window& w, const RECT& r) {
    offset_window_tree(w, r.left - w.rect.left, r.top - w.rect.top);
    w.rect.right = r.right;
    w.rect.bottom = r.bottom;
}

bool minimizes(int command) {
    return command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
}

bool restores(int command) {
    return command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWNOACTIVATE ||
           command == SW_SHOWMAXIMIZED;
}

void minimize(Window& w) {
    const HWND hwnd = w.hwnd;
    const RECT before = w.rect;
    const bool shown = visible_chain(w);
    w.normal_rect = to_parent(w, w.rect);
    w.style |= WS_MINIMIZE;
    const POINT icon = w.icon_position ? *w.icon_position : free_icon_place(w.parent, hwnd);
    w.icon_position = icon;
    move_to(w, iconic_rect(w, icon));
    call_proc(w, WM_SIZE, SIZE_MINIMIZED, 0);
    Window* again = window(hwnd);
    if (!again || !shown) return;
    expose(before);
    invalidate_all(*again, true);
}

void restore(Window& w) {
    const HWND hwnd = w.hwnd;
    const RECT before = w.rect;
    const bool shown = visible_chain(w);
    w.icon_position = icon_position_of(w);
    w.style &= ~WS_MINIMIZE;
    move_to(w, to_screen(w, w.normal_rect));
    RECT client;
    GetClientRect(hwnd, &client);
    call_proc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    Window* again = window(hwnd);
    if (!again || !shown) return;
    expose(before);
    invalidate_all(*again, true);
}

}  // namespace

void change_iconic_state(HWND hwnd, int show_command) {
    Window* w = window(hwnd);
    if (!w || !w->parent) return;
    const bool iconic = (w->style & WS_MINIMIZE) != 0;
    if (!iconic && minimizes(show_command)) minimize(*w);
    else if (iconic && restores(show_command)) restore(*w);
}

POINT icon_slot(HWND parent, int n) {
    Window* p = window(parent);
    if (!p) return POINT{0, 0};
    const RECT c = client_rect_screen(*p);
    const int width = c.right - c.left, height = c.bottom - c.top;
    const int per_row = std::max(1, width / look::kIconSpacing);
    return POINT{INT16((n % per_row) * look::kIconSpacing + (look::kIconSpacing - kIcon) / 2),
                 INT16(height - (n / per_row + 1) * look::kIconRowSpacing + kRowTop)};
}

POINT free_icon_place(HWND parent, HWND self) {
    Window* p = window(parent);
    if (!p) return POINT{0, 0};
    auto place = [parent](int n) { return icon_slot(parent, n); };
    for (int n = 0;; ++n) {
        const POINT at = place(n);
        if (at.y < 0 && n > 0) return place(0);
        bool taken = false;
        for (HWND h : p->children) {
            Window* o = window(h);
            if (h == self || !o || !(o->style & WS_MINIMIZE) || !(o->style & WS_VISIBLE)) continue;
            const POINT there = icon_position_of(*o);
            if (std::abs(there.x - at.x) < look::kIconSpacing / 2 && std::abs(there.y - at.y) < look::kIconRowSpacing / 2)
                taken = true;
        }
        if (!taken) return at;
    }
}

RECT iconic_rect(const Window& w, POINT icon) {
    const SIZE title = look::icon_title_size(w.text.c_str());
    const int width = std::max<int>(kIcon, title.cx);
    const int left = icon.x + kIcon / 2 - width / 2;
    return to_screen(w, RECT{INT16(left), icon.y, INT16(left + width),
                             INT16(icon.y + kIcon + look::kIconTitleGap + title.cy)});
}

POINT icon_position_of(const Window& w) {
    if (!(w.style & WS_MINIMIZE)) return w.icon_position.value_or(POINT{-1, -1});
    const RECT r = to_parent(w, w.rect);
    const int width = r.right - r.left;
    return POINT{INT16(r.left - kIcon / 2 + width / 2), r.top};
}

void place_icon(HWND hwnd, POINT icon) {
    Window* w = window(hwnd);
    if (!w) return;
    w->icon_position = icon;
    if (!(w->style & WS_MINIMIZE)) return;
    const RECT before = w->rect;
    move_to(*w, iconic_rect(*w, icon));
    if (!visible_chain(*w)) return;
    expose(before);
    invalidate_all(*w, true);
}

void paint_iconic_window(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return;
    HDC hdc = open_window_dc(hwnd);
    const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    const RECT whole{0, 0, INT16(width), INT16(height)};
    Window* parent = window(w->parent);
    HBRUSH background = parent && parent->cls && parent->cls->background ? parent->cls->background
                                                                         : gdi::system_colour_brush(COLOR_APPWORKSPACE);
    FillRect(hdc, &whole, background);
    HICON icon = w->cls && w->cls->icon ? w->cls->icon : gdi::standard_icon(kApplicationIcon);
    DrawIcon(hdc, INT16((width - kIcon) / 2), 0, icon);
    const SIZE title = look::icon_title_size(w->text.c_str());
    const RECT box{INT16((width - title.cx) / 2), INT16(kIcon + look::kIconTitleGap), INT16((width + title.cx) / 2),
                   INT16(kIcon + look::kIconTitleGap + title.cy)};
    look::paint_icon_title(hdc, box, w->text.c_str(), frame_style_of_window(*w).active);
    ReleaseDC(hwnd, hdc);
}

}  // namespace win16::user
