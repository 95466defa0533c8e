// The system menu of a window: its own copy, with the commands of Windows
// 3.1 that the window's style allows (a document window of MDI has those
// of its kind).
#include "user/mdi.h"
#include "user/menus.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

bool has_system_menu(const Window& w) { return (w.style & WS_SYSMENU) && (w.style & WS_CAPTION) == WS_CAPTION; }

// A document window's (MDI): the commands of its frame's, and Next. Its
// Restore and Minimize are carried out; they are brought up to date as the
// menu opens.
HMENU document_system_menu() {
    HMENU m = CreatePopupMenu();
    if (!m) return 0;
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore\tCtrl+F5");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(m, MF_STRING | MF_GRAYED, SC_SIZE, "&Size");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(m, MF_STRING | MF_GRAYED, SC_MAXIMIZE, "Ma&ximize\tCtrl+F10");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tCtrl+F4");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    return m;
}

HMENU standard_system_menu(const Window& w) {
    if (is_mdi_child(w)) return document_system_menu();
    HMENU m = CreatePopupMenu();
    if (!m) return 0;
    // A window that can be sized, minimized or maximized has those commands
    // too. The platform carries none of them out, so they show grayed.
    bool sizable = (w.style & WS_THICKFRAME) || (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    if (sizable) AppendMenu(m, MF_STRING | MF_GRAYED, SC_RESTORE, "&Restore");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    if (sizable) {
        AppendMenu(m, MF_STRING | MF_GRAYED, SC_SIZE, "&Size");
        AppendMenu(m, MF_STRING | MF_GRAYED, SC_MINIMIZE, "Mi&nimize");
        AppendMenu(m, MF_STRING | MF_GRAYED, SC_MAXIMIZE, "Ma&ximize");
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    }
    bool no_close = w.cls && (w.cls->style & CS_NOCLOSE);
    AppendMenu(m, MF_STRING | (no_close ? MF_GRAYED : 0), SC_CLOSE, "&Close\tAlt+F4");
    return m;
}

}  // namespace

HMENU system_menu_of(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w || !has_system_menu(*w)) return 0;
    if (!menu(w->system_menu)) w->system_menu = standard_system_menu(*w);
    return w->system_menu;
}

void refresh_system_menu(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w || !is_mdi_child(*w) || !menu(w->system_menu)) return;
    const bool icon = (w->style & WS_MINIMIZE) != 0;
    EnableMenuItem(w->system_menu, SC_RESTORE, MF_BYCOMMAND | (icon ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(w->system_menu, SC_MINIMIZE, MF_BYCOMMAND | (icon ? MF_GRAYED : MF_ENABLED));
}

bool system_command_enabled(HWND hwnd, UINT command) {
    Window* w = window(hwnd);
    if (!w || !has_system_menu(*w)) return true;
    FoundItem item = find_item(system_menu_of(hwnd), command, MF_BYCOMMAND);
    return !item.item || !(item.item->flags & (MF_GRAYED | MF_DISABLED));
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

HMENU GetSystemMenu(HWND hwnd, BOOL fRevert) {
    Window* w = window(hwnd);
    if (!w) return 0;
    if (fRevert) {
        if (w->system_menu) DestroyMenu(w->system_menu);
        w->system_menu = 0;
        return 0;
    }
    return system_menu_of(hwnd);
}

}  // extern "C"
