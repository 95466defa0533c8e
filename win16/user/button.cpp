// The button class: push buttons, check boxes, radio buttons, group boxes.
#include "gdi/look.h"
#include "user/controls.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

bool is_check_kind(UINT type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

bool is_push_kind(UINT type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON; }

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// A mouse message's point (client coordinates, which may be negative) lies
// on the button.
bool over(HWND hwnd, LPARAM lparam) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int x = INT16(LOWORD(lparam)), y = INT16(HIWORD(lparam));
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

// An automatic radio button checks itself and clears the others of its group.
void check_in_group(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w || !w->parent) return;
    Window* parent = window(w->parent);
    auto& list = parent->children;
    auto me = std::find(list.begin(), list.end(), hwnd);
    if (me == list.end()) return;
    auto start = me;
    while (start != list.begin() && !(window(*start)->style & WS_GROUP)) --start;
    auto end = me + 1;
    while (end != list.end() && !(window(*end)->style & WS_GROUP)) ++end;
    for (auto it = start; it != end; ++it) {
        Window* other = window(*it);
        if (other && *it != hwnd && class_name_of(*other) == "button" && button_type(*other) == BS_AUTORADIOBUTTON)
            SendMessage(*it, BM_SETCHECK, 0, 0);
    }
    SendMessage(hwnd, BM_SETCHECK, 1, 0);
}

void paint(HWND hwnd, Window& w, const ButtonData& d) {
    namespace look = gdi::look;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Only a control disabled itself shows grey: the controls of a dialog
    // disabled behind a modal box keep their look, as in Windows 3.1.
    bool enabled = !(w.style & WS_DISABLED);
    UINT type = button_type(w);
    const char* text = w.text.c_str();
    if (type == BS_GROUPBOX) {
        look::paint_group_box(hdc, rc, text, w.font, enabled);
    } else if (is_check_kind(type)) {
        look::CheckState c;
        c.check = d.check == 2 ? look::Check::indeterminate : d.check ? look::Check::checked : look::Check::unchecked;
        c.pressed = d.pressed;
        c.focused = d.focused;
        c.enabled = enabled;
        c.text_left = (w.style & BS_LEFTTEXT) != 0;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            look::paint_radio_button(hdc, rc, text, w.font, c);
        else
            look::paint_check_box(hdc, rc, text, w.font, c);
    } else if (type != BS_OWNERDRAW) {
        look::PushButtonState p;
        p.pressed = d.pressed;
        p.is_default = type == BS_DEFPUSHBUTTON;
        p.focused = d.focused;
        p.enabled = enabled;
        look::paint_push_button(hdc, rc, text, w.font, p);
    }
    EndPaint(hwnd, &ps);
}

void clicked(HWND hwnd) {
    Window* w = window(hwnd);
    ButtonData* d = button_data(hwnd);
    if (!w || !d) return;
    switch (button_type(*w)) {
    case BS_AUTOCHECKBOX: SendMessage(hwnd, BM_SETCHECK, d->check ? 0 : 1, 0); break;
    case BS_AUTO3STATE: SendMessage(hwnd, BM_SETCHECK, (d->check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON: check_in_group(hwnd); break;
    default: break;
    }
    notify_parent(hwnd, BN_CLICKED);
}

}  // namespace

UINT button_type(const Window& w) { return UINT(w.style & 0x0F); }

ButtonData* button_data(HWND hwnd) {
    Window* w = window(hwnd);
    return w ? dynamic_cast<ButtonData*>(w->data.get()) : nullptr;
}

void notify_parent(HWND control, WORD code) {
    Window* w = window(control);
    if (!w || !w->parent) return;
    SendMessage(w->parent, WM_COMMAND, w->id, MAKELPARAM(control, code));
}

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Window* w = window(hwnd);
    if (!w) return 0;
    if (!w->data) w->data = std::make_unique<ButtonData>();
    ButtonData& d = *static_cast<ButtonData*>(w->data.get());
    UINT type = button_type(*w);
    switch (msg) {
    case WM_NCHITTEST:
        // A group box takes no clicks: the controls inside it get them.
        if (type == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(hwnd, msg, wparam, lparam);
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (is_push_kind(type)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case BM_GETCHECK:
        return is_check_kind(type) ? d.check : 0;
    case BM_SETCHECK:
        if (is_check_kind(type) && d.check != wparam) {
            d.check = wparam > 2 ? 1 : wparam;
            if (type != BS_3STATE && type != BS_AUTO3STATE && d.check > 1) d.check = 1;
            redraw(hwnd);
        }
        return 0;
    case BM_GETSTATE:
        return (is_check_kind(type) ? d.check : 0) | (d.pressed ? 4 : 0) | (d.focused ? 8 : 0);
    case BM_SETSTATE:
        if (d.pressed != (wparam != 0)) {
            d.pressed = wparam != 0;
            redraw(hwnd);
        }
        return 0;
    case BM_SETSTYLE:
        w->style = (w->style & ~DWORD(0x0F)) | (wparam & 0x0F);
        if (LOWORD(lparam)) redraw(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX) return 0;
        SetFocus(hwnd);
        SetCapture(hwnd);
        d.tracking = true;
        SendMessage(hwnd, BM_SETSTATE, 1, 0);
        return 0;
    case WM_MOUSEMOVE:
        // Held down, the button shows pressed while the mouse is over it.
        if (d.tracking) SendMessage(hwnd, BM_SETSTATE, over(hwnd, lparam) ? 1 : 0, 0);
        return 0;
    case WM_LBUTTONUP:
        if (!d.tracking) return 0;
        d.tracking = false;
        ReleaseCapture();
        SendMessage(hwnd, BM_SETSTATE, 0, 0);
        // Let go away from the button, the press is withdrawn.
        if (over(hwnd, lparam)) clicked(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_SPACE && type != BS_GROUPBOX) SendMessage(hwnd, BM_SETSTATE, 1, 0);
        return 0;
    case WM_KEYUP:
        if (wparam == VK_SPACE && d.pressed) {
            SendMessage(hwnd, BM_SETSTATE, 0, 0);
            clicked(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
        d.focused = true;
        redraw(hwnd);
        return 0;
    case WM_KILLFOCUS:
        d.focused = false;
        if (d.pressed) SendMessage(hwnd, BM_SETSTATE, 0, 0);
        redraw(hwnd);
        return 0;
    case WM_ENABLE:
        redraw(hwnd);
        return 0;
    case WM_PAINT:
        paint(hwnd, *w, d);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint covers it all
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, msg, wparam, lparam);
        redraw(hwnd);
        return r;
    }
    default:
        return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace win16::user
