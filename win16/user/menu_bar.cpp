// A window's menu bar: set, drawn in the non-client area under the caption,
// its items found on the screen.
#include "user/menus.h"
#include "user/nonclient.h"
#include "user/painting.h"
#include "user/window_manager.h"

namespace win16::user {

// The rectangles are in screen coordinates, so the tracking loop can test a mouse point against
// them as it is. Without a bar the list is empty.
std::vector<RECT> menu_bar_items(const Window& w) {
    Menu* m = has_menu_bar(w) ? menu(w.menu) : nullptr;
    if (!m) return {};
    return gdi::look::menu_bar_layout(menu_bar_rect(w), item_looks(*m, true));
}

void paint_menu_bar_of(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w || !has_menu_bar(*w) || !visible_chain(*w)) return;
    RECT bar = menu_bar_rect(*w);
    // The bar's rectangle is in screen coordinates, but a window DC starts at the window's own
    // corner: a bar at x 104 in a window at x 100 is drawn at x 4.
    OffsetRect(&bar, INT16(-w->rect.left), INT16(-w->rect.top));
    HDC hdc = open_window_dc(hwnd);
    gdi::look::paint_menu_bar(hdc, bar, item_looks(*menu(w->menu), true), w->menu_hilite);
    ReleaseDC(hwnd, hdc);
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

BOOL SetMenu(HWND hwnd, HMENU hmenu) {
    Window* w = window(hwnd);
    if (!w || w->parent || (hmenu && !menu(hmenu))) return FALSE;
    // Taken before the menu changes, because a bar that comes or goes moves the client area. The
    // menu replaced is not destroyed here; its handle stays valid.
    RECT before = client_rect_screen(*w);
    w->menu = hmenu;
    w->menu_hilite = -1;
    frame_changed(hwnd, before);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = window(hwnd);
    return w && !w->parent ? w->menu : 0;
}

void DrawMenuBar(HWND hwnd) { paint_menu_bar_of(hwnd); }

BOOL HiliteMenuItem(HWND hwnd, HMENU hmenu, UINT idHiliteItem, UINT fuHilite) {
    Window* w = window(hwnd);
    FoundItem at = find_item(hmenu, idHiliteItem, fuHilite);
    if (!w || !at.item) return FALSE;
    if (fuHilite & MF_HILITE)
        at.item->flags |= MF_HILITE;
    else
        at.item->flags &= ~UINT(MF_HILITE);
    // Only the window's own bar keeps a hilite index and is redrawn; in another menu just the
    // item's flag changes.
    if (hmenu == w->menu) {
        w->menu_hilite = (fuHilite & MF_HILITE) ? int(at.index) : -1;
        paint_menu_bar_of(hwnd);
    }
    return TRUE;
}

}  // extern "C"
