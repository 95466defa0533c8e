#include "gdi/region.h"

#include <algorithm>

#include "win16/gdi.h"

namespace win16::gdi {

Region::Region(const Box& box) {
    if (!box.empty()) boxes_.push_back(box);
}

Region::Region(const std::vector<Box>& boxes) {
    for (const Box& b : boxes) unite(b);
}

void Region::intersect(const Box& box) {
    Boxes kept;
    for (const Box& b : boxes_) {
        Box r = intersection(b, box);
        if (!r.empty()) kept.push_back(r);
    }
    boxes_ = std::move(kept);
}

void Region::intersect(const Region& other) {
    Boxes kept;
    for (const Box& a : boxes_)
        for (const Box& b : other.boxes_) {
            Box r = intersection(a, b);
            if (!r.empty()) kept.push_back(r);
        }
    boxes_ = std::move(kept);
}

void Region::subtract(const Box& cut) {
    if (cut.empty()) return;
    Boxes kept;
    for (const Box& b : boxes_) {
        const Box overlap = intersection(b, cut);
        if (overlap.empty()) {
            kept.push_back(b);
            continue;
        }
        // What remains of b: a band above, a band below, and the two sides
        // between them, those that are not empty.
        const Box parts[4] = {{b.left, b.top, b.right, overlap.top},
                              {b.left, overlap.bottom, b.right, b.bottom},
                              {b.left, overlap.top, overlap.left, overlap.bottom},
                              {overlap.right, overlap.top, b.right, overlap.bottom}};
        for (const Box& part : parts)
            if (!part.empty()) kept.push_back(part);
    }
    boxes_ = std::move(kept);
}

void Region::unite(const Box& box) {
    if (box.empty()) return;
    // Keep the boxes disjoint: add only the parts of box not yet covered.
    Region fresh(box);
    for (const Box& b : boxes_) fresh.subtract(b);
    for (const Box& b : fresh.boxes_) boxes_.push_back(b);
}

void Region::offset(int dx, int dy) {
    for (Box& b : boxes_) b = Box{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

bool Region::contains(int x, int y) const {
    for (const Box& b : boxes_)
        if (b.contains(x, y)) return true;
    return false;
}

Box Region::bounds() const {
    if (boxes_.empty()) return {};
    Box r = boxes_.front();
    for (const Box& b : boxes_) {
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    }
    return r;
}

int Region::kind() const {
    if (boxes_.empty()) return NULLREGION;
    return boxes_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace win16::gdi
