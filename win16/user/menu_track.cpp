// Menu mode: the modal loop of a menu bar (with the system menu box at its
// left), a system menu and TrackPopupMenu, driven by the mouse and the keys
// as in Windows 3.1. It tells the owner WM_INITMENU, WM_INITMENUPOPUP and
// WM_MENUSELECT as it goes, and posts the chosen item's WM_COMMAND (or
// WM_SYSCOMMAND for the system menu) once the menu has closed.
#include <algorithm>

#include "user/menus.h"
#include "user/nonclient.h"
#include "user/painting.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

// Both values are negative so that `position >= 0` picks out real bar items, and they differ
// because the system box can be selected while kNone means nothing is.
constexpr int kNone = -2;
constexpr int kSystemBox = -1;  // the system menu box, left of the bar's items

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Grayed items can be selected, and the owner is told of them, but only usable ones open a popup
// or are chosen.
bool selectable(const MenuItem& item) { return !(item.flags & MF_SEPARATOR); }
bool usable(const MenuItem& item) { return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)); }

// One use of the menu: start_bar or start_free shows it, then run handles messages until something
// sets ended_. A choice is only noted in chosen_menu_ and chosen_index_; finish acts on it after
// the popups have closed. The owner can run its own code at each message sent, so menus are looked
// up again by handle.
class MenuLoop {
public:
    // A menu bar (or the system menu alone) of `owner`, or a popup of its own.
    MenuLoop(HWND owner, HMENU bar, HMENU system) : owner_(owner), bar_(bar), system_(system) {}

    bool start_bar(int position, bool open, bool by_mouse) {
        begin(bar_ ? bar_ : system_);
        button_down_ = by_mouse;
        // Opened by key, the popup starts with its first item selected; opened by mouse, it waits
        // for the pointer.
        select_bar(position, open, !by_mouse);
        return !ended_;
    }

    bool start_free(HMENU popup, POINT at) {
        free_ = popup;
        begin(popup);
        // The popup may be opened while the button is still held. Then letting go outside it
        // closes it; if the button was up already, a stray release does not.
        button_down_ = GetKeyState(VK_LBUTTON) < 0;
        open_popup(popup, at, 0, false);
        return !ended_;
    }

    // Alt with the letter of a bar item that opens no popup carries it out.
    void take_if_command(int position) {
        Menu* m = menu(bar_);
        if (m && position >= 0 && size_t(position) < m->items.size() && !m->items[size_t(position)].popup)
            choose_bar_command(position);
    }

    // The bar item whose mnemonic is `ch`, or kNone.
    int bar_mnemonic(char ch) const {
        Menu* m = menu(bar_);
        if (!m) return kNone;
        // item_mnemonic gives capitals, so `ch` has to be a capital too.
        for (size_t i = 0; i < m->items.size(); ++i)
            if (item_mnemonic(m->items[i]) == ch) return int(i);
        return kNone;
    }

    void run() {
        while (!ended_) {
            MSG msg;
            if (!GetMessage(&msg, 0, 0, 0)) {
                // WM_QUIT was meant for the program's own loop, so it is posted again with its
                // exit code. The menu still goes through finish.
                PostQuitMessage(INT16(msg.wParam));
                ended_ = true;
                break;
            }
            // A message dispatched below may have destroyed the owner. This is tested before the
            // new message is used, since the handlers send to the owner and paint it.
            if (!IsWindow(owner_)) {
                ended_ = true;
                break;
            }
            if (is_mouse_message(msg.message)) {
                // Tried first, because as an ordinary press this would be the second one on the
                // open box and would just close the menu. Mouse messages go no further than this
                // block, so no other window reacts to them in menu mode.
                if (msg.message == WM_LBUTTONDBLCLK && system_box_double_click(msg.pt)) continue;
                if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP)
                    mouse(msg.message, msg.pt);
                else if (msg.message == WM_LBUTTONDBLCLK)
                    mouse(WM_LBUTTONDOWN, msg.pt);
                continue;
            }
            switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                key(UINT(msg.wParam & 0xFF));
                continue;
            case WM_SYSKEYUP:
                // Alt alone, or F10, again leaves the menu. (Alt let go after
                // Alt with a letter comes as WM_KEYUP and leaves it open.)
                if (msg.wParam == VK_MENU || msg.wParam == VK_F10) ended_ = true;
                continue;
            case WM_KEYUP:
                continue;
            case WM_CHAR:
            case WM_SYSCHAR:
                continue;  // the keys themselves were taken
            default:
                // Everything else, such as painting and timers, runs on as usual while the menu is
                // up.
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        finish();
    }

private:
    struct Level {
        HMENU menu = 0;
        HWND window = 0;
    };

