#include "gdi/text.h"

namespace win16::gdi {
namespace {

bool inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void draw_glyph(const Target& target, const RenderedFont& font, uint8_t ansi, int pen_x, int baseline, Pixel colour) {
    const Glyph& g = font.glyph(ansi);
    if (g.dots.empty()) return;
    const Box box{pen_x + g.left, baseline - g.top, pen_x + g.left + g.width, baseline - g.top + g.height};
    const Surface& s = target.surface;
    colour = s.fit(colour);
    for (const Box& c : target.clip().boxes()) {
        const Box r = intersection(c, box);
        if (r.empty()) continue;
        if (inside(box, c)) {
            Pixel* const origin = s.row(box.top) + box.left;
            for (const int32_t offset : font.offsets(ansi, s.width)) origin[offset] = colour;
            continue;
        }
        for (const Glyph::Dot d : g.dots)
            if (r.contains(box.left + d.x, box.top + d.y)) s.row(box.top + d.y)[box.left + d.x] = colour;
    }
}

}  // namespace

void draw_underline(Target& target, const Font& font, int x, int y, int width) {
    const int line = y + font.metrics.tmAscent + 1 + target.origin_y;
    fill(target.surface, target.clip(), Box{x + target.origin_x, line, x + width + target.origin_x, line + 1},
         pixel_of(target.dc->state.text_colour));
}

int draw_text_run(Target& target, const Font& font, int x, int y, const char* text, int count) {
    const RenderedFont& rendered = *font.rendered;
    const TEXTMETRIC& tm = font.metrics;
    const DcState& s = target.dc->state;
    const bool lines = tm.tmUnderlined || tm.tmStruckOut;
    const int width = (s.background_mode == OPAQUE || lines) ? rendered.width(text, count) : 0;
    const int left = x + target.origin_x;
    const int top = y + target.origin_y;
    if (s.background_mode == OPAQUE)
        fill(target.surface, target.clip(), Box{left, top, left + width, top + tm.tmHeight}, pixel_of(s.background_colour));
    const Pixel colour = pixel_of(s.text_colour);
    const int baseline = top + tm.tmAscent;
    int pen = left;
    for (int i = 0; i < count; ++i) {
        const uint8_t ansi = uint8_t(text[i]);
        draw_glyph(target, rendered, ansi, pen, baseline, colour);
        pen += rendered.advance(ansi);
    }
    if (tm.tmUnderlined) draw_underline(target, font, x, y, width);
    if (tm.tmStruckOut) {
        const int line = baseline - (tm.tmAscent - tm.tmInternalLeading) / 3;
        fill(target.surface, target.clip(), Box{left, line, left + width, line + 1}, colour);
    }
    return pen - left;
}

}  // namespace win16::gdi
