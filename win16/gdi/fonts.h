// Fonts: FreeType faces of the DejaVu fonts, rendered monochrome with the
// fonts' own hinting so that text comes out the same on every machine, and
// the metrics Windows reports for them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "win16/gdi.h"

namespace win16::gdi {

enum class Typeface { sans, mono };

struct FontRequest {
    Typeface typeface = Typeface::sans;
    int pixels_per_em = 13;
    bool bold = false;
    bool italic = false;
    // When nonzero, the ascent of the cell instead of the font's own (the
    // system font keeps the 13-pixel ascent of Windows 3.1's).
    int ascent = 0;

    auto key() const { return std::tie(typeface, pixels_per_em, bold, italic, ascent); }
    bool operator<(const FontRequest& other) const { return key() < other.key(); }
};

// One glyph: the pixels it sets, placed relative to the pen on the baseline.
struct Glyph {
    int left = 0;  // from the pen to the bitmap's left column
    int top = 0;   // from the baseline up to the bitmap's top row
    int width = 0;
    int height = 0;
    int advance = 0;
    // The set pixels, from the bitmap's top left. A list rather than a
    // bitmap: drawing then stores each pixel without testing the others,
    // which glyphs are too irregular for the processor to guess.
    struct Dot {
        int16_t x, y;
    };
    std::vector<Dot> dots;
};

// A face at one size, with its metrics and glyphs: made once in the process
// and shared by every session, since nothing in it changes once made (a
// glyph is rendered when first needed, the same whichever session asks).
class FontFace;

// A session's font: the shared face, and what drawing on the session's
// surfaces works out from its glyphs.
class RenderedFont {
public:
    explicit RenderedFont(std::shared_ptr<const FontFace> face);
    ~RenderedFont();
    RenderedFont(const RenderedFont&) = delete;
    RenderedFont& operator=(const RenderedFont&) = delete;

    // Metrics without the LOGFONT's underline and strike-out, which the
    // font object adds.
    const TEXTMETRIC& metrics() const;
    const Glyph& glyph(uint8_t ansi) const;
    int advance(uint8_t ansi) const { return advances_[ansi]; }
    int width(const char* text, int count) const;
    // False when the font file could not be read: text then draws nothing
    // but still measures.
    bool available() const;
    // A glyph's dots as offsets into rows `stride` pixels apart, worked out
    // for the surface drawn on last (the screen, nearly always).
    const std::vector<int32_t>& offsets(uint8_t ansi, int stride) const;

private:
    struct Offsets {
        int stride = 0;
        std::vector<int32_t> offsets;
    };

    std::shared_ptr<const FontFace> face_;
    std::array<int16_t, 256> advances_;  // the face's, at hand for measuring
    mutable std::array<Offsets, 256> offsets_;
};

// The session's fonts, one per request, over the process's faces.
class FontEngine {
public:
    FontEngine();
    ~FontEngine();
    std::shared_ptr<const RenderedFont> get(const FontRequest& request);

private:
    std::map<FontRequest, std::shared_ptr<const RenderedFont>> fonts_;
};

// How a logical font is drawn: face, size and style.
FontRequest request_for(const LOGFONT& logfont);
// The character height of a point size on the display (96 pixels an inch).
int pixels_for_points(int points);

}  // namespace win16::gdi
