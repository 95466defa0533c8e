// The rectangle helpers of USER. Arithmetic is 16-bit, as in Windows.
#include <algorithm>

#include "win16/gdi.h"

namespace {

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

extern "C" {

void SetRect(LPRECT lprc, INT16 left, INT16 top, INT16 right, INT16 bottom) {
    if (lprc) *lprc = RECT{left, top, right, bottom};
}

void SetRectEmpty(LPRECT lprc) {
    if (lprc) *lprc = RECT{0, 0, 0, 0};
}

void CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
    if (lprcDst && lprcSrc) *lprcDst = *lprcSrc;
}

void OffsetRect(LPRECT lprc, INT16 dx, INT16 dy) {
    if (!lprc) return;
    lprc->left = INT16(lprc->left + dx);
    lprc->right = INT16(lprc->right + dx);
    lprc->top = INT16(lprc->top + dy);
    lprc->bottom = INT16(lprc->bottom + dy);
}

void InflateRect(LPRECT lprc, INT16 dx, INT16 dy) {
    if (!lprc) return;
    lprc->left = INT16(lprc->left - dx);
    lprc->right = INT16(lprc->right + dx);
    lprc->top = INT16(lprc->top - dy);
    lprc->bottom = INT16(lprc->bottom + dy);
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) return FALSE;
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    *lprcDst = empty(r) ? RECT{0, 0, 0, 0} : r;
    return empty(r) ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) return FALSE;
    if (empty(*a) && empty(*b)) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (empty(*a)) {
        *lprcDst = *b;
    } else if (empty(*b)) {
        *lprcDst = *a;
    } else {
        *lprcDst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

BOOL SubtractRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) return FALSE;
    RECT r = *a;
    RECT overlap;
    if (IntersectRect(&overlap, a, b)) {
        // Only a cut across a whole side leaves a rectangle.
        const bool full_width = overlap.left == a->left && overlap.right == a->right;
        const bool full_height = overlap.top == a->top && overlap.bottom == a->bottom;
        if (full_width && full_height) {
            r = RECT{0, 0, 0, 0};
        } else if (full_width && overlap.top == a->top) {
            r.top = overlap.bottom;
        } else if (full_width && overlap.bottom == a->bottom) {
            r.bottom = overlap.top;
        } else if (full_height && overlap.left == a->left) {
            r.left = overlap.right;
        } else if (full_height && overlap.right == a->right) {
            r.right = overlap.left;
        }
    }
    *lprcDst = r;
    return empty(r) ? FALSE : TRUE;
}

BOOL IsRectEmpty(const RECT* lprc) { return (!lprc || empty(*lprc)) ? TRUE : FALSE; }

BOOL EqualRect(const RECT* a, const RECT* b) {
    if (!a || !b) return FALSE;
    return (a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom) ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* lprc, POINT pt) {
    if (!lprc) return FALSE;
    return (pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom) ? TRUE : FALSE;
}

}  // extern "C"
