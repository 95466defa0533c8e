// Where the mouse is: the parts of a window's non-client area, DefWindowProc's
// answer to WM_NCHITTEST, and the routing of mouse input to the window under
// it, asking each window on the way what the point is to it.
#include <algorithm>

#include "user/double_click.h"
#include "user/iconic.h"
#include "user/nonclient.h"
#include "user/scrollbars.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

namespace look = gdi::look;

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

look::FrameLayout layout_of(const Window& w) { return look::frame_layout(w.rect, frame_style_of_window(w)); }

// A window's answer to WM_NCHITTEST.
int hit_code(HWND hwnd, POINT p) { return int(INT16(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)))); }

struct Hit {
    HWND hwnd = 0;
    int code = HTNOWHERE;
};

// Among the children of `parent` under the point, topmost first, the first
// that does not answer HTTRANSPARENT; in its client area, its own children
// are asked in turn. A disabled child keeps the input from reaching it and
// what is beneath it: its parent has it.
Hit child_hit(HWND parent, POINT p) {
    Window* pw = window(parent);
    if (!pw) return {};
    std::vector<HWND> children = pw->children;
    for (HWND c : children) {
        Window* cw = window(c);
        if (!cw || !(cw->style & WS_VISIBLE) || !inside(cw->rect, p)) continue;
        if (cw->style & WS_DISABLED) return {parent, HTCLIENT};
        int code = hit_code(c, p);
        if (code == HTTRANSPARENT) continue;
        if (code == HTCLIENT && window(c)) {
            Hit deeper = child_hit(c, p);
            if (deeper.hwnd) return deeper;
        }
        return {c, code};
    }
    return {};
}

std::string area_name(int code) {
    switch (code) {
    case HTCAPTION: return "the caption";
    case HTSYSMENU: return "the system menu box";
    case HTMENU: return "the menu bar";
    case HTVSCROLL: return "the vertical scroll bar";
    case HTHSCROLL: return "the horizontal scroll bar";
    case HTMINBUTTON: return "the minimize box";
    case HTMAXBUTTON: return "the maximize box";
    default: return "the frame";
    }
}

}  // namespace

bool has_menu_bar(const Window& w) { return !w.parent && w.menu && menu(w.menu); }

RECT caption_rect(const Window& w) { return layout_of(w).caption; }
// An icon's system menu opens on the whole icon.
RECT system_box_rect(const Window& w) { return is_child_icon(w) ? w.rect : layout_of(w).system_menu; }

RECT menu_bar_rect(const Window& w) {
    if (!has_menu_bar(w)) return RECT{0, 0, 0, 0};
    RECT in = look::frame_insets(frame_style_of_window(w));
    int top = w.rect.top + in.top;
    return RECT{INT16(w.rect.left + in.left), INT16(top), INT16(w.rect.right - in.right), INT16(top + look::kMenuBar)};
}

LRESULT default_hit_test(const Window& w, POINT p) {
    if (!inside(w.rect, p)) return HTNOWHERE;
    if (is_child_icon(w)) return HTCAPTION;  // an icon is moved by any part of it
    if (inside(client_rect_screen(w), p)) return HTCLIENT;
    look::FrameStyle style = frame_style_of_window(w);
    if (style.caption) {
        look::FrameLayout l = look::frame_layout(w.rect, style);
        if (inside(l.system_menu, p)) return HTSYSMENU;
        if (inside(l.minimize, p)) return HTMINBUTTON;
        if (inside(l.maximize, p)) return HTMAXBUTTON;
        if (inside(l.caption, p)) return HTCAPTION;
    }
    if (inside(menu_bar_rect(w), p)) return HTMENU;
    if (inside(scroll_bar_rect(w, SB_VERT), p)) return HTVSCROLL;
    if (inside(scroll_bar_rect(w, SB_HORZ), p)) return HTHSCROLL;
    return HTBORDER;
}

bool route_mouse(MSG& msg, uint64_t input_time) {
    UserState& s = state();
    const POINT p = msg.pt;
    Hit hit;
    const bool captured = window(s.capture) != nullptr;
    if (captured) {
        // Captured since the input came: the window that has the mouse takes it.
        hit = {s.capture, HTCLIENT};
    } else {
        HWND top = msg.hwnd;
        Window* tw = window(top);
        if (!tw || !visible_chain(*tw)) return false;
        int code = hit_code(top, p);
        if (!window(top)) return false;
        hit = {top, code};
        if (code == HTCLIENT)
            if (Hit deeper = child_hit(top, p); deeper.hwnd) hit = deeper;
    }
    Window* w = window(hit.hwnd);
    if (!w || hit.code == HTTRANSPARENT || hit.code == HTERROR) return false;
    const bool client = hit.code == HTCLIENT;
    const bool press = msg.message == WM_LBUTTONDOWN;
    if (client) {
        RECT c = client_rect_screen(*w);
        msg.lParam = MAKELPARAM(WORD(INT16(p.x - c.left)), WORD(INT16(p.y - c.top)));
    } else {
        msg.message = msg.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = WPARAM(hit.code);
        msg.lParam = MAKELPARAM(WORD(p.x), WORD(p.y));
    }
    if (press) msg.message = press_message(hit.hwnd, hit.code, p, input_time, captured);
    msg.hwnd = hit.hwnd;
    // Moves are too many to tell.
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE) {
        std::string where = client ? describe_window(hit.hwnd) : area_name(hit.code) + " of " + describe_window(hit.hwnd);
        kernel::notify(EventKind::input, mouse_words(msg.message) + " at " + std::to_string(p.x) + "," +
                                             std::to_string(p.y) + " on " + where);
    }
    return true;
}

}  // namespace win16::user
