#include "machine/serve/screen_diff.h"

#include <algorithm>
#include <cstring>

namespace machine::serve {

std::vector<PixelRect> changed_rects(const uint32_t* before, const uint32_t* now, int width, int height) {
    const int columns = (width + kTile - 1) / kTile, bands = (height + kTile - 1) / kTile;
    std::vector<PixelRect> done;
    // Rectangles still growing downwards: runs of the band above.
    std::vector<PixelRect> open;
    std::vector<bool> dirty(static_cast<size_t>(columns));
    long changed_area = 0;
    for (int band = 0; band < bands; ++band) {
        std::fill(dirty.begin(), dirty.end(), false);
        const int top = band * kTile, bottom = std::min(height, top + kTile);
        for (int y = top; y < bottom; ++y) {
            const uint32_t* a = before + size_t(y) * size_t(width);
            const uint32_t* b = now + size_t(y) * size_t(width);
            if (std::memcmp(a, b, size_t(width) * sizeof(uint32_t)) == 0) continue;
            for (int c = 0; c < columns; ++c) {
                if (dirty[size_t(c)]) continue;
                const int x = c * kTile, n = std::min(kTile, width - x);
                if (std::memcmp(a + x, b + x, size_t(n) * sizeof(uint32_t)) != 0) dirty[size_t(c)] = true;
            }
        }
        std::vector<PixelRect> runs;
        for (int c = 0; c < columns;) {
            if (!dirty[size_t(c)]) {
                ++c;
                continue;
            }
            int first = c;
            while (c < columns && dirty[size_t(c)]) ++c;
            const int x = first * kTile, right = std::min(width, c * kTile);
            runs.push_back(PixelRect{x, top, right - x, bottom - top});
            changed_area += long(right - x) * (bottom - top);
        }
        // A run just below an open rectangle of the same width extends it.
        std::vector<PixelRect> still_open;
        for (PixelRect& run : runs) {
            auto above = std::find_if(open.begin(), open.end(), [&](const PixelRect& r) {
                return r.x == run.x && r.width == run.width && r.y + r.height == run.y;
            });
            if (above != open.end()) {
                above->height += run.height;
                still_open.push_back(*above);
                open.erase(above);
            } else {
                still_open.push_back(run);
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(still_open);
    }
    done.insert(done.end(), open.begin(), open.end());
    // Past half the screen one picture costs less than many.
    if (changed_area * 2 > long(width) * height) return {PixelRect{0, 0, width, height}};
    return done;
}

std::vector<uint32_t> copy_rect(const uint32_t* pixels, int width, const PixelRect& rect) {
    std::vector<uint32_t> out(size_t(rect.width) * size_t(rect.height));
    for (int y = 0; y < rect.height; ++y)
        std::memcpy(out.data() + size_t(y) * size_t(rect.width),
                    pixels + size_t(rect.y + y) * size_t(width) + size_t(rect.x), size_t(rect.width) * sizeof(uint32_t));
    return out;
}

}  // namespace machine::serve