    void begin(HMENU first) {
        // With the capture the owner's thread gets the mouse outside its windows too, so a press
        // there can close the menu. WM_INITMENU goes out before anything is shown, which lets the
        // owner change the menu first.
        SetCapture(owner_);
        SendMessage(owner_, WM_INITMENU, first, 0);
    }

    // ---- What is shown ----

    void show_bar_selection() {
        Window* w = window(owner_);
        if (!w) return;
        const int hilite = bar_sel_ >= 0 ? bar_sel_ : -1;
        const bool box = bar_sel_ == kSystemBox;
        // When the box changes, the new bar hilite is stored before paint_frame, as the second
        // branch is then skipped and the bar is not painted separately.
        if (w->system_box_hilite != box) {
            w->system_box_hilite = box;
            w->menu_hilite = hilite;
            paint_frame(owner_);
        } else if (w->menu_hilite != hilite) {
            w->menu_hilite = hilite;
            paint_menu_bar_of(owner_);
        }
    }

    void menu_select(HMENU hmenu, int index, bool system) {
        Menu* m = menu(hmenu);
        if (!m || index < 0 || size_t(index) >= m->items.size()) return;
        const MenuItem& item = m->items[size_t(index)];
        UINT flags = (item.flags & ~UINT(MF_HILITE)) | MF_HILITE | (mouse_driven_ ? MF_MOUSESELECT : 0) |
                     (system ? MF_SYSMENU : 0);
        // An item that opens a popup is named by the popup's handle, any other by its id.
        SendMessage(owner_, WM_MENUSELECT, WPARAM(item.popup ? item.popup : item.id), MAKELPARAM(WORD(flags), hmenu));
    }

    // The first test matters when there is no system menu: a handle of 0 must not count as one.
    bool is_system(HMENU hmenu) const { return system_ && hmenu == system_; }

    // ---- The bar ----

    int bar_count() const {
        Menu* m = menu(bar_);
        return m ? int(m->items.size()) : 0;
    }

    // The next position along the bar, the system box counting as the first.
    int bar_step(int from, int dir) const {
        std::vector<int> places;
        if (system_) places.push_back(kSystemBox);
        for (int i = 0; i < bar_count(); ++i) places.push_back(i);
        if (places.empty()) return kNone;
        // With a system box and three items the places are -1, 0, 1, 2. Right from item 2 gives (3
        // + 1) % 4 = 0, the box; left from the box gives -1, which the added n turns into 3, item
        // 2.
        auto it = std::find(places.begin(), places.end(), from);
        int at = it == places.end() ? 0 : int(it - places.begin());
        int n = int(places.size());
        return places[size_t(((at + dir) % n + n) % n)];
    }

    void select_bar(int position, bool open, bool select_first) {
        // The open popups belong to the old position and must go before the new one's opens, as
        // levels_ holds a single chain. bar_sel_ is set next because open_bar_popup reads the
        // position from it.
        close_from(0);
        bar_sel_ = position;
        show_bar_selection();
        if (position == kSystemBox) {
            // The box is no item of any menu, so menu_select cannot build its message and it is
            // put together here.
            SendMessage(owner_, WM_MENUSELECT, WPARAM(system_),
                        MAKELPARAM(WORD(MF_POPUP | MF_HILITE | MF_SYSMENU | (mouse_driven_ ? MF_MOUSESELECT : 0)), system_));
            if (open) open_bar_popup(select_first);
            return;
        }
        if (position < 0) return;
        menu_select(bar_, position, false);
        if (open) open_bar_popup(select_first);
    }

