// The display's colours. The screen is a 256-colour display as Windows 3.1
// drives one: a byte a pixel, each an index into the system palette, whose
// first ten and last ten entries are the twenty static colours Windows
// reserves. GDI draws every colour in the nearest static one, as it does
// for a program that realizes no palette of its own (the platform has no
// palette functions, so the other entries stay unused and black).
//
// The static colours sit where Windows puts them, so that inverting an
// index (the raster operations work on indices, as on any palette device)
// gives the opposite colour: black and white, light and dark grey, red and
// cyan, and so on.
#pragma once

#include <array>
#include <cstdint>

#include "win16/types.h"

namespace win16::gdi {

// A palette index, the framebuffer's own format.
using Pixel = uint8_t;
constexpr Pixel kBlack = 0;
constexpr Pixel kWhite = 255;
constexpr int kPaletteSize = 256;
constexpr int kStaticColours = 20;

// 0x00RRGGBB of every entry.
const std::array<uint32_t, kPaletteSize>& system_palette();

inline uint32_t rgb_of(Pixel p) { return system_palette()[p]; }
inline COLORREF colorref_of(Pixel p) {
    const uint32_t rgb = rgb_of(p);
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
// The static colour nearest to 0x00RRGGBB (the first of equals).
Pixel nearest_to_rgb(uint32_t rgb);
// The static colour nearest to a COLORREF; its high byte is ignored.
Pixel pixel_of(COLORREF c);

}  // namespace win16::gdi
