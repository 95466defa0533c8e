// What DefWindowProc does with the mouse in the non-client area, with the
// system keys and with WM_SYSCOMMAND: a press on the caption moves the
// window, on the system menu box or the menu bar opens the menu, on a
// scroll bar works it, on a child's minimize box minimizes it (an icon is
// moved, or its system menu opened, by a press anywhere on it); Alt, F10 and
// Alt with a letter or Space go to the menus, Alt+F4 closes.
#include "user/iconic.h"
#include "user/menus.h"
#include "user/nonclient.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

POINT point_of(LPARAM lparam) { return POINT{INT16(LOWORD(lparam)), INT16(HIWORD(lparam))}; }

// The window whose menus and system commands a key of `hwnd` works: its
// top-level window.
HWND menu_window(HWND hwnd) { return top_level_of(hwnd); }

void system_command(HWND hwnd, WPARAM wparam, LPARAM lparam) {
    Window* w = window(hwnd);
    if (!w) return;
    const UINT command = wparam & 0xFFF0;
    const UINT area = wparam & 0x000F;
    switch (command) {
    case SC_MOVE: {
        // An icon pressed and let go where it was opens its system menu.
        const bool icon = is_child_icon(*w);
        if (!move_window_loop(hwnd, area == HTCAPTION, point_of(lparam)) && icon && area == HTCAPTION && IsWindow(hwnd))
            track_menu_by_mouse(hwnd, true, point_of(lparam));
        break;
    }
    // The platform minimizes and restores child windows (MDI documents).
    case SC_MINIMIZE:
        if (w->parent && (w->style & WS_MINIMIZEBOX)) ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_RESTORE:
        if (is_child_icon(*w)) ShowWindow(hwnd, SW_RESTORE);
        break;
    case SC_VSCROLL: track_scroll_bar(hwnd, SB_VERT, point_of(lparam)); break;
    case SC_HSCROLL: track_scroll_bar(hwnd, SB_HORZ, point_of(lparam)); break;
    case SC_MOUSEMENU: track_menu_by_mouse(hwnd, area == HTSYSMENU, point_of(lparam)); break;
    case SC_KEYMENU: track_menu_by_key(hwnd, char(LOWORD(lparam))); break;
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    default: break;  // sizing, minimizing and maximizing are not carried out here
    }
}

}  // namespace

bool default_nonclient(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    Window* w = window(hwnd);
    if (!w) return false;
    result = 0;
    switch (msg) {
    case WM_NCHITTEST:
        result = default_hit_test(*w, point_of(lparam));
        return true;
    case WM_NCLBUTTONDOWN:
        switch (wparam) {
        case HTCAPTION: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lparam); break;
        case HTSYSMENU:
            if (w->style & WS_SYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lparam);
            break;
        case HTMENU: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lparam); break;
        case HTMINBUTTON:
            if (w->parent) SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lparam);
            break;
        case HTVSCROLL: SendMessage(hwnd, WM_SYSCOMMAND, SC_VSCROLL + HTVSCROLL, lparam); break;
        case HTHSCROLL: SendMessage(hwnd, WM_SYSCOMMAND, SC_HSCROLL + HTHSCROLL, lparam); break;
        default: break;
        }
        return true;
    case WM_NCLBUTTONDBLCLK:
        // The second press of a double-click: on a scroll bar or the menu
        // bar a press again; on the system menu box Close; on the caption
        // (an icon's too) what its box would do.
        switch (wparam) {
        case HTSYSMENU:
            if ((w->style & WS_SYSMENU) && system_command_enabled(hwnd, SC_CLOSE))
                SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lparam);
            break;
        case HTCAPTION:
            if (w->style & WS_MINIMIZE)
                SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lparam);
            else if (w->style & WS_MAXIMIZEBOX)
                SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lparam);
            break;
        case HTMENU:
        case HTVSCROLL:
        case HTHSCROLL: return default_nonclient(hwnd, WM_NCLBUTTONDOWN, wparam, lparam, result);
        default: break;
        }
        return true;
    case WM_NCLBUTTONUP:
    case WM_NCMOUSEMOVE:
        return true;
    case WM_SYSCOMMAND:
        system_command(hwnd, wparam, lparam);
        return true;
    case WM_SYSKEYDOWN:
        // Alt+F4 is the Close of the system menu, when the menu has it.
        if (wparam == VK_F4 && (lparam & (LPARAM(1) << 29))) {
            HWND top = menu_window(hwnd);
            if (system_command_enabled(top, SC_CLOSE)) PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return true;
    case WM_SYSKEYUP:
        // Alt let go with no key between, or F10: the menu bar.
        if (wparam == VK_MENU || wparam == VK_F10) SendMessage(menu_window(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
    case WM_SYSCHAR:
        // Alt with a letter names a menu of the bar; Alt+Space the system menu.
        if (lparam & (LPARAM(1) << 29))
            SendMessage(menu_window(hwnd), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wparam & 0xFF));
        else
            MessageBeep(0);
        return true;
    default:
        return false;
    }
}

}  // namespace win16::user