    void open_bar_popup(bool select_first) {
        Window* w = window(owner_);
        if (!w) return;
        if (bar_sel_ == kSystemBox) {
            // Below the box, or above it where there is no room below (an
            // icon at the bottom of the screen).
            RECT box = system_box_rect(*w);
            POINT at{box.left, box.bottom};
            if (Menu* m = menu(system_)) {
                const int height = gdi::look::popup_menu_size(item_looks(*m, false)).cy;
                // On a screen 480 high, a box from 440 to 460 with a menu 150 high would reach
                // 610, so the menu opens at 290. If there is no room above either, it stays below
                // and open_popup_window moves it onto the screen.
                if (box.bottom + height > GetSystemMetrics(SM_CYSCREEN) && box.top >= height)
                    at.y = INT16(box.top - height);
            }
            open_popup(system_, at, 0, select_first, true);
            return;
        }
        Menu* m = menu(bar_);
        if (!m || bar_sel_ < 0 || size_t(bar_sel_) >= m->items.size()) return;
        HMENU popup = m->items[size_t(bar_sel_)].popup;
        if (!popup) return;
        std::vector<RECT> places = menu_bar_items(*w);
        const RECT& item = places[size_t(bar_sel_)];
        open_popup(popup, POINT{item.left, INT16(menu_bar_rect(*w).bottom)}, bar_sel_, select_first);
    }

    // ---- Popups ----

    void open_popup(HMENU popup, POINT at, int index_in_parent, bool select_first, bool system = false) {
        // The order counts: the states are brought up to date first, then the owner may change
        // them or the items in WM_INITMENUPOPUP, and only then is the popup measured and drawn.
        if (system) refresh_system_menu(owner_);
        SendMessage(owner_, WM_INITMENUPOPUP, popup, MAKELPARAM(index_in_parent, system ? 1 : 0));
        // The owner may have destroyed the menu while answering.
        if (ended_ || !menu(popup)) return;
        HWND window = open_popup_window(popup, at, owner_);
        if (!window) return;
        // The level must be in the list before select_item, which ignores levels that are not
        // open.
        levels_.push_back(Level{popup, window});
        if (select_first) select_item(levels_.size() - 1, first_selectable(popup, -1, 1), false);
    }

    void close_from(size_t level) {
        // Closes the deepest first and keeps `level` popups: 0 closes all, 1 leaves the first.
        // Only windows go; the menus live on.
        while (levels_.size() > level) {
            DestroyWindow(levels_.back().window);
            levels_.pop_back();
        }
    }

    int first_selectable(HMENU hmenu, int from, int dir) const {
        Menu* m = menu(hmenu);
        if (!m || m->items.empty()) return -1;
        int n = int(m->items.size());
        // The last of the n steps comes back to `from`, so a lone selectable item is found again.
        // From -1 going down the search begins at item 0. Only a menu of nothing but separators,
        // or an empty one, gives -1.
        for (int step = 1; step <= n; ++step) {
            int i = ((from + dir * step) % n + n) % n;
            if (selectable(m->items[size_t(i)])) return i;
        }
        return -1;
    }

    void select_item(size_t level, int index, bool open_submenu) {
        if (level >= levels_.size()) return;
        // A popup opened from the former item must not outlive its selection. An index of -1
        // clears the selection and sends no WM_MENUSELECT.
        close_from(level + 1);
        set_popup_selection(levels_[level].window, index);
        if (index < 0) return;
        menu_select(levels_[level].menu, index, is_system(levels_[level].menu));
        if (open_submenu) open_submenu_of(level, false);
    }

