// Pixels: the surfaces drawing goes to, colours on them, and the raster
// operations that combine pattern, source and destination.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/region.h"
#include "win16/types.h"

namespace win16::gdi {

// 0x00RRGGBB, the framebuffer's own format.
using Pixel = uint32_t;
constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;

inline Pixel pixel_of(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF colorref_of(Pixel p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// What drawing writes to: the screen or a bitmap. A monochrome surface
// holds only kBlack and kWhite.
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
        if (!monochrome) return colour & 0xFFFFFF;
        const int sum = int((colour >> 16) & 0xFF) + int((colour >> 8) & 0xFF) + int(colour & 0xFF);
        return sum >= 384 ? kWhite : kBlack;
    }
};

// The operations of a ternary raster code (the high word's low byte of a
// ROP such as SRCCOPY): bit (p<<2 | s<<1 | d) of the code is the result.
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
void invert(const Surface& surface, const Region& clip, const Box& box);
void plot(const Surface& surface, const Region& clip, int x, int y, Pixel colour);

}  // namespace win16::gdi
