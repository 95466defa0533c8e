#include "gdi/look_paint.h"

#include "gdi/display.h"

namespace win16::gdi::look {

COLORREF colour(int system_colour) { return GetSysColor(INT16(system_colour)); }

COLORREF background_or_window(COLORREF background) {
    return background == CLR_INVALID ? colour(COLOR_WINDOW) : background;
}

void fill(HDC hdc, const RECT& r, COLORREF c) {
    const HBRUSH brush = CreateSolidBrush(c);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

void frame(HDC hdc, const RECT& r, COLORREF c) {
    const HBRUSH brush = CreateSolidBrush(c);
    FrameRect(hdc, &r, brush);
    DeleteObject(brush);
}

void hline(HDC hdc, int x1, int x2, int y, COLORREF c) { fill(hdc, rect(x1, y, x2, y + 1), c); }
void vline(HDC hdc, int x, int y1, int y2, COLORREF c) { fill(hdc, rect(x, y1, x + 1, y2), c); }

void bevel(HDC hdc, const RECT& r, int light_lines, int shadow_lines) {
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    for (int i = 0; i < light_lines; ++i) {
        hline(hdc, l, rt - i, t + i, colour(COLOR_BTNHIGHLIGHT));
        vline(hdc, l + i, t, b - i, colour(COLOR_BTNHIGHLIGHT));
    }
    for (int i = 0; i < shadow_lines; ++i) {
        hline(hdc, l + 1 + i, rt, b - 1 - i, colour(COLOR_BTNSHADOW));
        vline(hdc, rt - 1 - i, t + 1 + i, b, colour(COLOR_BTNSHADOW));
    }
}

void prepare_text(HDC hdc, HFONT font, COLORREF text_colour) {
    TEXTMETRIC tm;
    SelectObject(hdc, font_metrics(font, &tm) ? font : GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, text_colour);
}

SIZE label_size(HDC hdc, const char* text) {
    RECT r{0, 0, 0, 0};
    DrawText(hdc, text, -1, &r, DT_SINGLELINE | DT_CALCRECT);
    return SIZE{INT16(r.right - r.left), INT16(r.bottom - r.top)};
}

void draw_label(HDC hdc, const RECT& r, const char* text, bool centred) {
    RECT box = r;
    DrawText(hdc, text, -1, &box, DT_SINGLELINE | DT_VCENTER | (centred ? DT_CENTER : DT_LEFT));
}

}  // namespace win16::gdi::look