    void open_submenu_of(size_t level, bool select_first) {
        Menu* m = menu(levels_[level].menu);
        int index = popup_selection(levels_[level].window);
        if (!m || index < 0 || size_t(index) >= m->items.size()) return;
        const MenuItem& item = m->items[size_t(index)];
        // A grayed item keeps its popup shut, and a popup already open at the next level is not
        // opened twice.
        if (!item.popup || !usable(item) || levels_.size() > level + 1) return;
        std::vector<RECT> places = popup_items(levels_[level].window);
        Window* pw = window(levels_[level].window);
        // Moved left by the shadow's width and one more, so the new popup meets the visible edge
        // of its parent and not the shadow.
        POINT at{INT16(pw->rect.right - gdi::look::kMenuShadow - 1), INT16(places[size_t(index)].top - 1)};
        open_popup(item.popup, at, index, select_first);
    }

    // An item taken: a popup opens, a command ends the menu with it.
    void choose(size_t level, int index) {
        Menu* m = menu(levels_[level].menu);
        if (!m || index < 0 || size_t(index) >= m->items.size()) return;
        const MenuItem& item = m->items[size_t(index)];
        // A grayed item or a separator does nothing, and the menu stays open.
        if (!usable(item)) return;
        if (item.popup) {
            // Also closes deeper popups, without which open_submenu_of would refuse to open this
            // one with its first item selected.
            select_item(level, index, false);
            open_submenu_of(level, true);
            return;
        }
        chosen_menu_ = levels_[level].menu;
        chosen_index_ = index;
        ended_ = true;
    }

    void choose_bar_command(int position) {
        Menu* m = menu(bar_);
        if (!m || position < 0 || size_t(position) >= m->items.size()) return;
        const MenuItem& item = m->items[size_t(position)];
        // An item with a popup is left alone, so letting the button go on it after a press keeps
        // the popup open.
        if (item.popup || !usable(item)) return;
        chosen_menu_ = bar_;
        chosen_index_ = position;
        ended_ = true;
    }

    // ---- The mouse ----

    int item_at(size_t level, POINT p) const {
        std::vector<RECT> places = popup_items(levels_[level].window);
        Menu* m = menu(levels_[level].menu);
        // A separator counts as no item: moving onto it clears the selection, and releasing on it
        // chooses nothing.
        for (size_t i = 0; m && i < places.size() && i < m->items.size(); ++i)
            if (inside(places[i], p) && selectable(m->items[i])) return int(i);
        return -1;
    }

    // The bar position under the point (the system box too), or kNone.
    int bar_at(POINT p) const {
        // TrackPopupMenu's popup is independent of the owner's bar, so the bar does not react even
        // if the owner has one.
        Window* w = free_ ? nullptr : window(owner_);
        if (!w) return kNone;
        if (system_ && inside(system_box_rect(*w), p)) return kSystemBox;
        std::vector<RECT> places = menu_bar_items(*w);
        for (size_t i = 0; i < places.size(); ++i)
            if (inside(places[i], p)) return int(i);
        return kNone;
    }

    void mouse(UINT message, POINT p) {
        mouse_driven_ = true;
        const bool down = message == WM_LBUTTONDOWN, up = message == WM_LBUTTONUP;
        // Kept before the release below clears it, to tell a drag that ends outside from a release
        // with no press behind it.
        const bool was_down = button_down_;
        if (down) button_down_ = true;
        if (up) button_down_ = false;
        // The popups, the deepest first.
        for (size_t level = levels_.size(); level-- > 0;) {
            Window* pw = window(levels_[level].window);
            // The first popup holding the point takes the event, so where popups overlap the
            // deeper one wins.
            if (!pw || !inside(pw->rect, p)) continue;
            int index = item_at(level, p);
            if (up) {
                if (index >= 0) choose(level, index);
            } else if (index != popup_selection(levels_[level].window)) {
                // Done only when the item changes. Coming back from an open submenu to the item it
                // hangs from therefore leaves the submenu open.
                select_item(level, index, true);
            }
            return;
        }
        if (int position = bar_at(p); position != kNone) {
            // A second press on the item whose popup is open closes it.
            if (down && position == bar_sel_ && !levels_.empty()) {
                ended_ = true;
                return;
            }
            if (up) {
                if (position >= 0) choose_bar_command(position);
                return;
            }
            // A press opens the item, and so does moving onto it with the button held or with
            // another popup open. With the bar merely selected by Alt and no button down, moving
            // across it changes nothing.
            if ((position != bar_sel_ || levels_.empty()) && (down || button_down_ || !levels_.empty()))
                select_bar(position, true, false);
            return;
        }
        // Nowhere in the menus: a press leaves them, and so does letting go
        // after dragging out of them; a move takes the selection away.
        if (down || (up && was_down)) {
            ended_ = true;
            return;
        }
        if (!levels_.empty() && !up) {
            HWND last = levels_.back().window;
            // Only the deepest popup loses its selection, so the items that lead to it stay
            // marked.
            if (popup_selection(last) >= 0) set_popup_selection(last, -1);
        }
    }

