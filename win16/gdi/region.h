// Clipping regions as sets of disjoint rectangles in device coordinates,
// which is all that rectangle clipping (ExcludeClipRect, IntersectClipRect,
// a window's visible part) ever needs.
#pragma once

#include <algorithm>
#include <vector>

#include "gdi/small_list.h"

namespace win16::gdi {

// Device coordinates are wider than the 16-bit logical ones: an origin plus
// a 16-bit offset must not wrap.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return left >= right || top >= bottom; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

inline Box intersection(const Box& a, const Box& b) {
    const Box r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return r.empty() ? Box{} : r;
}
// Orders the corners, so that left <= right and top <= bottom.
inline Box ordered(int x1, int y1, int x2, int y2) {
    return Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

class Region {
public:
    Region() = default;
    explicit Region(const Box& box);
    // Boxes that may overlap; the region is their union.
    explicit Region(const std::vector<Box>& boxes);

    void intersect(const Box& box);
    void intersect(const Region& other);
    void subtract(const Box& box);
    void unite(const Box& box);
    // Adds a box known to overlap none of the region's (an empty one adds
    // nothing).
    void add_disjoint(const Box& box) {
        if (!box.empty()) boxes_.push_back(box);
    }
    void offset(int dx, int dy);
    void clear() { boxes_.clear(); }

    using Boxes = SmallList<Box, 4>;
    const Boxes& boxes() const { return boxes_; }
    bool empty() const { return boxes_.empty(); }
    bool contains(int x, int y) const;
    Box bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int kind() const;

private:
    Boxes boxes_;  // disjoint, none empty
};

}  // namespace win16::gdi
