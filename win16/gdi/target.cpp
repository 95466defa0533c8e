#include "gdi/target.h"

namespace win16::gdi {

Surface surface_of(GdiState& s, DeviceContext& dc) {
    if (!dc.memory) return s.screen_surface();
    Bitmap* bitmap = object<Bitmap>(s, dc.state.bitmap);
    if (!bitmap) bitmap = object<Bitmap>(s, s.default_bitmap);
    return bitmap->surface();
}

const Region& effective_clip(GdiState& s, DeviceContext& dc) {
    if (dc.effective) return *dc.effective;
    const Region bounds(dc.memory ? surface_of(s, dc).bounds() : Box{});
    const Region& drawable = dc.memory ? bounds : dc.visible;
    Region& region = dc.effective.emplace();
    if (!dc.state.clip) {
        region = drawable;
        return region;
    }
    // The clipping region is relative to the origin: move each box as it is
    // cut.
    for (const Box& c : dc.state.clip->boxes()) {
        const Box moved{c.left + dc.origin_x, c.top + dc.origin_y, c.right + dc.origin_x, c.bottom + dc.origin_y};
        for (const Box& d : drawable.boxes()) region.add_disjoint(intersection(moved, d));
    }
    return region;
}

std::optional<Target> target_of(HDC hdc) {
    GdiState& s = state();
    DeviceContext* dc = object<DeviceContext>(s, hdc);
    if (!dc) return std::nullopt;
    Target t;
    t.gdi = &s;
    t.dc = dc;
    t.surface = surface_of(s, *dc);
    t.origin_x = dc->origin_x;
    t.origin_y = dc->origin_y;
    t.region = &effective_clip(s, *dc);
    return t;
}

const Brush& selected_brush(GdiState& s, const DeviceContext& dc) {
    if (const Brush* b = object<Brush>(s, dc.state.brush)) return *b;
    return *object<Brush>(s, s.stock[WHITE_BRUSH]);
}

const Pen& selected_pen(GdiState& s, const DeviceContext& dc) {
    if (const Pen* p = object<Pen>(s, dc.state.pen)) return *p;
    return *object<Pen>(s, s.stock[BLACK_PEN]);
}

const Font& font_or_system(GdiState& s, HFONT font) {
    if (const Font* f = object<Font>(s, font)) return *f;
    return *object<Font>(s, s.stock[SYSTEM_FONT]);
}

const Font& selected_font(GdiState& s, const DeviceContext& dc) { return font_or_system(s, dc.state.font); }

}  // namespace win16::gdi
