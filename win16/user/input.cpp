#include "user/input.h"

#include "user/double_click.h"
#include "user/nonclient.h"
#include "user/window_manager.h"

namespace win16::user {

std::string describe_window(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return "window " + std::to_string(hwnd);
    std::string s = class_name_of(*w);
    if (w->parent) s += " " + std::to_string(w->id);
    if (!w->text.empty()) s += " \"" + w->text + "\"";
    return s;
}

namespace {

// The keys of a key pressed with Shift or Ctrl held. F10, like a key with
// Alt, is a key of the system: WM_SYSKEYDOWN and WM_SYSKEYUP.
void keys(HWND target, uint8_t vk, bool shift, bool ctrl = false) {
    const bool system = vk == VK_F10 || vk == VK_MENU;
    if (shift) post_input(target, WM_KEYDOWN, VK_SHIFT, 1);
    if (ctrl) post_input(target, WM_KEYDOWN, VK_CONTROL, 1);
    post_input(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
    post_input(target, system ? WM_SYSKEYUP : WM_KEYUP, vk, 1);
    if (ctrl) post_input(target, WM_KEYUP, VK_CONTROL, 1);
    if (shift) post_input(target, WM_KEYUP, VK_SHIFT, 1);
}

std::string key_name(uint8_t vk) {
    switch (vk) {
    case VK_BACK: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Escape";
    case VK_SPACE: return "Space";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_DELETE: return "Delete";
    case VK_PRIOR: return "PageUp";
    case VK_NEXT: return "PageDown";
    case VK_MENU: return "Alt";
    default: break;
    }
    if (vk >= VK_F1 && vk <= VK_F12) return "F" + std::to_string(vk - VK_F1 + 1);
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
    return std::to_string(vk);
}

// Where keys go: the focus, else the active window, else a system-modal one.
HWND key_target() {
    UserState& s = state();
    HWND target = accepts_input(s.focus) ? s.focus : (accepts_input(s.active) ? s.active : 0);
    if (!target && s.system_modal && accepts_input(s.system_modal)) target = s.system_modal;
    return target;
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
    kernel::notify(EventKind::input, "click " + describe_window(control));
    return true;
}

bool InputActions::press_key(uint8_t virtual_key, bool shift, bool ctrl) {
    HWND target = key_target();
    if (!target) return false;
    keys(target, virtual_key, shift, ctrl);
    kernel::notify(EventKind::input,
                   std::string("key ") + (ctrl ? "ctrl+" : "") + (shift ? "shift+" : "") + key_name(virtual_key));
    return true;
}

bool InputActions::press_alt_key(uint8_t virtual_key) {
    HWND target = key_target();
    if (!target) return false;
    // Bit 29 of lParam: the key came with Alt held.
    const LPARAM with_alt = LPARAM(1) | (LPARAM(1) << 29);
    post_input(target, WM_SYSKEYDOWN, VK_MENU, with_alt);
    post_input(target, WM_SYSKEYDOWN, virtual_key, with_alt);
    post_input(target, WM_SYSKEYUP, virtual_key, with_alt);
    post_input(target, WM_KEYUP, VK_MENU, 1);
    kernel::notify(EventKind::input, "key alt+" + key_name(virtual_key));
    return true;
}

bool InputActions::type_char(uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') return press_key(uint8_t(ch - 32), false);
    if ((ch >= 'A' && ch <= 'Z')) return press_key(ch, true);
    if ((ch >= '0' && ch <= '9') || ch == ' ') return press_key(ch == ' ' ? VK_SPACE : ch, false);
    if (ch < 0x20 || ch == 0x7F) return false;
    HWND target = key_target();
    if (!target) return false;
    post_input(target, WM_CHAR, WPARAM(ch), 1);
    kernel::notify(EventKind::input, std::string("type \"") + char(ch) + "\"");
    return true;
}

bool InputActions::mouse(MouseAction action, int x, int y) {
    UserState& s = state();
    const auto& spec = s.session.machine.spec();
    if (x < 0 || y < 0 || x >= spec.screen_width || y >= spec.screen_height) return false;
    POINT at{INT16(x), INT16(y)};
    UINT message = action == MouseAction::move ? WM_MOUSEMOVE : action == MouseAction::left_down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (Window* captured = window(s.capture)) {
        // The window that has the mouse takes it wherever it is, in its
        // client coordinates.
        if (!accepts_input(s.capture)) return false;
        s.cursor = at;
        set_button(action);
        RECT client = client_rect_screen(*captured);
        if (action == MouseAction::left_down) message = press_message(s.capture, HTCLIENT, at, s.session.clock.now(), true);
        post_input(s.capture, message, buttons(), MAKELPARAM(WORD(INT16(x - client.left)), WORD(INT16(y - client.top))));
        if (action != MouseAction::move)
            kernel::notify(EventKind::input, mouse_words(message) + " at " + std::to_string(x) + "," +
                                                 std::to_string(y) + " on " + describe_window(s.capture));
        return true;
    }
    // Otherwise the top-level window under it has it; its program finds
    // which of its windows, and which part, when it takes the input.
    HWND top = top_level_of(WindowFromPoint(at));
    if (!top || top == s.desktop || !accepts_input(top)) return false;
    s.cursor = at;
    set_button(action);
    return post_mouse_for_hit_test(top, message, buttons(), at);
}

void InputActions::set_button(MouseAction action) {
    UserState& s = state();
    if (action == MouseAction::left_down) s.key_down[VK_LBUTTON] = true;
    if (action == MouseAction::left_up) s.key_down[VK_LBUTTON] = false;
}

WPARAM InputActions::buttons() { return state().key_down[VK_LBUTTON] ? MK_LBUTTON : 0; }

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
    kernel::notify(EventKind::input, "type \"" + text + "\" into " + describe_window(edit));
    return true;
}

bool InputActions::close(HWND hwnd) {
    HWND top = top_level_of(hwnd);
    if (!accepts_input(top)) return false;
    post_input(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    kernel::notify(EventKind::input, "close " + describe_window(top));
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
