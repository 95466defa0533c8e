/*
 * Places a group window's icons and titles and draws the titles. The row length comes from the
 * group's stored width, an icon's place from the row length, and a title's box from the icon's
 * place. Measuring and drawing share format flags and margins, so select the same font for both.
 */
#include "machine/programs/progman_layout.h"

#include <algorithm>

namespace machine::progman {
namespace {

constexpr int kFrame = 4;  // a group window's thick frame
constexpr UINT kTitleFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;

}  // namespace

int items_per_row(const GroupFile& group) {
    // Never below 1, because item_place divides by it. A group 308 wide gives (308 - 8) / 75 = 4.
    return std::max(1, (group.right - group.left - 2 * kFrame) / kItemSpacingX);
}

POINT item_place(const GroupFile& group, size_t n) {
    const int per_row = items_per_row(group);
    const int column = int(n % size_t(per_row)), row = int(n / size_t(per_row));
    // With four to a row, n = 5 is column 1, row 1: x = 75 + 21 = 96, y = 6 + 64 = 70.
    return POINT{INT16(column * kItemSpacingX + (kItemSpacingX - kIconSize) / 2),
                 INT16(kFirstRowTop + row * kItemSpacingY)};
}

HFONT create_title_font() {
    return CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                      "MS Sans Serif");
}

RECT title_box(HDC hdc, const char* title, POINT icon) {
    RECT text{0, 0, INT16(kItemSpacingX - 2 * kTitleMarginX), 0};
    // DT_CALCRECT only measures, growing the rectangle to the wrapped text's height.
    DrawText(hdc, title, -1, &text, kTitleFormat | DT_CALCRECT);
    const int width = text.right - text.left + 2 * kTitleMarginX;
    const int height = text.bottom - text.top + 2 * kTitleMarginY;
    const int left = icon.x + kIconSize / 2 - width / 2;
    const int top = icon.y + kIconSize + kTitleGap;
    return RECT{INT16(left), INT16(top), INT16(left + width), INT16(top + height)};
}

void draw_title(HDC hdc, const char* title, const RECT& box, bool selected) {
    if (selected) FillRect(hdc, &box, HBRUSH(COLOR_HIGHLIGHT + 1));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text{INT16(box.left + kTitleMarginX), INT16(box.top + kTitleMarginY), INT16(box.right - kTitleMarginX),
              INT16(box.bottom - kTitleMarginY)};
    DrawText(hdc, title, -1, &text, kTitleFormat);
}

}  // namespace machine::progman
