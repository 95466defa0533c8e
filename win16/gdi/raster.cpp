#include "gdi/raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace win16::gdi {

Pixel Rop3::apply(Pixel p, Pixel s, Pixel d) const {
    // Each set bit of the code contributes the pixels whose (p, s, d) bits
    // select it; done on all 24 bits at once.
    Pixel result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1)) continue;
        const Pixel term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        result |= term;
    }
    return result & 0xFFFFFF;
}

namespace {

// Rows of at least 16 pixels, a cache line a step: one unaligned store for
// each row's head and one for its tail, overlapping the aligned ones
// between, so that no pixel is stored one at a time. A copy of a fixed size
// becomes one or a few wide stores, as wide as the processor has (chosen
// when the program starts). Most of a progress bar's repaint is this loop.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void fill_rows(Pixel* first, size_t stride, int width, int rows, Pixel colour) {
    constexpr int kLine = 64 / sizeof(Pixel);
    alignas(64) Pixel line[kLine];
    for (Pixel& b : line) b = colour;
    for (int y = 0; y < rows; ++y) {
        Pixel* const p = first + size_t(y) * stride;
        Pixel* const end = p + width;
        std::memcpy(p, line, sizeof line);
        Pixel* aligned = reinterpret_cast<Pixel*>((reinterpret_cast<uintptr_t>(p) + 64) & ~uintptr_t(63));
        for (; aligned + kLine <= end; aligned += kLine)
            std::memcpy(__builtin_assume_aligned(aligned, 64), line, sizeof line);
        std::memcpy(end - kLine, line, sizeof line);
    }
}

}  // namespace

void fill(const Surface& surface, const Region& clip, const Box& box, Pixel colour) {
    colour = surface.fit(colour);
    for (const Box& c : clip.boxes()) {
        const Box r = intersection(c, box);
        if (r.empty()) continue;
        if (r.width() < 16) {
            // Lines and narrow strips, most of a frame: not worth a call a row.
            Pixel* const p = surface.row(r.top) + r.left;
            const size_t stride = size_t(surface.width), end = size_t(r.height()) * stride;
            const size_t width = size_t(r.width());
            if (width == 1) {
                for (size_t at = 0; at < end; at += stride) p[at] = colour;
                continue;
            }
            for (size_t at = 0; at < end; at += stride)
                for (size_t x = 0; x < width; ++x) p[at + x] = colour;
            continue;
        }
        fill_rows(surface.row(r.top) + r.left, size_t(surface.width), r.width(), r.height(), colour);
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
            for (int x = r.left; x < r.right; ++x) row[x] ^= 0xFFFFFF;
        }
    }
}

void plot(const Surface& surface, const Region& clip, int x, int y, Pixel colour) {
    if (clip.contains(x, y)) surface.row(y)[x] = surface.fit(colour);
}

}  // namespace win16::gdi
