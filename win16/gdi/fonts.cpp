#include "gdi/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>

#include "text/code_page.h"

namespace win16::gdi {
namespace {

// The vertical metrics every DejaVu face shares (hhea ascender and
// descender in font units). Cells are computed from them rather than from
// the loaded face, so that layout does not depend on the font file at all.
constexpr int kUnitsPerEm = 2048;
constexpr int kAscender = 1901;
constexpr int kDescender = 483;
// Larger characters are drawn at this size: no dialog wants more, and each
// glyph is kept as a list of its pixels.
constexpr int kMaxPixelsPerEm = 160;

int scaled(int units, int pixels_per_em) { return (units * pixels_per_em + kUnitsPerEm / 2) / kUnitsPerEm; }
int cell_height(int pixels_per_em) { return scaled(kAscender, pixels_per_em) + scaled(kDescender, pixels_per_em); }

const char* file_name(Typeface typeface, bool bold, bool italic) {
    static const char* const names[2][2][2] = {
        {{"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Oblique.ttf"},
         {"DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed-BoldOblique.ttf"}},
        {{"DejaVuSansMono.ttf", "DejaVuSansMono-Oblique.ttf"},
         {"DejaVuSansMono-Bold.ttf", "DejaVuSansMono-BoldOblique.ttf"}},
    };
    return names[typeface == Typeface::mono][bold][italic];
}

}  // namespace

// FreeType's library, with the lock that every call into it takes: faces
// are shared by sessions, which may run on several threads at once.
class FontLibrary {
public:
    FontLibrary() {
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    ~FontLibrary() {
        if (library_) FT_Done_FreeType(library_);
    }
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // With mutex held.
    FT_Face open(const FontRequest& request) {
        if (!library_) return nullptr;
        const std::string path = std::string(LV_FONT_DIR) + "/" + file_name(request.typeface, request.bold, request.italic);
        FT_Face face = nullptr;
        if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) return nullptr;
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(request.pixels_per_em)) != 0) {
            FT_Done_Face(face);
            return nullptr;
        }
        return face;
    }

    std::mutex mutex;

private:
    FT_Library library_ = nullptr;
};

