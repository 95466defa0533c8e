// A device context made ready to draw: its surface, its origin and what of
// the surface it may touch.
#pragma once

#include "gdi/gdi_state.h"

namespace win16::gdi {

struct Target {
    GdiState* gdi = nullptr;
    DeviceContext* dc = nullptr;
    Surface surface;
    const Region* region = nullptr;  // device coordinates, inside the surface
    int origin_x = 0, origin_y = 0;

    const Region& clip() const { return *region; }

    Box device_box(int left, int top, int right, int bottom) const {
        return ordered(left + origin_x, top + origin_y, right + origin_x, bottom + origin_y);
    }
};

// Nullopt for a handle that is no device context. The target is good until
// the context's clipping, bitmap or place changes.
std::optional<Target> target_of(HDC hdc);
// What a context may draw on, in device coordinates; kept with the context
// until forget_clip.
const Region& effective_clip(GdiState& s, DeviceContext& dc);
// To be called whenever what effective_clip depends on changes.
inline void forget_clip(DeviceContext& dc) { dc.effective.reset(); }
// The surface a context draws on: the screen, or its memory bitmap.
Surface surface_of(GdiState& s, DeviceContext& dc);

// The objects a context holds, with the stock ones standing in for any
// that can no longer be found.
const Brush& selected_brush(GdiState& s, const DeviceContext& dc);
const Pen& selected_pen(GdiState& s, const DeviceContext& dc);
const Font& selected_font(GdiState& s, const DeviceContext& dc);
inline const Brush& selected_brush(const Target& t) { return selected_brush(*t.gdi, *t.dc); }
inline const Pen& selected_pen(const Target& t) { return selected_pen(*t.gdi, *t.dc); }
inline const Font& selected_font(const Target& t) { return selected_font(*t.gdi, *t.dc); }
inline const Font& selected_font(const DeviceContext& dc) { return selected_font(state(), dc); }

// A font handle's object, the system font standing in for a bad handle.
const Font& font_or_system(GdiState& s, HFONT font);
inline const Font& font_or_system(HFONT font) { return font_or_system(state(), font); }

}  // namespace win16::gdi
