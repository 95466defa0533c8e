// The desktop and the frames of windows: borders, caption bar, system menu
// box, minimize and maximize boxes.
#include <algorithm>

#include "gdi/look_paint.h"

namespace win16::gdi::look {
namespace {

int frame_width(FrameKind kind) {
    switch (kind) {
    case FrameKind::none: return 0;
    case FrameKind::border: return kBorder;
    case FrameKind::dialog: return kDialogFrame;
    case FrameKind::thick: return kFrame;
    }
    return 0;
}

// A raised box of the caption with a black arrow, as the minimize and
// maximize boxes are.
void paint_caption_box(HDC hdc, const RECT& box) {
    fill(hdc, box, colour(COLOR_BTNFACE));
    bevel(hdc, box, 1, 2);
}

// A triangle of rows 1, 3, 5, 7 pixels wide (pointing up) or the reverse,
// centred on x, its first row at y.
void triangle(HDC hdc, int centre_x, int y, int rows, bool up) {
    for (int i = 0; i < rows; ++i) {
        const int half = up ? i : rows - 1 - i;
        hline(hdc, centre_x - half, centre_x + half + 1, y + i, colour(COLOR_BTNTEXT));
    }
}

void paint_system_menu(HDC hdc, const RECT& box, bool dialog) {
    fill(hdc, box, colour(COLOR_BTNFACE));
    // A bar like a space bar: white, outlined in black, with a shadow.
    const int width = dialog ? 9 : 13;
    const int left = box.left + (kCaptionButton - width - 1) / 2;
    const int top = box.top + (kCaptionBar - 5) / 2;
    const RECT bar = rect(left, top, left + width, top + 4);
    fill(hdc, bar, colour(COLOR_WINDOW));
    frame(hdc, bar, colour(COLOR_WINDOWFRAME));
    hline(hdc, left + 1, left + width + 1, top + 4, colour(COLOR_BTNSHADOW));
    vline(hdc, left + width, top + 1, top + 5, colour(COLOR_BTNSHADOW));
}

// Short lines across a thick frame, where dragging it sizes the window from
// a corner.
void paint_corner_marks(HDC hdc, const RECT& w) {
    const int reach = kFrame + kCaptionBar;
    const COLORREF c = colour(COLOR_WINDOWFRAME);
    for (int x : {w.left + reach, w.right - 1 - reach}) {
        vline(hdc, x, w.top, w.top + kFrame, c);
        vline(hdc, x, w.bottom - kFrame, w.bottom, c);
    }
    for (int y : {w.top + reach, w.bottom - 1 - reach}) {
        hline(hdc, w.left, w.left + kFrame, y, c);
        hline(hdc, w.right - kFrame, w.right, y, c);
    }
}

}  // namespace

void paint_desktop(HDC hdc, const RECT& area) { fill(hdc, area, colour(COLOR_BACKGROUND)); }

RECT frame_insets(const FrameStyle& style) {
    const int f = frame_width(style.kind);
    return rect(f, f + (style.caption ? kCaption : 0), f, f);
}

FrameLayout frame_layout(const RECT& w, const FrameStyle& style) {
    FrameLayout layout;
    const RECT in = frame_insets(style);
    layout.client = rect(w.left + in.left, w.top + in.top, w.right - in.right, w.bottom - in.bottom);
    if (!style.caption) return layout;
    const int f = frame_width(style.kind);
    const int top = w.top + f, bottom = top + kCaptionBar;
    int left = w.left + f, right = w.right - f;
    layout.caption = rect(left, top, right, bottom);
    // Each box has a black line on its inner side.
    if (style.system_menu) {
        layout.system_menu = rect(left, top, left + kCaptionButton, bottom);
        left += kCaptionButton + 1;
    }
    if (style.maximize_box) {
        layout.maximize = rect(right - kCaptionButton, top, right, bottom);
        right -= kCaptionButton + 1;
    }
    if (style.minimize_box) {
        layout.minimize = rect(right - kCaptionButton, top, right, bottom);
        right -= kCaptionButton + 1;
    }
    layout.title = rect(left, top, right, bottom);
    return layout;
}

void paint_frame(HDC hdc, const RECT& w, const FrameStyle& style, const char* title) {
    SavedDc saved(hdc);
    const int f = frame_width(style.kind);
    const COLORREF black = colour(COLOR_WINDOWFRAME);
    if (f > 0) frame(hdc, w, black);
    if (f > 1) {
        // The band between the outer and the inner line.
        const COLORREF band = style.kind == FrameKind::dialog
                                  ? colour(style.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)
                                  : colour(style.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        for (int i = 1; i < f - 1; ++i) frame(hdc, inset(w, i), band);
        frame(hdc, inset(w, f - 1), black);
        if (style.kind == FrameKind::thick) paint_corner_marks(hdc, w);
    }
    if (!style.caption) return;

    const FrameLayout layout = frame_layout(w, style);
    const RECT& bar = layout.caption;
    hline(hdc, bar.left, bar.right, bar.bottom, black);
    fill(hdc, bar, colour(style.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    if (style.system_menu) {
        paint_system_menu(hdc, layout.system_menu, style.kind == FrameKind::dialog);
        vline(hdc, layout.system_menu.right, bar.top, bar.bottom, black);
    }
    if (style.maximize_box) {
        const RECT& box = layout.maximize;
        paint_caption_box(hdc, box);
        vline(hdc, box.left - 1, bar.top, bar.bottom, black);
        const int cx = box.left + (kCaptionButton - 2) / 2;
        if (style.maximized) {
            triangle(hdc, cx, box.top + 3, 4, true);
            triangle(hdc, cx, box.top + 9, 4, false);
        } else {
            triangle(hdc, cx, box.top + 6, 4, true);
        }
    }
    if (style.minimize_box) {
        const RECT& box = layout.minimize;
        paint_caption_box(hdc, box);
        vline(hdc, box.left - 1, bar.top, bar.bottom, black);
        triangle(hdc, box.left + (kCaptionButton - 2) / 2, box.top + 6, 4, false);
    }
    if (title && *title) {
        prepare_text(hdc, GetStockObject(SYSTEM_FONT),
                     colour(style.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT box = layout.title;
        DrawText(hdc, title, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    }
}

void invert_system_box(HDC hdc, const RECT& box) { InvertRect(hdc, &box); }

void invert_drag_frame(HDC hdc, const RECT& r, int thickness) {
    SavedDc saved(hdc);
    const int t = std::max(1, std::min({thickness, (r.right - r.left) / 2, (r.bottom - r.top) / 2}));
    // The band row by row; in each row the pixels whose x + y is even.
    auto invert_run = [hdc](int x1, int x2, int y) {
        for (int x = x1 + ((x1 + y) & 1); x < x2; x += 2) PatBlt(hdc, INT16(x), INT16(y), 1, 1, DSTINVERT);
    };
    for (int y = r.top; y < r.bottom; ++y) {
        if (y < r.top + t || y >= r.bottom - t) {
            invert_run(r.left, r.right, y);
        } else {
            invert_run(r.left, r.left + t, y);
            invert_run(r.right - t, r.right, y);
        }
    }
}

}  // namespace win16::gdi::look
