// Static controls (text, rectangles and frames) and the standard icons.
#include "gdi/display.h"
#include "gdi/look_paint.h"

namespace win16::gdi::look {
namespace {

UINT draw_format(TextAlign align) {
    switch (align) {
    case TextAlign::left: return DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
    case TextAlign::center: return DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
    case TextAlign::right: return DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS;
    case TextAlign::left_no_wrap: return DT_LEFT | DT_EXPANDTABS;
    case TextAlign::simple: return DT_LEFT | DT_SINGLELINE;
    }
    return DT_LEFT;
}

}  // namespace

void paint_static_text(HDC hdc, const RECT& r, const char* text, HFONT font, const StaticTextState& state) {
    SavedDc saved(hdc);
    fill(hdc, r, background_or_window(state.background));
    if (!text || !*text) return;
    prepare_text(hdc, font, colour(state.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    RECT box = r;
    DrawText(hdc, text, -1, &box, draw_format(state.align) | (state.no_prefix ? DT_NOPREFIX : 0));
}

void paint_static_shape(HDC hdc, const RECT& r, StaticShape shape) {
    switch (shape) {
    case StaticShape::black_rect: fill(hdc, r, colour(COLOR_WINDOWFRAME)); break;
    case StaticShape::gray_rect: fill(hdc, r, colour(COLOR_BACKGROUND)); break;
    case StaticShape::white_rect: fill(hdc, r, colour(COLOR_WINDOW)); break;
    case StaticShape::black_frame: frame(hdc, r, colour(COLOR_WINDOWFRAME)); break;
    case StaticShape::gray_frame: frame(hdc, r, colour(COLOR_BACKGROUND)); break;
    case StaticShape::white_frame: frame(hdc, r, colour(COLOR_WINDOW)); break;
    }
}

int icon_id(StandardIcon icon) {
    switch (icon) {
    case StandardIcon::application: return 32512;
    case StandardIcon::hand: return 32513;
    case StandardIcon::question: return 32514;
    case StandardIcon::exclamation: return 32515;
    case StandardIcon::asterisk: return 32516;
    }
    return 0;
}

void paint_icon(HDC hdc, int x, int y, StandardIcon icon) { DrawIcon(hdc, INT16(x), INT16(y), standard_icon(icon_id(icon))); }

}  // namespace win16::gdi::look
