// What changed on the screen between two moments, as few rectangles as
// sensibly cover it: the screen is compared in tiles, and neighbouring
// changed tiles are sent as one picture.
#pragma once

#include <cstdint>
#include <vector>

namespace machine::serve {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

constexpr int kTile = 16;

// The rectangles of `now` that differ from `before`, both `width` x
// `height` pixels row by row. Empty when nothing changed; the whole screen
// when most of it did.
std::vector<PixelRect> changed_rects(const uint32_t* before, const uint32_t* now, int width, int height);

// The pixels of `rect` of a `width`-wide picture, row by row.
std::vector<uint32_t> copy_rect(const uint32_t* pixels, int width, const PixelRect& rect);

}  // namespace machine::serve
