// Icons a program makes from their masks (CreateIcon), as Program Manager
// makes the icons of its items from the bits a group file keeps.
#include <cstring>

#include "gdi/gdi_state.h"
#include "gdi/palette.h"

using namespace win16::gdi;

namespace {

constexpr int kSize = Icon::kSize;

// The sixteen colours of a 4-bit icon, 0x00RRGGBB, in Windows' order.
constexpr uint32_t kVgaColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A row's bytes, padded to a word.
int row_bytes(int bits) { return (kSize * bits / 8 + 1) & ~1; }

uint32_t xor_colour(const uint8_t* row, int x, int bits) {
    switch (bits) {
    case 1: return (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0x000000;
    case 4: return kVgaColours[(x % 2 ? row[x / 2] : row[x / 2] >> 4) & 0x0F];
    default: return rgb_of(row[x]);
    }
}

}  // namespace

extern "C" {

HICON CreateIcon(HINSTANCE hinst, INT16 nWidth, INT16 nHeight, BYTE bPlanes, BYTE bBitsPixel, const void* lpvANDbits,
                 const void* lpvXORbits) {
    (void)hinst;
    if (nWidth != kSize || nHeight != kSize || bPlanes != 1 || !lpvANDbits || !lpvXORbits) return 0;
    if (bBitsPixel != 1 && bBitsPixel != 4 && bBitsPixel != 8) return 0;
    const auto* and_bits = static_cast<const uint8_t*>(lpvANDbits);
    const auto* xor_bits = static_cast<const uint8_t*>(lpvXORbits);
    Icon icon;
    icon.pixels.resize(size_t(kSize * kSize));
    for (int y = 0; y < kSize; ++y) {
        const uint8_t* mask = and_bits + y * row_bytes(1);
        const uint8_t* colours = xor_bits + y * row_bytes(bBitsPixel);
        for (int x = 0; x < kSize; ++x) {
            const bool through = (mask[x / 8] & (0x80 >> (x % 8))) != 0;
            const uint32_t colour = xor_colour(colours, x, bBitsPixel);
            uint32_t& p = icon.pixels[size_t(y * kSize + x)];
            if (!through)
                p = colour;
            else
                p = colour ? (colour | Icon::kInvert) : Icon::kTransparent;
        }
    }
    return state().add(std::move(icon));
}

BOOL DestroyIcon(HICON hicon) {
    GdiState& s = state();
    ObjectEntry* e = find_entry(s, hicon);
    if (!e || e->stock || !get_object<Icon>(e->object)) return FALSE;
    return s.objects.remove(hicon) ? TRUE : FALSE;
}

}  // extern "C"
