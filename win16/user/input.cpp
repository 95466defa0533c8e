#include "user/input.h"

#include "user/window_manager.h"

namespace win16::user {
namespace {

std::string describe(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return "window " + std::to_string(hwnd);
    std::string s = class_name_of(*w);
    if (w->parent) s += " " + std::to_string(w->id);
    if (!w->text.empty()) s += " \"" + w->text + "\"";
    return s;
}

void keys(HWND target, uint8_t vk, bool shift) {
    if (shift) post_input(target, WM_KEYDOWN, VK_SHIFT, 1);
    post_input(target, WM_KEYDOWN, vk, 1);
    post_input(target, WM_KEYUP, vk, 1);
    if (shift) post_input(target, WM_KEYUP, VK_SHIFT, 1);
}

}  // namespace

bool InputActions::click(HWND control) {
    if (!accepts_input(control)) return false;
    Window& w = window_or_die(control);
    RECT c = client_rect_screen(w);
    LPARAM at = MAKELPARAM((c.right - c.left) / 2, (c.bottom - c.top) / 2);
    state().cursor = POINT{INT16((c.left + c.right) / 2), INT16((c.top + c.bottom) / 2)};
    post_input(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    post_input(control, WM_LBUTTONUP, 0, at);
    kernel::notify(EventKind::input, "click " + describe(control));
    return true;
}

bool InputActions::press_key(uint8_t virtual_key, bool shift) {
    UserState& s = state();
    HWND target = accepts_input(s.focus) ? s.focus : (accepts_input(s.active) ? s.active : 0);
    if (!target && s.system_modal && accepts_input(s.system_modal)) target = s.system_modal;
    if (!target) return false;
    keys(target, virtual_key, shift);
    kernel::notify(EventKind::input, std::string("key ") + (shift ? "shift+" : "") + std::to_string(virtual_key));
    return true;
}

bool InputActions::type_text(HWND edit, const std::string& text) {
    if (!accepts_input(edit)) return false;
    Window& w = window_or_die(edit);
    RECT c = client_rect_screen(w);
    LPARAM at = MAKELPARAM((c.right - c.left) / 2, (c.bottom - c.top) / 2);
    post_input(edit, WM_LBUTTONDOWN, MK_LBUTTON, at);
    post_input(edit, WM_LBUTTONUP, 0, at);
    // Select what is there, and type over it.
    keys(edit, VK_HOME, false);
    keys(edit, VK_END, true);
    keys(edit, VK_DELETE, false);
    for (char ch : text) post_input(edit, WM_CHAR, WPARAM((unsigned char)ch), 1);
    kernel::notify(EventKind::input, "type \"" + text + "\" into " + describe(edit));
    return true;
}

bool InputActions::close(HWND hwnd) {
    HWND top = top_level_of(hwnd);
    if (!accepts_input(top)) return false;
    post_input(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    kernel::notify(EventKind::input, "close " + describe(top));
    return true;
}

bool InputActions::insert_disk(char drive, int index) {
    auto result = state().session.machine.insert_disk(drive, index);
    if (!result) return false;
    kernel::notify(EventKind::input, index < 0 ? std::string("take the disk out of ") + drive + ":"
                                               : "insert disk " + std::to_string(index + 1) + " into " + drive + ":");
    return true;
}

}  // namespace win16::user
