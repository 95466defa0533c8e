// Scroll bars: a window's own (WS_VSCROLL, WS_HSCROLL, in its non-client
// area) and the scroll bar control's, their ranges and positions, where they
// are and how they are painted.
#include <algorithm>

#include "gdi/display.h"
#include "user/controls.h"
#include "user/nonclient.h"
#include "user/painting.h"
#include "user/scrollbars.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

namespace look = gdi::look;

// Anything other than SB_VERT yields WS_HSCROLL, so SB_CTL has to be sorted out before the call,
// as scroll_bar_screen_rect and SetScrollRange do.
DWORD style_bit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

bool is_scroll_bar_control(const Window& w) { return class_name_of(w) == "scrollbar"; }

RECT offset(RECT r, int dx, int dy) {
    OffsetRect(&r, INT16(dx), INT16(dy));
    return r;
}

// Draws straight to the client area without waiting for WM_PAINT, so a changed position or a
// dragged thumb shows at once. A window of another class has no SB_CTL state and is left alone.
void paint_control(HWND hwnd) {
    Window* w = window(hwnd);
    ScrollBarState* s = scroll_state(hwnd, SB_CTL);
    if (!w || !s || !visible_chain(*w)) return;
    HDC hdc = GetDC(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    look::paint_scroll_bar(hdc, rc, scroll_look(*s, scroll_bar_vertical(hwnd, SB_CTL)));
    ReleaseDC(hwnd, hdc);
}

// Shows or hides a window's own bars: the client area gives or takes the room.
void show_window_bars(HWND hwnd, DWORD bits, bool show) {
    Window* w = window(hwnd);
    if (!w) return;
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    // An unchanged style ends here, so repeated calls do not recompute the frame.
    if (style == w->style) return;
    // Measured while the old style still stands, since frame_changed is handed the client area
    // from before the change.
    RECT before = client_rect_screen(*w);
    w->style = style;
    frame_changed(hwnd, before);
}

}  // namespace

// The result is in screen coordinates, just outside the client area, and empty when the style
// lacks the bar. With a client area of (10,20)-(110,120), a side of 16, a frame and no horizontal
// bar, the vertical bar is (110,19)-(126,121).
RECT scroll_bar_rect(const Window& w, int bar) {
    DWORD bit = style_bit(bar);
    if (!(w.style & bit)) return RECT{0, 0, 0, 0};
    RECT c = client_rect_screen(w);
    // The bar's outline is shared with the frame's inner line around it.
    const int shared = frame_style_of_window(w).kind == look::FrameKind::none ? 0 : 1;
    const int side = GetSystemMetrics(SM_CXVSCROLL);
    if (bar == SB_VERT) {
        // With both bars present each stops at the client edge, which leaves the corner square
        // free; alone, a bar reaches on to the frame's line.
        int bottom = (w.style & WS_HSCROLL) ? c.bottom : c.bottom + shared;
        return RECT{c.right, INT16(c.top - shared), INT16(c.right + side), INT16(bottom)};
    }
    int right = (w.style & WS_VSCROLL) ? c.right : c.right + shared;
    return RECT{INT16(c.left - shared), c.bottom, INT16(right), INT16(c.bottom + side)};
}

// The pointer leads into the window's own data and lasts no longer than the window, so code that
// sends messages or runs a message loop fetches it again afterwards, as HeldScrollBar does.
ScrollBarState* scroll_state(HWND hwnd, int bar) {
    Window* w = window(hwnd);
    if (!w) return nullptr;
    switch (bar) {
    case SB_VERT: return &w->vscroll;
    case SB_HORZ: return &w->hscroll;
    case SB_CTL:
        if (!is_scroll_bar_control(*w)) return nullptr;
        // A control's state is made on first use, so a range can be set before the control has
        // handled any message. Data of another type gives null.
        if (!w->data) w->data = std::make_unique<ScrollBarData>();
        if (auto* d = dynamic_cast<ScrollBarData*>(w->data.get())) return &d->bar;
        return nullptr;
    default: return nullptr;
    }
}

bool scroll_bar_vertical(HWND hwnd, int bar) {
    if (bar != SB_CTL) return bar == SB_VERT;
    Window* w = window(hwnd);
    // A control's direction is in its style; a window that is gone counts as horizontal.
    return w && (w->style & SBS_VERT);
}

RECT scroll_bar_screen_rect(HWND hwnd, int bar) {
    Window* w = window(hwnd);
    if (!w) return RECT{0, 0, 0, 0};
    if (bar == SB_CTL) return client_rect_screen(*w);
    return scroll_bar_rect(*w, bar);
}

look::ScrollBarLook scroll_look(const ScrollBarState& s, bool vertical) {
    look::ScrollBarLook l;
    l.vertical = vertical;
    l.min = s.min;
    l.max = s.max;
    l.pos = s.pos;
    // This is the dragged thumb's distance from the start of the bar, or -1 once a drag has ended
    // and the thumb follows pos again.
    l.thumb_at = s.thumb_track;
    look::ScrollPart held = look::ScrollPart(s.pressed);
    // The thumb shows where it is dragged; the other parts show pressed
    // while the mouse stays on them.
    l.pressed = held == look::ScrollPart::thumb || !s.pressed_shown ? look::ScrollPart::none : held;
    return l;
}

