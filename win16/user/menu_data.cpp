// Menus as data: making them, their items and the items' states.
#include <algorithm>
#include <cstring>

#include "user/menus.h"
#include "user/nonclient.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

// The states an item keeps of the flags it is given.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_HELP | MF_HILITE;

HMENU new_menu() { return state().menus.add(std::make_unique<Menu>()); }

// Builds the item apart from any menu, so a refusal here leaves the caller's menu as it was.
// AppendMenu, InsertMenu and ModifyMenu rely on this and call it before they change anything.
bool make_item(UINT flags, UINT id, LPCSTR text, MenuItem& out) {
    if (flags & (MF_BITMAP | MF_OWNERDRAW)) return false;
    out = MenuItem{};
    // Bits that only say how to find an item, such as MF_BYPOSITION, are dropped here and never
    // reach the stored flags.
    out.flags = flags & kKeptFlags;
    if (flags & MF_POPUP) {
        // For a popup item the id is the handle of the menu it opens, and that menu must exist
        // already. The id field keeps the handle too, which is why by_command passes over popup
        // items.
        if (!menu(HMENU(id))) return false;
        out.popup = HMENU(id);
    }
    out.id = id;
    if (!(flags & MF_SEPARATOR) && text) out.text = text;
    return true;
}

// A menu's own items are all tried before any of its popups, so with the same id at both levels
// the outer item wins. The popups are then searched in order, each to its full depth. The depth
// limit ends the search in a menu that contains itself.
FoundItem by_command(HMENU hmenu, UINT id, int depth) {
    Menu* m = menu(hmenu);
    if (!m || depth > 16) return {};
    for (size_t i = 0; i < m->items.size(); ++i)
        if (!(m->items[i].flags & MF_POPUP) && m->items[i].id == id) return {m, hmenu, i, &m->items[i]};
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].popup)
            if (FoundItem f = by_command(m->items[i].popup, id, depth + 1); f.item) return f;
    return {};
}

void destroy(HMENU hmenu, int depth) {
    Menu* m = menu(hmenu);
    if (!m || depth > 16) return;
    // The handles are copied first because the menu and its items may not be touched once it is
    // removed. Removing it before its popups also stops a menu that contains itself: on the second
    // visit its handle is no longer found.
    std::vector<HMENU> popups;
    for (const MenuItem& item : m->items)
        if (item.popup) popups.push_back(item.popup);
    state().menus.remove(hmenu);
    for (HMENU p : popups) destroy(p, depth + 1);
}

}  // namespace

// By position only `hmenu` itself is looked at; by command the item may lie in a nested popup, so
// callers change `menu` of the result and not the handle they passed. The item pointer points into
// that menu's vector and is good only until items are added or removed.
FoundItem find_item(HMENU hmenu, UINT id_or_pos, UINT flags) {
    if (flags & MF_BYPOSITION) {
        Menu* m = menu(hmenu);
        if (!m || id_or_pos >= m->items.size()) return {};
        return {m, hmenu, id_or_pos, &m->items[id_or_pos]};
    }
    return by_command(hmenu, id_or_pos, 0);
}

char item_mnemonic(const MenuItem& item) {
    const std::string& t = item.text;
    // "&&" stands for a plain ampersand and is skipped as a pair, a lone '&' at the end counts for
    // nothing, and the shortcut text after the tab is not searched. "S&&ave &as\tF12" gives 'A',
    // as lower case letters are raised by 32.
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == '\t') break;
        if (t[i] != '&') continue;
        if (t[i + 1] == '&') {
            ++i;
            continue;
        }
        char c = t[i + 1];
        return c >= 'a' && c <= 'z' ? char(c - 32) : c;
    }
    return 0;
}

std::string item_words(const MenuItem& item) {
    std::string out;
    const std::string& t = item.text;
    for (size_t i = 0; i < t.size() && t[i] != '\t'; ++i) {
        // Drops the marking '&' and copies the character after it unseen, so "R&&D\tCtrl+R"
        // becomes "R&D".
        if (t[i] == '&' && i + 1 < t.size()) ++i;
        out += t[i];
    }
    return out;
}

