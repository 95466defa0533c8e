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

    // The dots as offsets into rows `stride` pixels apart, worked out for the
    // surface drawn on last (the screen, nearly always).
    const std::vector<int32_t>& offsets(int stride) const {
        if (stride != offsets_stride_) compute_offsets(stride);
        return offsets_;
    }

private:
    void compute_offsets(int stride) const;

    mutable int offsets_stride_ = 0;
    mutable std::vector<int32_t> offsets_;
};

class FontLibrary;

// A face at one size: metrics and the 256 ANSI characters' glyphs, each
// rendered when first needed.
class RenderedFont {
public:
    RenderedFont(std::shared_ptr<FontLibrary> library, const FontRequest& request);
    ~RenderedFont();
    RenderedFont(const RenderedFont&) = delete;
    RenderedFont& operator=(const RenderedFont&) = delete;

    // Metrics without the LOGFONT's underline and strike-out, which the
    // font object adds.
    const TEXTMETRIC& metrics() const { return metrics_; }
    const Glyph& glyph(uint8_t ansi) const;
    int advance(uint8_t ansi) const { return glyph(ansi).advance; }
    int width(const char* text, int count) const;
    // False when the font file could not be read: text then draws nothing
    // but still measures.
    bool available() const { return face_ != nullptr; }

private:
    struct FaceDeleter {
        void operator()(void* face) const;
    };
    void compute_metrics(const FontRequest& request);

    std::shared_ptr<FontLibrary> library_;
    std::unique_ptr<void, FaceDeleter> face_;  // FT_Face
    int pixels_per_em_;
    TEXTMETRIC metrics_{};
    mutable std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

// The session's FreeType library and its fonts, one per request.
class FontEngine {
public:
    FontEngine();
    ~FontEngine();
    std::shared_ptr<const RenderedFont> get(const FontRequest& request);

private:
    std::shared_ptr<FontLibrary> library_;
    std::map<FontRequest, std::shared_ptr<const RenderedFont>> fonts_;
};

// How a logical font is drawn: face, size and style.
FontRequest request_for(const LOGFONT& logfont);
// The character height of a point size on the display (96 pixels an inch).
int pixels_for_points(int points);

}  // namespace win16::gdi
