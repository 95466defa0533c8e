// Menus inside USER: finding items, the looks of their items, the system
// menu of a window, and the popup menu windows the tracking loop opens.
#pragma once

#include <string>
#include <vector>

#include "gdi/look.h"
#include "user/user_state.h"

namespace win16::user {

// The item `id_or_pos` names (MF_BYPOSITION or MF_BYCOMMAND, looking into
// popups by command), with the menu that holds it; nulls when none.
struct FoundItem {
    Menu* menu = nullptr;
    HMENU handle = 0;
    size_t index = 0;
    MenuItem* item = nullptr;
};
FoundItem find_item(HMENU hmenu, UINT id_or_pos, UINT flags);

std::vector<gdi::look::MenuItemLook> item_looks(const Menu& m, bool bar);
// The character an item's text underlines with "&", upper case; 0 when none.
char item_mnemonic(const MenuItem& item);
// The item's text as the user reads it: "&" and what follows a tab left out.
std::string item_words(const MenuItem& item);

// The window's system menu (its own copy, made when first needed), with the
// items its style allows: a dialog's has Move and Close.
HMENU system_menu_of(HWND hwnd);
// Before the system menu opens: its commands enabled as the window's state
// allows (a minimized document window can be restored, not minimized).
void refresh_system_menu(HWND hwnd);
// Whether a system command may be given: false when the window's system
// menu has that item grayed.
bool system_command_enabled(HWND hwnd, UINT command);

// The items of a window's menu bar on the screen.
std::vector<RECT> menu_bar_items(const Window& w);

// A popup menu window ("#32768") showing `menu`, placed at `at` (its top
// left) and kept on the screen; `selected` is its item shown selected.
HWND open_popup_window(HMENU hmenu, POINT at, HWND owner);
void set_popup_selection(HWND popup, int selected);
int popup_selection(HWND popup);
HMENU popup_menu_of(HWND popup);
// The items of a popup window on the screen.
std::vector<RECT> popup_items(HWND popup);

}  // namespace win16::user
