// Pixels: the surfaces drawing goes to, colours on them, and the raster
// operations that combine pattern, source and destination.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/palette.h"
#include "gdi/region.h"
#include "win16/types.h"

namespace win16::gdi {

// What drawing writes to: the screen or a bitmap, a palette index a pixel.
// A monochrome surface holds only kBlack and kWhite.
struct Surface {
    Pixel* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool monochrome = false;

    Box bounds() const { return {0, 0, width, height}; }
    Pixel* row(int y) const { return pixels + size_t(y) * size_t(width); }
    // The colour as this surface can hold it: black or white, whichever is
    // nearer, on a monochrome surface.
    Pixel fit(Pixel colour) const {
        if (!monochrome) return colour;
        const uint32_t rgb = rgb_of(colour);
        const int sum = int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF);
        return sum >= 384 ? kWhite : kBlack;
    }
};

// The operations of a ternary raster code (the high word's low byte of a
// ROP such as SRCCOPY): bit (p<<2 | s<<1 | d) of the code is the result,
// for each bit of the palette indices.
struct Rop3 {
    uint8_t code;

    bool uses_pattern() const { return ((code >> 4) ^ code) & 0x0F; }
    bool uses_source() const { return ((code >> 2) ^ code) & 0x33; }
    bool uses_destination() const { return ((code >> 1) ^ code) & 0x55; }
    Pixel apply(Pixel p, Pixel s, Pixel d) const;
};
inline Rop3 rop3_of(DWORD rop) { return Rop3{uint8_t((rop >> 16) & 0xFF)}; }

// Fills the part of box inside clip with one colour.
void fill(const Surface& surface, const Region& clip, const Box& box, Pixel colour);
// Applies a raster operation with a constant pattern and no source.
void pattern_fill(const Surface& surface, const Region& clip, const Box& box, Rop3 rop, Pixel pattern);
// The opposite colour, as inverting an index gives it.
inline Pixel inverted(Pixel p) { return Pixel(p ^ 0xFF); }
void invert(const Surface& surface, const Region& clip, const Box& box);
void plot(const Surface& surface, const Region& clip, int x, int y, Pixel colour);

}  // namespace win16::gdi
