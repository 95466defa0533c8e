// GDI seen from the rest of the platform: the screen, display contexts for
// the window manager, fonts for the dialog manager, screenshots, and the
// device-independent to device bitmap step of LoadBitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <span>
#include <vector>

#include "gdi/palette.h"
#include "win16/gdi.h"
#include "win16/platform.h"

namespace win16::gdi {

// A byte a pixel, row by row from the top: each an index into the system
// palette (see palette.h).
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    // 0x00RRGGBB of a pixel.
    uint32_t rgb(int x, int y) const { return rgb_of(pixels[size_t(y) * size_t(width) + size_t(x)]); }
};

// The session's screen, the machine's screen size, made black on first use.
Framebuffer& screen();

// A context on the screen whose logical (0, 0) is the device point `origin`
// and whose drawing is clipped to `visible` (screen rectangles, which may
// overlap) and to the screen. Default objects as for any new context.
HDC open_display_dc(POINT origin, std::span<const RECT> visible);
// Moves a display context kept across window changes (a class or own DC).
// Its clipping region (ExcludeClipRect...) stays as it was.
bool set_display_dc_area(HDC hdc, POINT origin, std::span<const RECT> visible);
void close_display_dc(HDC hdc);

// A dialog font: `face` at `points` on the display, bold or not. Cached per
// face, size and weight for the session; DeleteObject leaves these alone,
// since every dialog of the same template shares one.
HFONT font_for(const char* face, int points, bool bold);
// The metrics of a font without a context; false for a handle that is no
// font.
bool font_metrics(HFONT font, TEXTMETRIC* metrics);
// The width and height of a text in a font, as GetTextExtent measures it.
SIZE text_extent(HFONT font, const char* text, int count);

// A brush of a system colour (COLOR_...), kept for the session like a stock
// object; 0 for an index out of range.
HBRUSH system_colour_brush(int index);

// The standard icons of LoadIcon(NULL, IDI_...): 32512 (application), 32513
// (hand), 32514 (question), 32515 (exclamation), 32516 (asterisk). 0 for any
// other id.
HICON standard_icon(int idi);

// Writes the screen, or the part of it inside `area`, as a PNG file with the
// system palette.
bool write_png(const std::string& host_path, const RECT* area);
// The screen, or a part of it, copied; empty when the part is.
ScreenCapture capture(const RECT* area);

// A BITMAPINFOHEADER (or an OS/2 BITMAPCOREHEADER) with its colour table
// and bottom-up, uncompressed bits of 1, 4, 8 or 24 bits a pixel, as a
// BITMAP resource holds it, made a device bitmap: monochrome when the DIB
// has one bit a pixel and a black and white colour table, else in the
// display's format. 0 for damaged or unsupported data; nothing past `size`
// is read.
HBITMAP bitmap_from_dib(const uint8_t* data, size_t size);

}  // namespace win16::gdi
