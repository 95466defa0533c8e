// Small drawing helpers shared by the painters of the look.
#pragma once

#include "gdi/look.h"

namespace win16::gdi::look {

// Puts a context back as it was when the painter was called.
class SavedDc {
public:
    explicit SavedDc(HDC hdc) : hdc_(hdc), level_(SaveDC(hdc)) {}
    ~SavedDc() {
        if (level_) RestoreDC(hdc_, level_);
    }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    HDC hdc_;
    INT16 level_;
};

inline RECT rect(int left, int top, int right, int bottom) {
    return RECT{INT16(left), INT16(top), INT16(right), INT16(bottom)};
}
inline RECT inset(const RECT& r, int d) { return rect(r.left + d, r.top + d, r.right - d, r.bottom - d); }

COLORREF colour(int system_colour);
// `background`, or COLOR_WINDOW for CLR_INVALID.
COLORREF background_or_window(COLORREF background);
void fill(HDC hdc, const RECT& r, COLORREF c);
void frame(HDC hdc, const RECT& r, COLORREF c);
void hline(HDC hdc, int x1, int x2, int y, COLORREF c);  // [x1, x2)
void vline(HDC hdc, int x, int y1, int y2, COLORREF c);  // [y1, y2)
// A raised edge inside `r`: lines of light above and left, of shadow below
// and right, meeting on the diagonals of the corners.
void bevel(HDC hdc, const RECT& r, int light_lines, int shadow_lines);
// Sets the font and transparent text in the colour; the caller saves the
// context.
void prepare_text(HDC hdc, HFONT font, COLORREF text_colour);
// The size DrawText gives `text` on one line, '&' prefixes taken out.
SIZE label_size(HDC hdc, const char* text);
// Text on one line, vertically centred in `r`, from its left (or centred).
void draw_label(HDC hdc, const RECT& r, const char* text, bool centred);

}  // namespace win16::gdi::look
