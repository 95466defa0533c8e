#include "gdi/palette.h"

namespace win16::gdi {
namespace {

struct StaticColour {
    Pixel index;
    uint32_t rgb;
};

// Windows 3.1's static colours and their places in the system palette.
constexpr StaticColour kStatic[kStaticColours] = {
    {0, 0x000000},   {1, 0x800000},   {2, 0x008000},   {3, 0x808000},   {4, 0x000080},
    {5, 0x800080},   {6, 0x008080},   {7, 0xC0C0C0},   {8, 0xC0DCC0},   {9, 0xA6CAF0},
    {246, 0xFFFBF0}, {247, 0xA0A0A4}, {248, 0x808080}, {249, 0xFF0000}, {250, 0x00FF00},
    {251, 0xFFFF00}, {252, 0x0000FF}, {253, 0xFF00FF}, {254, 0x00FFFF}, {255, 0xFFFFFF},
};

constexpr std::array<uint32_t, kPaletteSize> make_palette() {
    std::array<uint32_t, kPaletteSize> palette{};
    for (const StaticColour& c : kStatic) palette[c.index] = c.rgb;
    return palette;
}
constexpr std::array<uint32_t, kPaletteSize> kPalette = make_palette();

int distance(uint32_t a, uint32_t b) {
    const int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    const int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The last colours matched, per thread (every session draws on its own):
// a drawing call asks for its brush's, pen's or text's colour every time,
// and there are few of them.
struct MatchCache {
    struct Entry {
        uint32_t rgb = 0xFFFFFFFF;  // no colour: the high byte is never set
        Pixel index = 0;
    };
    std::array<Entry, 32> entries;
};
thread_local MatchCache t_matches;

}  // namespace

const std::array<uint32_t, kPaletteSize>& system_palette() { return kPalette; }

Pixel nearest_to_rgb(uint32_t rgb) {
    rgb &= 0xFFFFFF;
    MatchCache::Entry& slot = t_matches.entries[((rgb * 0x9E3779B1u) >> 27) & 31];
    if (slot.rgb == rgb) return slot.index;
    Pixel best = kBlack;
    int best_distance = 1 << 30;
    for (const StaticColour& c : kStatic) {
        const int d = distance(rgb, c.rgb);
        if (d < best_distance) {
            best = c.index;
            best_distance = d;
        }
    }
    slot = {rgb, best};
    return best;
}

Pixel pixel_of(COLORREF c) {
    return nearest_to_rgb(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

}  // namespace win16::gdi
