// Lines, rectangles, pixels, and the pattern fills of PatBlt, FillRect,
// FrameRect, InvertRect and DrawFocusRect.
#include <algorithm>
#include <cstdlib>

#include "gdi/target.h"

using namespace win16::gdi;

namespace {

// FillRect and FrameRect take a system colour index plus one in place of a
// brush, as a window class's background does.
std::optional<Brush> fill_brush(HBRUSH hbr) {
    if (hbr >= 1 && hbr <= kSystemColourCount) return Brush{state().system_colours[size_t(hbr - 1)], false};
    if (const Brush* b = object<Brush>(hbr)) return *b;
    return std::nullopt;
}

// A Win16 rectangle is empty unless right is past left and bottom past top.
std::optional<Box> device_rect(const Target& t, const RECT* r) {
    if (!r || r->right <= r->left || r->bottom <= r->top) return std::nullopt;
    return t.device_box(r->left, r->top, r->right, r->bottom);
}

// A band of `width` pixels along the line from (x1, y1) to (x2, y2), both
// device points, the end excluded.
void draw_line(const Target& t, int x1, int y1, int x2, int y2, const Pen& pen) {
    if (pen.style == PS_NULL) return;
    const Pixel colour = pixel_of(pen.colour);
    const int w = pen.width;
    const int before = (w - 1) / 2;
    auto stamp = [&](int x, int y) {
        if (w == 1)
            plot(t.surface, t.clip(), x, y, colour);
        else
            fill(t.surface, t.clip(), Box{x - before, y - before, x - before + w, y - before + w}, colour);
    };
    if (y1 == y2 && w == 1) {
        const Box b = x1 < x2 ? Box{x1, y1, x2, y1 + 1} : Box{x2 + 1, y1, x1 + 1, y1 + 1};
        fill(t.surface, t.clip(), b, colour);
        return;
    }
    if (x1 == x2 && w == 1) {
        const Box b = y1 < y2 ? Box{x1, y1, x1 + 1, y2} : Box{x1, y2 + 1, x1 + 1, y1 + 1};
        fill(t.surface, t.clip(), b, colour);
        return;
    }
    // Bresenham's walk, which stops before the last point as Windows does.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        stamp(x, y);
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

}  // namespace

extern "C" {

DWORD MoveTo(HDC hdc, INT16 x, INT16 y) {
    DeviceContext* dc = device_context(hdc);
    if (!dc) return 0;
    const DWORD previous = DWORD(MAKELONG(dc->state.x, dc->state.y));
    dc->state.x = x;
    dc->state.y = y;
    return previous;
}

DWORD GetCurrentPosition(HDC hdc) {
    DeviceContext* dc = device_context(hdc);
    return dc ? DWORD(MAKELONG(dc->state.x, dc->state.y)) : 0;
}

BOOL LineTo(HDC hdc, INT16 x, INT16 y) {
    auto t = target_of(hdc);
    if (!t) return FALSE;
    DcState& s = t->dc->state;
    draw_line(*t, s.x + t->origin_x, s.y + t->origin_y, x + t->origin_x, y + t->origin_y, selected_pen(*t));
    s.x = x;
    s.y = y;
    return TRUE;
}

BOOL Rectangle(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom) {
    auto t = target_of(hdc);
    if (!t) return FALSE;
    const Box box = t->device_box(left, top, right, bottom);
    if (box.empty()) return TRUE;
    const Pen& pen = selected_pen(*t);
    const Brush& brush = selected_brush(*t);
    if (pen.style == PS_NULL) {
        // Without an outline the inside reaches one pixel less far right and
        // down, as in Windows.
        if (!brush.hollow)
            fill(t->surface, t->clip(), Box{box.left, box.top, box.right - 1, box.bottom - 1}, pixel_of(brush.colour));
        return TRUE;
    }
    if (!brush.hollow)
        fill(t->surface, t->clip(), Box{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, pixel_of(brush.colour));
    // The outline: bands of the pen's width centred on the edges, or inside
    // them for PS_INSIDEFRAME.
    const int w = std::min(pen.width, std::max(box.width(), box.height()));
    const int out = pen.style == PS_INSIDEFRAME ? 0 : (w - 1) / 2;
    const Box outer{box.left - out, box.top - out, box.right + out, box.bottom + out};
    const Pixel colour = pixel_of(pen.colour);
    fill(t->surface, t->clip(), Box{outer.left, outer.top, outer.right, outer.top + w}, colour);
    fill(t->surface, t->clip(), Box{outer.left, outer.bottom - w, outer.right, outer.bottom}, colour);
    fill(t->surface, t->clip(), Box{outer.left, outer.top, outer.left + w, outer.bottom}, colour);
    fill(t->surface, t->clip(), Box{outer.right - w, outer.top, outer.right, outer.bottom}, colour);
    return TRUE;
}

COLORREF SetPixel(HDC hdc, INT16 x, INT16 y, COLORREF crColor) {
    auto t = target_of(hdc);
    if (!t) return CLR_INVALID;
    const int dx = x + t->origin_x, dy = y + t->origin_y;
    if (!t->clip().contains(dx, dy)) return CLR_INVALID;
    const Pixel p = t->surface.fit(pixel_of(crColor));
    t->surface.row(dy)[dx] = p;
    return colorref_of(p);
}

COLORREF GetPixel(HDC hdc, INT16 x, INT16 y) {
    auto t = target_of(hdc);
    if (!t) return CLR_INVALID;
    const int dx = x + t->origin_x, dy = y + t->origin_y;
    if (!t->clip().contains(dx, dy)) return CLR_INVALID;
    return colorref_of(t->surface.row(dy)[dx]);
}

BOOL PatBlt(HDC hdc, INT16 x, INT16 y, INT16 nWidth, INT16 nHeight, DWORD dwRop) {
    auto t = target_of(hdc);
    if (!t) return FALSE;
    const Rop3 rop = rop3_of(dwRop);
    if (rop.uses_source()) return FALSE;
    // The rectangle between (x, y) and (x + width, y + height), whatever the
    // signs: its top left corner is inside, its bottom right one outside.
    const Box box = t->device_box(x, y, x + nWidth, y + nHeight);
    const Brush& brush = selected_brush(*t);
    if (rop.uses_pattern() && brush.hollow) return TRUE;
    pattern_fill(t->surface, t->clip(), box, rop, pixel_of(brush.colour));
    return TRUE;
}

INT16 FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
    auto t = target_of(hdc);
    const auto brush = fill_brush(hbr);
    if (!t || !brush) return FALSE;
    const auto box = device_rect(*t, lprc);
    if (box && !brush->hollow) fill(t->surface, t->clip(), *box, pixel_of(brush->colour));
    return TRUE;
}

INT16 FrameRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
    auto t = target_of(hdc);
    const auto brush = fill_brush(hbr);
    if (!t || !brush) return FALSE;
    const auto box = device_rect(*t, lprc);
    if (!box || brush->hollow) return TRUE;
    const Box b = *box;
    const Pixel colour = pixel_of(brush->colour);
    fill(t->surface, t->clip(), Box{b.left, b.top, b.right, b.top + 1}, colour);
    fill(t->surface, t->clip(), Box{b.left, b.bottom - 1, b.right, b.bottom}, colour);
    fill(t->surface, t->clip(), Box{b.left, b.top, b.left + 1, b.bottom}, colour);
    fill(t->surface, t->clip(), Box{b.right - 1, b.top, b.right, b.bottom}, colour);
    return TRUE;
}

void InvertRect(HDC hdc, const RECT* lprc) {
    auto t = target_of(hdc);
    if (!t) return;
    if (const auto box = device_rect(*t, lprc)) invert(t->surface, t->clip(), *box);
}

void DrawFocusRect(HDC hdc, const RECT* lprc) {
    auto t = target_of(hdc);
    if (!t) return;
    const auto box = device_rect(*t, lprc);
    if (!box) return;
    const Box b = *box;
    // Every other pixel of the frame, on a checkerboard fixed to the device
    // so that frames drawn next to each other line up.
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0 && t->clip().contains(x, y)) t->surface.row(y)[x] = inverted(t->surface.row(y)[x]);
    };
    for (int x = b.left; x < b.right; ++x) {
        dot(x, b.top);
        if (b.bottom - 1 > b.top) dot(x, b.bottom - 1);
    }
    for (int y = b.top + 1; y < b.bottom - 1; ++y) {
        dot(b.left, y);
        if (b.right - 1 > b.left) dot(b.right - 1, y);
    }
}

}  // extern "C"