void paint_scroll_bars_of(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w || !visible_chain(*w) || !(w->style & (WS_VSCROLL | WS_HSCROLL))) return;
    HDC hdc = open_window_dc(hwnd);
    // The window DC starts at the window's top left corner while the bar rectangles are on the
    // screen, so a bar at x 300 in a window at x 100 is drawn at 200.
    const int dx = -w->rect.left, dy = -w->rect.top;
    for (int bar : {SB_VERT, SB_HORZ}) {
        if (!(w->style & style_bit(bar))) continue;
        look::paint_scroll_bar(hdc, offset(scroll_bar_rect(*w, bar), dx, dy),
                               scroll_look(bar == SB_VERT ? w->vscroll : w->hscroll, bar == SB_VERT));
    }
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
        // The square where the two bars meet, inside the frame.
        RECT v = scroll_bar_rect(*w, SB_VERT), h = scroll_bar_rect(*w, SB_HORZ);
        const int shared = frame_style_of_window(*w).kind == look::FrameKind::none ? 0 : 1;
        // With the bars meeting at (110,120), a side of 16 and a frame, the square runs to
        // (125,135) and spares the frame's line at the right and bottom.
        RECT corner = offset(RECT{v.left, h.top, INT16(v.right - shared), INT16(h.bottom - shared)}, dx, dy);
        FillRect(hdc, &corner, gdi::system_colour_brush(COLOR_BTNFACE));
    }
    ReleaseDC(hwnd, hdc);
}

void redraw_scroll_bar(HWND hwnd, int bar) {
    if (bar == SB_CTL)
        paint_control(hwnd);
    else
        paint_scroll_bars_of(hwnd);
}

void set_scroll_bar(HWND hwnd, int bar, int min, int max, int pos, bool redraw) {
    ScrollBarState* s = scroll_state(hwnd, bar);
    if (!s) return;
    // A range may be given backwards, but std::clamp needs its bounds in order. For min 100, max 0
    // and pos 150 the position becomes 100, while the range is stored as given.
    int lo = std::min(min, max), hi = std::max(min, max);
    pos = std::clamp(pos, lo, hi);
    // Compared after clamping: a bar already at the end of 0 to 100 and asked for 130 is not
    // painted again.
    if (s->min == min && s->max == max && s->pos == pos) return;
    s->min = min;
    s->max = max;
    s->pos = pos;
    if (redraw) redraw_scroll_bar(hwnd, bar);
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

INT16 SetScrollPos(HWND hwnd, INT16 fnBar, INT16 nPos, BOOL fRedraw) {
    ScrollBarState* s = scroll_state(hwnd, fnBar);
    if (!s) return 0;
    // Read before the call below, which changes the same state. The owner gets no scroll message
    // from this.
    INT16 old = INT16(s->pos);
    set_scroll_bar(hwnd, fnBar, s->min, s->max, nPos, fRedraw != 0);
    return old;
}

INT16 GetScrollPos(HWND hwnd, INT16 fnBar) {
    ScrollBarState* s = scroll_state(hwnd, fnBar);
    return s ? INT16(s->pos) : 0;
}

void SetScrollRange(HWND hwnd, INT16 fnBar, INT16 nMin, INT16 nMax, BOOL fRedraw) {
    ScrollBarState* s = scroll_state(hwnd, fnBar);
    if (!s) return;
    // A window's bar with an empty range goes; given a range, it comes back.
    if (fnBar != SB_CTL) show_window_bars(hwnd, style_bit(fnBar), nMin != nMax);
    // The old position is clamped into the new range, so 80 becomes 50 under 0 to 50. The style is
    // settled first because painting skips a bar whose style bit is off.
    set_scroll_bar(hwnd, fnBar, nMin, nMax, s->pos, fRedraw != 0);
}

// Without such a bar both results are 0; a null pointer is skipped.
void GetScrollRange(HWND hwnd, INT16 fnBar, LPINT lpnMinPos, LPINT lpnMaxPos) {
    ScrollBarState* s = scroll_state(hwnd, fnBar);
    if (lpnMinPos) *lpnMinPos = s ? INT16(s->min) : 0;
    if (lpnMaxPos) *lpnMaxPos = s ? INT16(s->max) : 0;
}

// Hiding a window's bar changes only the style, so its range and position are still there when it
// returns. SB_BOTH changes both bits in one step, so the frame is recomputed once.
void ShowScrollBar(HWND hwnd, UINT fnBar, BOOL fShow) {
    switch (fnBar) {
    case SB_CTL: ShowWindow(hwnd, fShow ? SW_SHOW : SW_HIDE); break;
    case SB_VERT: show_window_bars(hwnd, WS_VSCROLL, fShow != 0); break;
    case SB_HORZ: show_window_bars(hwnd, WS_HSCROLL, fShow != 0); break;
    case SB_BOTH: show_window_bars(hwnd, WS_VSCROLL | WS_HSCROLL, fShow != 0); break;
    default: break;
    }
}

}  // extern "C"
