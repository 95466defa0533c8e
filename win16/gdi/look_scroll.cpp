// Scroll bars: the arrow boxes, the track and the square thumb of Windows
// 3.1, in either direction.
#include <algorithm>

#include "gdi/look_paint.h"

namespace win16::gdi::look {
namespace {

// A rectangle from its extent along the bar and across it.
RECT along(bool vertical, int a0, int a1, int c0, int c1) {
    return vertical ? rect(c0, a0, c1, a1) : rect(a0, c0, a1, c1);
}
int start_of(const RECT& r, bool vertical) { return vertical ? r.top : r.left; }
int end_of(const RECT& r, bool vertical) { return vertical ? r.bottom : r.right; }
int across0(const RECT& r, bool vertical) { return vertical ? r.left : r.top; }
int across1(const RECT& r, bool vertical) { return vertical ? r.right : r.bottom; }

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The arrow of a scroll bar box: a triangle on a stem, pointing out of the
// bar (up or left for the first box).
void paint_arrow(HDC hdc, const RECT& box, bool vertical, bool first, int shift) {
    const COLORREF ink = colour(COLOR_BTNTEXT);
    const int cx = (box.left + box.right) / 2 + shift, cy = (box.top + box.bottom) / 2 + shift;
    constexpr int kHead = 4, kStem = 3;
    for (int i = 0; i < kHead + kStem; ++i) {
        const int half = i < kHead ? i : 1;
        const int row = first ? i : -i;  // from the tip inwards
        if (vertical) {
            const int y = cy - 3 * (first ? 1 : -1) + row;
            hline(hdc, cx - half, cx + half + 1, y, ink);
        } else {
            const int x = cx - 3 * (first ? 1 : -1) + row;
            vline(hdc, x, cy - half, cy + half + 1, ink);
        }
    }
}

// A raised box: black outline, light above and left, shadow below and right.
void paint_raised(HDC hdc, const RECT& box) {
    frame(hdc, box, colour(COLOR_WINDOWFRAME));
    const RECT face = inset(box, 1);
    if (empty(face)) return;
    fill(hdc, face, colour(COLOR_BTNFACE));
    bevel(hdc, face, 1, 2);
}

void paint_pushed(HDC hdc, const RECT& box) {
    frame(hdc, box, colour(COLOR_WINDOWFRAME));
    const RECT face = inset(box, 1);
    if (empty(face)) return;
    fill(hdc, face, colour(COLOR_BTNFACE));
    hline(hdc, face.left, face.right, face.top, colour(COLOR_BTNSHADOW));
    vline(hdc, face.left, face.top, face.bottom, colour(COLOR_BTNSHADOW));
}

}  // namespace

ScrollBarLayout scroll_bar_layout(const RECT& bar, const ScrollBarLook& look) {
    const bool v = look.vertical;
    const int a0 = start_of(bar, v), a1 = end_of(bar, v);
    const int c0 = across0(bar, v), c1 = across1(bar, v);
    const int length = std::max(0, a1 - a0), width = std::max(0, c1 - c0);
    const int arrow = std::min(width, length / 2);
    ScrollBarLayout out;
    out.line_up = along(v, a0, a0 + arrow, c0, c1);
    out.line_down = along(v, a1 - arrow, a1, c0, c1);
    out.track = along(v, a0 + arrow, a1 - arrow, c0, c1);
    // The thumb shares the arrows' outlines at either end of its travel.
    out.thumb_min = a0 + arrow - 1;
    out.thumb_max = a1 - arrow + 1 - width;
    if (look.max <= look.min || out.thumb_max < out.thumb_min || arrow < width) return out;
    int start;
    if (look.thumb_at >= 0) {
        start = std::clamp(a0 + look.thumb_at, out.thumb_min, out.thumb_max);
    } else {
        const long range = long(look.max) - look.min;
        const long at = std::clamp<long>(long(look.pos) - look.min, 0, range);
        start = out.thumb_min + int(at * (out.thumb_max - out.thumb_min) / range);
    }
    out.thumb = along(v, start, start + width, c0, c1);
    return out;
}

ScrollPart scroll_part_at(const ScrollBarLayout& layout, bool vertical, POINT pt) {
    auto in = [&pt](const RECT& r) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; };
    if (in(layout.line_up)) return ScrollPart::line_up;
    if (in(layout.line_down)) return ScrollPart::line_down;
    if (!in(layout.track) && !in(layout.thumb)) return ScrollPart::none;
    if (empty(layout.thumb)) return ScrollPart::none;
    const int c = vertical ? pt.y : pt.x;
    if (c < start_of(layout.thumb, vertical)) return ScrollPart::page_up;
    if (c >= end_of(layout.thumb, vertical)) return ScrollPart::page_down;
    return ScrollPart::thumb;
}

int scroll_pos_for_thumb(const ScrollBarLayout& layout, const ScrollBarLook& look, int thumb_at) {
    const int travel = layout.thumb_max - layout.thumb_min;
    if (travel <= 0 || look.max <= look.min) return look.min;
    const int a0 = start_of(layout.line_up, look.vertical);
    const long from = std::clamp(a0 + thumb_at, layout.thumb_min, layout.thumb_max) - layout.thumb_min;
    const long range = long(look.max) - look.min;
    return look.min + int((from * range + travel / 2) / travel);
}

void paint_scroll_bar(HDC hdc, const RECT& bar, const ScrollBarLook& look) {
    SavedDc saved(hdc);
    const bool v = look.vertical;
    const ScrollBarLayout layout = scroll_bar_layout(bar, look);
    const COLORREF black = colour(COLOR_WINDOWFRAME);
    if (!empty(layout.track)) {
        fill(hdc, layout.track, colour(COLOR_SCROLLBAR));
        // The outline along the track, on both sides.
        const RECT& t = layout.track;
        if (v) {
            vline(hdc, t.left, t.top, t.bottom, black);
            vline(hdc, t.right - 1, t.top, t.bottom, black);
        } else {
            hline(hdc, t.left, t.right, t.top, black);
            hline(hdc, t.left, t.right, t.bottom - 1, black);
        }
    }
    for (bool first : {true, false}) {
        const RECT& box = first ? layout.line_up : layout.line_down;
        if (empty(box)) continue;
        const bool pressed = look.pressed == (first ? ScrollPart::line_up : ScrollPart::line_down);
        if (pressed)
            paint_pushed(hdc, box);
        else
            paint_raised(hdc, box);
        paint_arrow(hdc, box, v, first, pressed ? 1 : 0);
    }
    if (empty(layout.thumb)) return;
    // The page held down shows inverted, from the thumb to the arrow.
    const int c0 = across0(layout.track, v) + 1, c1 = across1(layout.track, v) - 1;
    if (look.pressed == ScrollPart::page_up) {
        RECT page = along(v, end_of(layout.line_up, v), start_of(layout.thumb, v), c0, c1);
        if (!empty(page)) InvertRect(hdc, &page);
    } else if (look.pressed == ScrollPart::page_down) {
        RECT page = along(v, end_of(layout.thumb, v), start_of(layout.line_down, v), c0, c1);
        if (!empty(page)) InvertRect(hdc, &page);
    }
    paint_raised(hdc, layout.thumb);
}

}  // namespace win16::gdi::look
