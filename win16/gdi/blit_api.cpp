// BitBlt: block transfers between contexts, with any raster operation and
// the colour conversions between monochrome and colour surfaces.
#include <algorithm>
#include <cstring>

#include "gdi/target.h"

using namespace win16::gdi;

namespace {

// What a source pixel becomes on the destination's kind of surface.
struct Conversion {
    enum Kind { none, mono_to_colour, colour_to_mono } kind = none;
    Pixel black_becomes = 0, white_becomes = 0;  // mono_to_colour
    Pixel source_background = 0;                 // colour_to_mono

    Pixel operator()(Pixel s) const {
        switch (kind) {
        case mono_to_colour: return s == kWhite ? white_becomes : black_becomes;
        case colour_to_mono: return s == source_background ? kWhite : kBlack;
        case none: break;
        }
        return s;
    }
};

Conversion conversion(const Target& dest, const Target& source) {
    Conversion c;
    if (source.surface.monochrome && !dest.surface.monochrome) {
        c.kind = Conversion::mono_to_colour;
        c.black_becomes = pixel_of(dest.dc->state.text_colour);
        c.white_becomes = pixel_of(dest.dc->state.background_colour);
    } else if (!source.surface.monochrome && dest.surface.monochrome) {
        c.kind = Conversion::colour_to_mono;
        c.source_background = pixel_of(source.dc->state.background_colour);
    }
    return c;
}

}  // namespace

extern "C" {

BOOL BitBlt(HDC hdcDest, INT16 nXDest, INT16 nYDest, INT16 nWidth, INT16 nHeight, HDC hdcSrc, INT16 nXSrc,
            INT16 nYSrc, DWORD dwRop) {
    auto dest = target_of(hdcDest);
    if (!dest) return FALSE;
    const Rop3 rop = rop3_of(dwRop);
    const Brush& brush = selected_brush(*dest);
    const Pixel pattern = dest->surface.fit(brush.hollow ? kBlack : pixel_of(brush.colour));
    // The same corners rule as PatBlt, for both rectangles.
    int x = nXDest, y = nYDest, sx = nXSrc, sy = nYSrc, w = nWidth, h = nHeight;
    if (w < 0) {
        x += w;
        sx += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        sy += h;
        h = -h;
    }
    const Box box = dest->device_box(x, y, x + w, y + h);

    if (!rop.uses_source()) {
        if (rop.uses_pattern() && brush.hollow) return TRUE;
        pattern_fill(dest->surface, dest->clip(), box, rop, pattern);
        return TRUE;
    }
    auto source = target_of(hdcSrc);
    if (!source) return FALSE;
    const Conversion convert = conversion(*dest, *source);
    // Source device point = destination device point + shift.
    const int shift_x = sx + source->origin_x - box.left;
    const int shift_y = sy + source->origin_y - box.top;

    Region area = dest->clip();
    area.intersect(box);
    // Only pixels whose source lies on the source surface are touched.
    const Box src_bounds = source->surface.bounds();
    area.intersect(Box{src_bounds.left - shift_x, src_bounds.top - shift_y, src_bounds.right - shift_x,
                       src_bounds.bottom - shift_y});
    if (area.empty()) return TRUE;

    // Reading and writing one surface: take the source first, so that the
    // order of the rows and boxes does not matter.
    std::vector<Pixel> copy;
    const Pixel* src_pixels = source->surface.pixels;
    int src_stride = source->surface.width;
    int copy_left = 0, copy_top = 0;
    if (source->surface.pixels == dest->surface.pixels) {
        const Box b = area.bounds();
        copy_left = b.left + shift_x;
        copy_top = b.top + shift_y;
        copy.resize(size_t(b.width()) * size_t(b.height()));
        for (int row = 0; row < b.height(); ++row)
            std::memcpy(copy.data() + size_t(row) * size_t(b.width()),
                        source->surface.row(copy_top + row) + copy_left, size_t(b.width()) * sizeof(Pixel));
        src_pixels = copy.data();
        src_stride = b.width();
    }
    // The source pixels of the destination's row dy from column left on.
    auto source_at = [&](int dy, int left) {
        return src_pixels + size_t(dy + shift_y - copy_top) * size_t(src_stride) + size_t(left + shift_x - copy_left);
    };

    const bool plain_copy = rop.code == 0xCC && convert.kind == Conversion::none;
    for (const Box& r : area.boxes()) {
        for (int dy = r.top; dy < r.bottom; ++dy) {
            Pixel* d = dest->surface.row(dy) + r.left;
            const Pixel* s = source_at(dy, r.left);
            if (plain_copy) {
                std::memcpy(d, s, size_t(r.width()) * sizeof(Pixel));
                continue;
            }
            for (int i = 0; i < r.width(); ++i) d[i] = dest->surface.fit(rop.apply(pattern, convert(s[i]), d[i]));
        }
    }
    return TRUE;
}

}  // extern "C"
