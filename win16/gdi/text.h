// Drawing text on a target: the glyphs of a run of characters with the
// context's colours, background mode and font.
#pragma once

#include "gdi/target.h"

namespace win16::gdi {

// Draws `count` characters with their cell's top left at the logical point
// (x, y); returns the width drawn. Tabs and line breaks are not special.
int draw_text_run(Target& target, const Font& font, int x, int y, const char* text, int count);

// A one-pixel line under the character cell span [x, x + width) of a line
// drawn at y, where the font underlines.
void draw_underline(Target& target, const Font& font, int x, int y, int width);

}  // namespace win16::gdi
