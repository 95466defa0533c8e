// Drawing objects: stock objects, brushes, pens, selecting and deleting.
#include <algorithm>
#include <cstring>

#include "gdi/target.h"

using namespace win16::gdi;

namespace {

constexpr int kMaxPenWidth = 1024;

template <class T>
INT16 copy_description(const T& description, INT16 size, void* buffer) {
    if (!buffer) return INT16(sizeof(T));
    if (size <= 0) return 0;
    const size_t count = std::min(size_t(size), sizeof(T));
    std::memcpy(buffer, &description, count);
    return INT16(count);
}

HGDIOBJ select_bitmap(HDC hdc, DeviceContext& dc, HBITMAP hbm) {
    if (!dc.memory) return 0;
    Bitmap* bitmap = object<Bitmap>(hbm);
    const bool is_stock = entry(hbm)->stock;
    if (!is_stock && bitmap->selected_into && bitmap->selected_into != hdc) return 0;
    const HBITMAP old = dc.state.bitmap;
    if (Bitmap* previous = object<Bitmap>(old)) previous->selected_into = 0;
    release_selection(old);
    dc.state.bitmap = hbm;
    forget_clip(dc);
    if (!is_stock) bitmap->selected_into = hdc;
    add_selection(hbm);
    return old;
}

HGDIOBJ replace(HGDIOBJ& slot, HGDIOBJ handle) {
    const HGDIOBJ old = slot;
    release_selection(old);
    slot = handle;
    add_selection(handle);
    return old;
}

}  // namespace

extern "C" {

HGDIOBJ GetStockObject(INT16 fnObject) {
    if (fnObject < 0 || fnObject > SYSTEM_FIXED_FONT) return 0;
    return state().stock[size_t(fnObject)];
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hgdiobj) {
    DeviceContext* dc = device_context(hdc);
    ObjectEntry* e = entry(hgdiobj);
    if (!dc || !e) return 0;
    if (holds<Brush>(e->object)) return replace(dc->state.brush, hgdiobj);
    if (holds<Pen>(e->object)) return replace(dc->state.pen, hgdiobj);
    if (holds<Font>(e->object)) return replace(dc->state.font, hgdiobj);
    if (holds<Bitmap>(e->object)) return select_bitmap(hdc, *dc, hgdiobj);
    return 0;
}

BOOL DeleteObject(HGDIOBJ hgdiobj) {
    ObjectEntry* e = entry(hgdiobj);
    if (!e) return FALSE;
    if (holds<DeviceContext>(e->object) || holds<Reserved>(e->object) ||
        holds<Icon>(e->object))
        return FALSE;
    if (e->stock) return TRUE;
    if (e->selections > 0) return FALSE;
    return state().objects.remove(hgdiobj) ? TRUE : FALSE;
}

INT16 GetObject(HGDIOBJ hgdiobj, INT16 cbBuffer, void* lpvObject) {
    ObjectEntry* e = entry(hgdiobj);
    if (!e) return 0;
    if (const Bitmap* b = get_object<Bitmap>(e->object)) {
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = INT16(b->width);
        bm.bmHeight = INT16(b->height);
        bm.bmWidthBytes = INT16(b->width_bytes());
        bm.bmPlanes = 1;
        bm.bmBitsPixel = BYTE(b->bits_per_pixel());
        bm.bmBits = nullptr;
        return copy_description(bm, cbBuffer, lpvObject);
    }
    if (const Brush* b = get_object<Brush>(e->object)) {
        LOGBRUSH lb{};
        lb.lbStyle = b->hollow ? BS_NULL : BS_SOLID;
        lb.lbColor = b->colour;
        return copy_description(lb, cbBuffer, lpvObject);
    }
    if (const Pen* p = get_object<Pen>(e->object)) {
        LOGPEN lp{};
        lp.lopnStyle = UINT(p->style);
        lp.lopnWidth.x = INT16(p->width);
        lp.lopnColor = p->colour;
        return copy_description(lp, cbBuffer, lpvObject);
    }
    if (const Font* f = get_object<Font>(e->object)) return copy_description(f->logfont, cbBuffer, lpvObject);
    return 0;
}

HBRUSH CreateSolidBrush(COLORREF crColor) { return state().add(Brush{crColor, false}); }

HBRUSH CreateBrushIndirect(const LOGBRUSH* lplb) {
    if (!lplb) return 0;
    if (lplb->lbStyle == BS_SOLID) return state().add(Brush{lplb->lbColor, false});
    if (lplb->lbStyle == BS_NULL) return state().add(Brush{0, true});
    return 0;
}

HPEN CreatePen(INT16 fnPenStyle, INT16 nWidth, COLORREF crColor) {
    if (fnPenStyle < PS_SOLID || fnPenStyle > PS_INSIDEFRAME) return 0;
    // A width of 0 is one pixel, whatever the mapping; widths beyond any
    // screen are cut down to one.
    return state().add(Pen{fnPenStyle, std::clamp<int>(nWidth, 1, kMaxPenWidth), crColor});
}

HPEN CreatePenIndirect(const LOGPEN* lplgpn) {
    if (!lplgpn) return 0;
    return CreatePen(INT16(lplgpn->lopnStyle), lplgpn->lopnWidth.x, lplgpn->lopnColor);
}

}  // extern "C"
