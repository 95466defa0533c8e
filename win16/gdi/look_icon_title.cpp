// The titles under icons: a minimized window's, and the items of a program
// (Program Manager's) drawn the same way.
#include <algorithm>
#include <cstring>

#include "gdi/display.h"
#include "gdi/look_paint.h"

namespace win16::gdi::look {
namespace {

constexpr int kMarginX = 2, kMarginY = 1;
// Shared by measuring and painting, so that lines break at the same words in both.
constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;

}  // namespace

HFONT icon_title_font() { return font_for("MS Sans Serif", 8, false); }

// DT_CALCRECT fits the rectangle to the text and draws nothing. The text may use 75 - 4 = 71
// pixels across; the margins are then added back, 4 to the width and 2 to the height.
SIZE icon_title_size(const char* title) {
    HDC hdc = open_display_dc(POINT{0, 0}, std::span<const RECT>{});
    HGDIOBJ old = SelectObject(hdc, icon_title_font());
    RECT r = rect(0, 0, kIconSpacing - 2 * kMarginX, 0);
    DrawText(hdc, title, -1, &r, kFormat | DT_CALCRECT);
    // The font is taken out of the context before it is closed.
    SelectObject(hdc, old);
    close_display_dc(hdc);
    return SIZE{INT16(r.right - r.left + 2 * kMarginX), INT16(r.bottom - r.top + 2 * kMarginY)};
}

void paint_icon_title(HDC hdc, const RECT& box, const char* title, bool active) {
    SavedDc saved(hdc);
    if (active) fill(hdc, box, colour(COLOR_ACTIVECAPTION));
    prepare_text(hdc, icon_title_font(), colour(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    // Takes off the same margins that icon_title_size added.
    RECT text = rect(box.left + kMarginX, box.top + kMarginY, box.right - kMarginX, box.bottom - kMarginY);
    DrawText(hdc, title, -1, &text, kFormat);
}

}  // namespace win16::gdi::look