class FontFace {
public:
    // With the library's mutex held.
    FontFace(std::shared_ptr<FontLibrary> library, const FontRequest& request)
        : library_(std::move(library)), face_(library_->open(request)), pixels_per_em_(request.pixels_per_em) {
        measure_advances();
        compute_metrics(request);
    }
    ~FontFace() {
        std::lock_guard<std::mutex> lock(library_->mutex);
        for (auto& g : glyphs_) delete g.load(std::memory_order_relaxed);
        if (face_) FT_Done_Face(face_);
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const TEXTMETRIC& metrics() const { return metrics_; }
    const std::array<int16_t, 256>& advances() const { return advances_; }
    bool available() const { return face_ != nullptr; }

    const Glyph& glyph(uint8_t ansi) const {
        // Once made, a glyph never changes: only the first asking takes the lock.
        if (const Glyph* made = glyphs_[ansi].load(std::memory_order_acquire)) return *made;
        std::lock_guard<std::mutex> lock(library_->mutex);
        if (const Glyph* made = glyphs_[ansi].load(std::memory_order_relaxed)) return *made;
        auto rendered = std::make_unique<Glyph>(render(ansi));
        glyphs_[ansi].store(rendered.get(), std::memory_order_release);
        return *rendered.release();
    }

private:
    FT_UInt index_of(uint8_t ansi) const {
        const uint32_t code = text::unicode_of_ansi(ansi);
        return code ? FT_Get_Char_Index(face_, code) : 0;
    }

    // Every advance, hinted as drawn, without rendering a glyph: measuring
    // wants them all, drawing only a few.
    void measure_advances() {
        for (int c = 0; c < 256; ++c) {
            int16_t& advance = advances_[size_t(c)];
            if (!face_) {
                advance = int16_t((pixels_per_em_ + 1) / 2);
            } else if (FT_Load_Glyph(face_, index_of(uint8_t(c)), FT_LOAD_TARGET_MONO) != 0) {
                advance = 0;
            } else {
                advance = int16_t((face_->glyph->advance.x + 32) >> 6);
            }
        }
    }

    // With the library's mutex held.
    Glyph render(uint8_t ansi) const {
        Glyph out;
        out.advance = advances_[ansi];
        if (!face_) return out;
        if (FT_Load_Glyph(face_, index_of(ansi), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return out;
        const FT_GlyphSlot g = face_->glyph;
        const FT_Bitmap& bm = g->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0) return out;
        out.left = g->bitmap_left;
        out.top = g->bitmap_top;
        out.width = int(bm.width);
        out.height = int(bm.rows);
        for (int y = 0; y < out.height; ++y) {
            const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
            for (int x = 0; x < out.width; ++x)
                if ((row[x >> 3] >> (7 - (x & 7))) & 1) out.dots.push_back({int16_t(x), int16_t(y)});
        }
        return out;
    }

    void compute_metrics(const FontRequest& request);

    std::shared_ptr<FontLibrary> library_;
    FT_Face face_;
    int pixels_per_em_;
    TEXTMETRIC metrics_{};
    std::array<int16_t, 256> advances_{};
    mutable std::array<std::atomic<const Glyph*>, 256> glyphs_{};
};

void FontFace::compute_metrics(const FontRequest& request) {
    TEXTMETRIC& tm = metrics_;
    const int ppem = request.pixels_per_em;
    tm.tmAscent = INT16(request.ascent ? request.ascent : scaled(kAscender, ppem));
    tm.tmDescent = INT16(scaled(kDescender, ppem));
    tm.tmHeight = INT16(tm.tmAscent + tm.tmDescent);
    tm.tmInternalLeading = INT16(std::max(0, tm.tmHeight - ppem));
    tm.tmExternalLeading = 0;
    // The average over the letters, as the dialog manager's base units
    // want it: what a line of ordinary text takes per character.
    int letters = 0;
    for (int c = 'a'; c <= 'z'; ++c) letters += advances_[size_t(c)];
    for (int c = 'A'; c <= 'Z'; ++c) letters += advances_[size_t(c)];
    tm.tmAveCharWidth = INT16((letters / 26 + 1) / 2);
    int widest = 0;
    for (int c = 0x20; c <= 0xFF; ++c) widest = std::max<int>(widest, advances_[size_t(c)]);
    tm.tmMaxCharWidth = INT16(widest);
    tm.tmWeight = INT16(request.bold ? FW_BOLD : FW_NORMAL);
    tm.tmItalic = request.italic ? 1 : 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x80;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = request.typeface == Typeface::mono ? FF_MODERN : (FF_SWISS | TMPF_FIXED_PITCH);
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
}

namespace {

// The faces of the process, kept for its life: every boot of every session
// asks for the same few, and opening a face and measuring its glyphs costs
// more than the rest of a boot's GDI together.
std::shared_ptr<const FontFace> shared_face(const FontRequest& request) {
    static const auto library = std::make_shared<FontLibrary>();
    static std::map<FontRequest, std::shared_ptr<const FontFace>> faces;
    std::lock_guard<std::mutex> lock(library->mutex);
    auto& face = faces[request];
    if (!face) face = std::make_shared<const FontFace>(library, request);
    return face;
}

}  // namespace

RenderedFont::RenderedFont(std::shared_ptr<const FontFace> face)
    : face_(std::move(face)), advances_(face_->advances()) {}

RenderedFont::~RenderedFont() = default;

const TEXTMETRIC& RenderedFont::metrics() const { return face_->metrics(); }

const Glyph& RenderedFont::glyph(uint8_t ansi) const { return face_->glyph(ansi); }

bool RenderedFont::available() const { return face_->available(); }

const std::vector<int32_t>& RenderedFont::offsets(uint8_t ansi, int stride) const {
    Offsets& o = offsets_[ansi];
    if (o.stride != stride) {
        o.offsets.clear();
        for (const Glyph::Dot d : glyph(ansi).dots) o.offsets.push_back(int32_t(d.y) * stride + d.x);
        o.stride = stride;
    }
    return o.offsets;
}

int RenderedFont::width(const char* text, int count) const {
    int w = 0;
    for (int i = 0; i < count; ++i) w += advance(uint8_t(text[i]));
    return w;
}

FontEngine::FontEngine() = default;
FontEngine::~FontEngine() = default;

std::shared_ptr<const RenderedFont> FontEngine::get(const FontRequest& request) {
    auto& font = fonts_[request];
    if (!font) font = std::make_shared<RenderedFont>(shared_face(request));
    return font;
}

int pixels_for_points(int points) { return (points * 96 + 36) / 72; }

FontRequest request_for(const LOGFONT& lf) {
    FontRequest r;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    for (char& c : face) c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool fixed_face = !std::strcmp(face, "courier") || !std::strcmp(face, "courier new") ||
                            !std::strcmp(face, "terminal") || !std::strcmp(face, "fixedsys");
    const bool fixed_pitch = (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH;
    const bool modern = (lf.lfPitchAndFamily & 0xF0) == FF_MODERN;
    r.typeface = (fixed_face || fixed_pitch || modern) ? Typeface::mono : Typeface::sans;
    r.bold = lf.lfWeight >= FW_SEMIBOLD;
    r.italic = lf.lfItalic != 0;
    if (lf.lfHeight < 0) {
        r.pixels_per_em = std::min(kMaxPixelsPerEm, -int(lf.lfHeight));
    } else if (lf.lfHeight > 0) {
        // The largest size whose cell fits the height asked for.
        int ppem = 1;
        while (ppem < kMaxPixelsPerEm && cell_height(ppem + 1) <= lf.lfHeight) ++ppem;
        r.pixels_per_em = ppem;
    } else {
        r.pixels_per_em = 13;  // the system font's size
    }
    return r;
}

}  // namespace win16::gdi