    // A double-click on the system menu box, its menu open since the first
    // press, closes the window; on an icon it restores the window.
    bool system_box_double_click(POINT p) {
        Window* w = window(owner_);
        Menu* m = menu(system_);
        // The first press selected the box; without that this is not the second half of a
        // double-click on it.
        if (!w || !m || bar_sel_ != kSystemBox) return false;
        const bool icon = (w->style & WS_MINIMIZE) != 0;
        if (!inside(system_box_rect(*w), p)) return false;
        const UINT command = icon ? SC_RESTORE : SC_CLOSE;
        for (size_t i = 0; i < m->items.size(); ++i) {
            // The command is looked for in the menu itself, so one that is grayed or was taken out
            // is not carried out. The caller then treats the double-click as a second press on the
            // box, which closes the menu.
            if (m->items[i].id != command || !usable(m->items[i])) continue;
            chosen_menu_ = system_;
            chosen_index_ = int(i);
            ended_ = true;
            return true;
        }
        return false;
    }

    // ---- The keys ----

    void key(UINT vk) {
        mouse_driven_ = false;
        const bool in_popup = !levels_.empty();
        // Wraps to a huge value when no popup is open, so each use below must first know that
        // there is one.
        const size_t deepest = levels_.size() - 1;
        switch (vk) {
        case VK_MENU:
        case VK_F10:
            return;  // the menu ends when the key is let go
        case VK_ESCAPE:
            // One step back at a time: a nested popup closes alone, then the bar's popup closes,
            // then the menu ends. A popup of TrackPopupMenu has no bar to go back to and ends at
            // once.
            if (levels_.size() > 1) {
                close_from(deepest);
            } else if (in_popup && !free_) {
                close_from(0);  // back to the bar, its item still selected
            } else {
                ended_ = true;
            }
            return;
        case VK_LEFT:
            // in_popup is passed on as `open`: with a popup showing, the neighbour's opens too,
            // and with only the bar selected just the selection moves.
            if (levels_.size() > 1) close_from(deepest);
            else if (!free_) select_bar(bar_step(bar_sel_, -1), in_popup, true);
            return;
        case VK_RIGHT:
            if (in_popup && submenu_selected(deepest)) open_submenu_of(deepest, true);
            else if (!free_) select_bar(bar_step(bar_sel_, 1), in_popup, true);
            return;
        case VK_UP:
        case VK_DOWN:
            if (in_popup) {
                int from = popup_selection(levels_[deepest].window);
                // Up with nothing selected should reach the last item. In a menu of 5, starting
                // from 0 gives 4, where starting from -1 would give 3.
                if (from < 0 && vk == VK_UP) from = 0;
                select_item(deepest, first_selectable(levels_[deepest].menu, from, vk == VK_UP ? -1 : 1), false);
            } else if (bar_sel_ != kNone) {
                open_bar_popup(true);
            }
            return;
        case VK_RETURN:
            if (in_popup) {
                choose(deepest, popup_selection(levels_[deepest].window));
            } else if (bar_sel_ == kSystemBox) {
                open_bar_popup(true);
            } else if (bar_sel_ >= 0) {
                Menu* m = menu(bar_);
                if (m && m->items[size_t(bar_sel_)].popup)
                    open_bar_popup(true);
                else
                    choose_bar_command(bar_sel_);
            }
            return;
        default:
            break;
        }
        char ch = 0;
        // The key codes of letters and digits equal their characters, the letters as capitals, so
        // they compare directly with item_mnemonic.
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) ch = char(vk);
        if (!ch) return;
        if (in_popup) {
            Menu* m = menu(levels_[deepest].menu);
            for (size_t i = 0; m && i < m->items.size(); ++i) {
                // The first item with the letter takes it, even if a later one has the same. A
                // grayed one is selected, but choose refuses it and the menu stays.
                if (item_mnemonic(m->items[i]) != ch) continue;
                select_item(deepest, int(i), false);
                choose(deepest, int(i));
                return;
            }
            menu_char(ch, levels_[deepest].menu, deepest);
            return;
        }
        int position = bar_mnemonic(ch);
        if (position == kNone) {
            // size_t(-1) stands for the bar, which has no level of its own.
            menu_char(ch, bar_, size_t(-1));
            return;
        }
        select_bar(position, true, true);
        if (Menu* m = menu(bar_); m && !m->items[size_t(position)].popup) choose_bar_command(position);
    }

    bool submenu_selected(size_t level) const {
        Menu* m = menu(levels_[level].menu);
        int sel = popup_selection(levels_[level].window);
        // Does not ask whether the item is grayed. Right on a grayed popup item so reaches
        // open_submenu_of, which does nothing, and the bar selection does not move either.
        return m && sel >= 0 && m->items[size_t(sel)].popup;
    }

    // No item has the letter: the owner may name one (WM_MENUCHAR), else a beep.
    void menu_char(char ch, HMENU hmenu, size_t level) {
        UINT flags = (level == size_t(-1) ? 0 : MF_POPUP) | (is_system(hmenu) ? MF_SYSMENU : 0);
        LRESULT answer = SendMessage(owner_, WM_MENUCHAR, WPARAM(ch), MAKELPARAM(WORD(flags), hmenu));
        // The high word says what to do and the low word names an item by position. For
        // MNC_EXECUTE the position is checked by choose or choose_bar_command, so one out of range
        // has no effect.
        switch (HIWORD(answer)) {
        case MNC_EXECUTE:
            if (level != size_t(-1)) choose(level, LOWORD(answer));
            else choose_bar_command(LOWORD(answer));
            return;
        case MNC_CLOSE: ended_ = true; return;
        case MNC_SELECT:
            if (level != size_t(-1)) select_item(level, LOWORD(answer), false);
            return;
        default: MessageBeep(0); return;
        }
    }

    // ---- The end ----

    std::string where_chosen() const {
        // Only popups hanging directly from the bar are named: an item of a File menu is told as
        // of the menu "File", one from a nested popup just as of a menu of the window.
        if (is_system(chosen_menu_)) return "the system menu of " + describe_window(owner_);
        if (Menu* b = menu(bar_))
            for (const MenuItem& item : b->items)
                if (item.popup == chosen_menu_) return "the menu \"" + item_words(item) + "\" of " + describe_window(owner_);
        if (chosen_menu_ == bar_ && bar_) return "the menu bar of " + describe_window(owner_);
        return "a menu of " + describe_window(owner_);
    }

    void finish() {
        // The popups, the hilite and the capture all go before the command is posted, so its
        // handler finds the screen and the mouse free, for a dialog for instance.
        close_from(0);
        bar_sel_ = kNone;
        show_bar_selection();
        // Another window may have taken the capture meanwhile, and it keeps it.
        if (GetCapture() == owner_) ReleaseCapture();
        if (!IsWindow(owner_)) return;
        // Flags of 0xFFFF with no menu are the sign to the owner that the menu has closed.
        SendMessage(owner_, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
        Menu* m = menu(chosen_menu_);
        // Also the way out when nothing was chosen. The range is tested again because the owner
        // may have changed the menu since the choice.
        if (!m || chosen_index_ < 0 || size_t(chosen_index_) >= m->items.size()) return;
        const MenuItem item = m->items[size_t(chosen_index_)];
        kernel::notify(EventKind::menu_chosen, "\"" + item_words(item) + "\" of " + where_chosen());
        // Posted and not sent, so the command runs only after the tracking call can return.
        if (is_system(chosen_menu_))
            PostMessage(owner_, WM_SYSCOMMAND, WPARAM(item.id), 0);
        else
            PostMessage(owner_, WM_COMMAND, WPARAM(item.id), 0);
    }

    HWND owner_;
    HMENU bar_;
    HMENU system_;
    HMENU free_ = 0;  // TrackPopupMenu's popup
    int bar_sel_ = kNone;
    std::vector<Level> levels_;  // the popups open, the first at the bar
    bool ended_ = false;
    // The left button as last seen; a drag is told from a plain move by it.
    bool button_down_ = false;
    bool mouse_driven_ = false;
    // Still 0, with an index of -1, when the menu is left without a choice.
    HMENU chosen_menu_ = 0;
    int chosen_index_ = -1;
};