std::vector<gdi::look::MenuItemLook> item_looks(const Menu& m, bool bar) {
    std::vector<gdi::look::MenuItemLook> out;
    for (const MenuItem& item : m.items) {
        gdi::look::MenuItemLook l;
        // Points into the item's own string: the looks must be used before the menu's items change
        // or go away.
        l.text = item.text.c_str();
        l.separator = (item.flags & MF_SEPARATOR) != 0;
        l.grayed = (item.flags & MF_GRAYED) != 0;
        l.checked = (item.flags & MF_CHECKED) != 0;
        l.opens_popup = !bar && item.popup;
        l.help = bar && (item.flags & MF_HELP);
        out.push_back(l);
    }
    return out;
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

HMENU CreateMenu(void) { return new_menu(); }
HMENU CreatePopupMenu(void) { return new_menu(); }

BOOL DestroyMenu(HMENU hmenu) {
    if (!menu(hmenu)) return FALSE;
    destroy(hmenu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU hmenu) { return menu(hmenu) != nullptr; }

BOOL AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem) {
    Menu* m = menu(hmenu);
    MenuItem item;
    if (!m || !make_item(fuFlags, idNewItem, lpszNewItem, item)) return FALSE;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem) {
    Menu* m = menu(hmenu);
    MenuItem item;
    if (!m || !make_item(fuFlags, idNewItem, lpszNewItem, item)) return FALSE;
    // Has to come before find_item, which finds nothing at a position past the end; here such a
    // position means append. By command there is no such fallback, and an unknown id fails.
    if ((fuFlags & MF_BYPOSITION) && (idItem == 0xFFFF || idItem >= m->items.size())) {
        m->items.push_back(std::move(item));
        return TRUE;
    }
    FoundItem at = find_item(hmenu, idItem, fuFlags);
    if (!at.item) return FALSE;
    at.menu->items.insert(at.menu->items.begin() + std::ptrdiff_t(at.index), std::move(item));
    return TRUE;
}

BOOL ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem) {
    FoundItem at = find_item(hmenu, idItem, fuFlags);
    MenuItem item;
    if (!at.item || !make_item(fuFlags, idNewItem, lpszNewItem, item)) return FALSE;
    // Read before the item is overwritten, since the old handle would be lost with it.
    HMENU old_popup = at.item->popup;
    *at.item = std::move(item);
    // The popup the item opened goes, unless the item opens it still.
    if (old_popup && old_popup != at.item->popup) DestroyMenu(old_popup);
    return TRUE;
}

// The popup of a removed item is left alive, so its handle can be put into a menu again;
// DeleteMenu destroys it as well.
BOOL RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags) {
    FoundItem at = find_item(hmenu, idItem, fuFlags);
    if (!at.item) return FALSE;
    at.menu->items.erase(at.menu->items.begin() + std::ptrdiff_t(at.index));
    return TRUE;
}

BOOL DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags) {
    FoundItem at = find_item(hmenu, idItem, fuFlags);
    if (!at.item) return FALSE;
    HMENU popup = at.item->popup;
    at.menu->items.erase(at.menu->items.begin() + std::ptrdiff_t(at.index));
    if (popup) DestroyMenu(popup);
    return TRUE;
}

HMENU GetSubMenu(HMENU hmenu, INT16 nPos) {
    Menu* m = menu(hmenu);
    if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return 0;
    return m->items[size_t(nPos)].popup;
}

INT16 GetMenuItemCount(HMENU hmenu) {
    Menu* m = menu(hmenu);
    return m ? INT16(m->items.size()) : INT16(-1);
}

UINT GetMenuItemID(HMENU hmenu, INT16 pos) {
    Menu* m = menu(hmenu);
    if (!m || pos < 0 || size_t(pos) >= m->items.size() || m->items[size_t(pos)].popup) return UINT(-1);
    return m->items[size_t(pos)].id;
}

// For an item with a popup of 5 items and only MF_POPUP (0x10) set, the answer is 0x0510. An item
// that is not found gives all bits set.
UINT GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags) {
    FoundItem at = find_item(hmenu, idItem, fuFlags);
    if (!at.item) return UINT(-1);
    UINT flags = at.item->flags;
    // A popup's item tells how many items the popup has in its high byte.
    if (Menu* p = menu(at.item->popup)) return UINT((p->items.size() & 0xFF) << 8) | (flags & 0xFF);
    return flags;
}

INT16 GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, INT16 cbMax, UINT fuFlags) {
    FoundItem at = find_item(hmenu, idItem, fuFlags);
    if (!at.item) return 0;
    const std::string& text = at.item->text;
    if (!lpsz || cbMax <= 0) return INT16(text.size());
    // `cbMax` counts the closing zero: "Open" with a `cbMax` of 3 is cut to "Op" and returns 2.
    // Without a buffer the full length is returned.
    size_t n = std::min<size_t>(text.size(), size_t(cbMax) - 1);
    std::memcpy(lpsz, text.data(), n);
    lpsz[n] = 0;
    return INT16(n);
}

BOOL EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable) {
    FoundItem at = find_item(hmenu, idEnableItem, uEnable);
    if (!at.item) return -1;
    // Both bits are replaced together and their former values returned, so 0 means the item was
    // enabled and -1 that there is none.
    UINT old = at.item->flags & (MF_GRAYED | MF_DISABLED);
    at.item->flags = (at.item->flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return BOOL(old);
}

BOOL CheckMenuItem(HMENU hmenu, UINT idCheckItem, UINT fuCheck) {
    FoundItem at = find_item(hmenu, idCheckItem, fuCheck);
    if (!at.item) return -1;
    UINT old = at.item->flags & MF_CHECKED;
    at.item->flags = (at.item->flags & ~UINT(MF_CHECKED)) | (fuCheck & MF_CHECKED);
    return BOOL(old);
}

}  // extern "C"
