// A scroll bar held by the mouse: line steps on the arrows and page steps
// on the track, repeated while the button is held (after a first delay, then
// faster), and the thumb dragged; WM_VSCROLL or WM_HSCROLL tell the owner.
#include <algorithm>

#include "user/nonclient.h"
#include "user/scrollbars.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

namespace look = gdi::look;

// The timer of a held scroll bar, on the window that holds it. The delays
// are the session's clock, so a held button repeats the same in every run.
constexpr UINT kRepeatTimer = 0xFFFE;
constexpr UINT kFirstDelay = 400;  // ms before the first repeat
constexpr UINT kRepeatDelay = 50;  // ms between the repeats after it

class HeldScrollBar {
public:
    HeldScrollBar(HWND hwnd, int bar) : hwnd_(hwnd), bar_(bar), vertical_(scroll_bar_vertical(hwnd, bar)) {
        Window* w = window(hwnd);
        if (bar == SB_CTL && w) {
            owner_ = w->parent ? w->parent : w->owner;
            control_ = hwnd;
        } else {
            owner_ = hwnd;
        }
    }

    void run(POINT start) {
        ScrollBarState* s = scroll_state(hwnd_, bar_);
        if (!s) return;
        look::ScrollBarLayout layout = layout_now();
        part_ = look::scroll_part_at(layout, vertical_, start);
        if (part_ == look::ScrollPart::none) return;
        last_ = start;
        SetCapture(hwnd_);
        s->pressed = int(part_);
        if (part_ == look::ScrollPart::thumb) {
            grab_ = along(start) - along_start(layout.thumb);
            s->thumb_track = along_start(layout.thumb) - bar_start();
            track_pos_ = s->pos;
        } else {
            s->pressed_shown = true;
            step();
            SetTimer(hwnd_, kRepeatTimer, kFirstDelay, nullptr);
        }
        redraw_scroll_bar(hwnd_, bar_);
        loop();
        KillTimer(hwnd_, kRepeatTimer);
        if (GetCapture() == hwnd_) ReleaseCapture();
        if ((s = scroll_state(hwnd_, bar_))) {
            s->pressed = 0;
            s->pressed_shown = false;
            s->thumb_track = -1;
        }
        if (part_ == look::ScrollPart::thumb) notify(SB_THUMBPOSITION, track_pos_);
        if (IsWindow(hwnd_)) redraw_scroll_bar(hwnd_, bar_);
        notify(SB_ENDSCROLL, 0);
    }

private:
    look::ScrollBarLayout layout_now() {
        ScrollBarState* s = scroll_state(hwnd_, bar_);
        look::ScrollBarLook l = scroll_look(*s, vertical_);
        l.thumb_at = -1;
        return look::scroll_bar_layout(scroll_bar_screen_rect(hwnd_, bar_), l);
    }
    int along(POINT p) const { return vertical_ ? p.y : p.x; }
    int along_start(const RECT& r) const { return vertical_ ? r.top : r.left; }
    int bar_start() {
        RECT r = scroll_bar_screen_rect(hwnd_, bar_);
        return vertical_ ? r.top : r.left;
    }

    void notify(UINT code, int pos) {
        if (!IsWindow(owner_)) return;
        SendMessage(owner_, vertical_ ? WM_VSCROLL : WM_HSCROLL, WPARAM(code), MAKELPARAM(WORD(INT16(pos)), control_));
    }

    // One line or page, when the mouse is still on the part held (a page
    // stops once the thumb has come to the mouse).
    void step() {
        switch (part_) {
        case look::ScrollPart::line_up: notify(SB_LINEUP, 0); break;
        case look::ScrollPart::line_down: notify(SB_LINEDOWN, 0); break;
        case look::ScrollPart::page_up: notify(SB_PAGEUP, 0); break;
        case look::ScrollPart::page_down: notify(SB_PAGEDOWN, 0); break;
        default: break;
        }
    }

    void mouse_at(POINT p) {
        ScrollBarState* s = scroll_state(hwnd_, bar_);
        if (!s) return;
        if (part_ == look::ScrollPart::thumb) {
            const int at = along(p) - grab_ - bar_start();
            look::ScrollBarLayout layout = layout_now();
            look::ScrollBarLook l = scroll_look(*s, vertical_);
            const int pos = look::scroll_pos_for_thumb(layout, l, at);
            const int shown = std::clamp(at + bar_start(), layout.thumb_min, layout.thumb_max) - bar_start();
            if (shown != s->thumb_track) {
                s->thumb_track = shown;
                redraw_scroll_bar(hwnd_, bar_);
            }
            if (pos != track_pos_) {
                track_pos_ = pos;
                notify(SB_THUMBTRACK, pos);
            }
            return;
        }
        const bool on = look::scroll_part_at(layout_now(), vertical_, p) == part_;
        if (on != s->pressed_shown) {
            s->pressed_shown = on;
            redraw_scroll_bar(hwnd_, bar_);
        }
    }

    void loop() {
        for (;;) {
            MSG msg;
            if (!GetMessage(&msg, 0, 0, 0)) {
                PostQuitMessage(INT16(msg.wParam));
                return;
            }
            if (!IsWindow(hwnd_) || GetCapture() != hwnd_) return;
            if (msg.message == WM_TIMER && msg.hwnd == hwnd_ && msg.wParam == kRepeatTimer) {
                ScrollBarState* s = scroll_state(hwnd_, bar_);
                if (s && s->pressed_shown && look::scroll_part_at(layout_now(), vertical_, last_) == part_) step();
                SetTimer(hwnd_, kRepeatTimer, kRepeatDelay, nullptr);
                continue;
            }
            switch (msg.message) {
            case WM_MOUSEMOVE:
                last_ = msg.pt;
                mouse_at(msg.pt);
                continue;
            case WM_LBUTTONUP:
                last_ = msg.pt;
                mouse_at(msg.pt);
                return;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_KEYDOWN:
            case WM_KEYUP:
            case WM_CHAR:
            case WM_SYSKEYDOWN:
            case WM_SYSKEYUP:
            case WM_SYSCHAR:
                continue;  // while the bar is held, keys go nowhere
            default:
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    }

    HWND hwnd_;
    int bar_;
    bool vertical_;
    HWND owner_ = 0;
    HWND control_ = 0;  // the scroll bar control, in the high word of lParam
    look::ScrollPart part_ = look::ScrollPart::none;
    int grab_ = 0;  // where on the thumb the mouse took it
    int track_pos_ = 0;
    POINT last_{};
};

}  // namespace

void track_scroll_bar(HWND hwnd, int bar, POINT start) {
    HeldScrollBar held(hwnd, bar);
    held.run(start);
}

}  // namespace win16::user