HMENU bar_of(HWND hwnd) {
    Window* w = window(hwnd);
    return w && has_menu_bar(*w) ? w->menu : 0;
}

}  // namespace

void track_menu_by_mouse(HWND hwnd, bool system_box, POINT start) {
    Window* w = window(hwnd);
    if (!w) return;
    MenuLoop loop(hwnd, bar_of(hwnd), system_menu_of(hwnd));
    int position = kNone;
    if (system_box) {
        if (!system_menu_of(hwnd)) return;
        position = kSystemBox;
    } else {
        std::vector<RECT> places = menu_bar_items(*w);
        for (size_t i = 0; i < places.size(); ++i)
            if (inside(places[i], start)) position = int(i);
        // Returns before start_bar, so a press beside the items takes no capture and the owner
        // hears nothing of it.
        if (position == kNone) return;
    }
    if (loop.start_bar(position, true, true)) loop.run();
}

void track_menu_by_key(HWND hwnd, char ch) {
    Window* w = window(hwnd);
    if (!w) return;
    HMENU bar = bar_of(hwnd), system = system_menu_of(hwnd);
    MenuLoop loop(hwnd, bar, system);
    if (ch == ' ') {
        if (!system) {
            MessageBeep(0);
            return;
        }
        if (loop.start_bar(kSystemBox, true, false)) loop.run();
        return;
    }
    // Alt or F10 alone: the first item, or the box where there is no bar, is selected with nothing
    // opened. It must be handled before the mnemonic search, since item_mnemonic gives 0 for an
    // item without a letter and would match.
    if (ch == 0) {
        if (!bar && !system) return;
        if (loop.start_bar(bar ? 0 : kSystemBox, false, false)) loop.run();
        return;
    }
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
    int position = loop.bar_mnemonic(ch);
    if (position == kNone) {
        MessageBeep(0);
        return;
    }
    if (!loop.start_bar(position, true, false)) return;
    // For a command item this sets ended_, so run takes no message and goes straight to finish,
    // which posts the command.
    loop.take_if_command(position);
    loop.run();
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

BOOL TrackPopupMenu(HMENU hmenu, UINT fuFlags, INT16 x, INT16 y, INT16 nReserved, HWND hwnd, const RECT* lprc) {
    (void)nReserved;
    (void)lprc;
    Menu* m = menu(hmenu);
    if (!m || !IsWindow(hwnd)) return FALSE;
    SIZE size = win16::gdi::look::popup_menu_size(item_looks(*m, false));
    int left = x;
    // `x` is the middle or the right edge then: with x 300 and a menu 120 wide, the left edge is
    // at 240 or 180.
    if (fuFlags & TPM_CENTERALIGN) left = x - size.cx / 2;
    else if (fuFlags & TPM_RIGHTALIGN) left = x - size.cx;
    // With no bar and no system menu, is_system is false for every menu, so the choice is posted
    // as WM_COMMAND.
    MenuLoop loop(hwnd, 0, 0);
    if (loop.start_free(hmenu, POINT{INT16(left), y})) loop.run();
    // Returned once the menu has closed, whether or not an item was chosen; the choice itself
    // comes only as the posted message.
    return TRUE;
}

}  // extern "C"
