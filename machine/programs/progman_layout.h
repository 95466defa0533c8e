// Where Program Manager puts things in a group window: the items' icons in
// rows, each with its title under it, broken between words to fit the
// icon spacing, as Windows draws the titles of icons.
#pragma once

#include <windows.h>

#include <cstddef>

#include "machine/group_file.h"

namespace machine::progman {

constexpr int kIconSize = 32;
constexpr int kItemSpacingX = 75;  // an item's place across, and its title's widest
constexpr int kItemSpacingY = 64;  // a row of items
constexpr int kFirstRowTop = 6;    // the first row's icons below the window's top
constexpr int kTitleGap = 2;       // between an icon and its title
constexpr int kTitleMarginX = 2, kTitleMarginY = 1;  // round a title's text, in its box

// The items a row of the group's window holds.
int items_per_row(const GroupFile& group);
// The icon's top left of place `n` of the group's window (client
// coordinates): rows from the top, places from the left.
POINT item_place(const GroupFile& group, size_t n);

// The font of the titles: MS Sans Serif, 8 points.
HFONT create_title_font();
// The box of an item's title, whose icon's top left is `icon`: the text
// broken between words within the spacing, centred under the icon.
RECT title_box(HDC hdc, const char* title, POINT icon);
// Draws the title in its box: in the selection's colours when selected.
void draw_title(HDC hdc, const char* title, const RECT& box, bool selected);

}  // namespace machine::progman
