// The clipping region of a context: ExcludeClipRect, IntersectClipRect,
// GetClipBox.
#include "gdi/target.h"

using namespace win16::gdi;

namespace {

// A context without a clipping region may draw wherever its surface and
// visible part allow; this stands for "everywhere".
constexpr Box kEverywhere{-0x40000000, -0x40000000, 0x40000000, 0x40000000};

template <class Change>
INT16 change_clip(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom, Change change) {
    DeviceContext* dc = device_context(hdc);
    if (!dc) return ERROR;
    if (!dc->state.clip) dc->state.clip.emplace(kEverywhere);
    change(*dc->state.clip, ordered(left, top, right, bottom));
    forget_clip(*dc);
    return INT16(effective_clip(state(), *dc).kind());
}

}  // namespace

extern "C" {

INT16 ExcludeClipRect(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom) {
    return change_clip(hdc, left, top, right, bottom, [](Region& r, const Box& b) { r.subtract(b); });
}

INT16 IntersectClipRect(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom) {
    return change_clip(hdc, left, top, right, bottom, [](Region& r, const Box& b) { r.intersect(b); });
}

INT16 GetClipBox(HDC hdc, LPRECT lprc) {
    auto t = target_of(hdc);
    if (!t || !lprc) return ERROR;
    const Box b = t->clip().bounds();
    if (t->clip().empty()) {
        *lprc = RECT{0, 0, 0, 0};
    } else {
        *lprc = RECT{INT16(b.left - t->origin_x), INT16(b.top - t->origin_y), INT16(b.right - t->origin_x),
                     INT16(b.bottom - t->origin_y)};
    }
    return INT16(t->clip().kind());
}

}  // extern "C"
