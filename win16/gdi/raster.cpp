#include "gdi/raster.h"

#include <cstring>

namespace win16::gdi {

Pixel Rop3::apply(Pixel p, Pixel s, Pixel d) const {
    // Each set bit of the code contributes the bits whose (p, s, d) bits
    // select it; done on all eight bits at once.
    unsigned result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1)) continue;
        const unsigned term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        result |= term;
    }
    return Pixel(result);
}

void fill(const Surface& surface, const Region& clip, const Box& box, Pixel colour) {
    colour = surface.fit(colour);
    for (const Box& c : clip.boxes()) {
        const Box r = intersection(c, box);
        if (r.empty()) continue;
        Pixel* p = surface.row(r.top) + r.left;
        const size_t stride = size_t(surface.width), width = size_t(r.width());
        if (width == 1) {
            // The sides of frames: one pixel a row.
            for (int y = r.top; y < r.bottom; ++y, p += stride) *p = colour;
            continue;
        }
        for (int y = r.top; y < r.bottom; ++y, p += stride) std::memset(p, colour, width);
    }
}

void pattern_fill(const Surface& surface, const Region& clip, const Box& box, Rop3 rop, Pixel pattern) {
    pattern = surface.fit(pattern);
    if (!rop.uses_destination()) {
        fill(surface, clip, box, rop.apply(pattern, 0, 0));
        return;
    }
    for (const Box& c : clip.boxes()) {
        const Box r = intersection(c, box);
        if (r.empty()) continue;
        for (int y = r.top; y < r.bottom; ++y) {
            Pixel* row = surface.row(y);
            for (int x = r.left; x < r.right; ++x) row[x] = rop.apply(pattern, 0, row[x]);
        }
    }
}

void invert(const Surface& surface, const Region& clip, const Box& box) {
    for (const Box& c : clip.boxes()) {
        const Box r = intersection(c, box);
        if (r.empty()) continue;
        for (int y = r.top; y < r.bottom; ++y) {
            Pixel* row = surface.row(y);
            for (int x = r.left; x < r.right; ++x) row[x] = inverted(row[x]);
        }
    }
}

void plot(const Surface& surface, const Region& clip, int x, int y, Pixel colour) {
    if (clip.contains(x, y)) surface.row(y)[x] = surface.fit(colour);
}

}  // namespace win16::gdi
