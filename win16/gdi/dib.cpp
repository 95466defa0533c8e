// The device-independent bitmap of a BITMAP resource made a device bitmap,
// each colour drawn in the nearest of the display's.
#include <array>
#include <cstring>

#include "gdi/bitmap_bits.h"
#include "gdi/gdi_state.h"

namespace win16::gdi {
namespace {

// Little-endian fields, read only after the caller checked the size.
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

struct DibHeader {
    int64_t width = 0, height = 0;
    int bits_per_pixel = 0;
    size_t header_size = 0;
    size_t palette_entries = 0;
    size_t palette_entry_size = 4;  // RGBQUAD; 3 for the OS/2 header's RGBTRIPLE
};

constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kCoreHeaderSize = 12;
constexpr uint32_t kBiRgb = 0;

std::optional<DibHeader> read_header(const uint8_t* data, size_t size) {
    if (size < 4) return std::nullopt;
    DibHeader h;
    h.header_size = u32(data);
    int planes;
    if (h.header_size == kCoreHeaderSize) {
        if (size < kCoreHeaderSize) return std::nullopt;
        h.width = u16(data + 4);
        h.height = u16(data + 6);
        planes = u16(data + 8);
        h.bits_per_pixel = u16(data + 10);
        h.palette_entry_size = 3;
        h.palette_entries = h.bits_per_pixel <= 8 ? size_t(1) << h.bits_per_pixel : 0;
    } else {
        if (h.header_size < kInfoHeaderSize || h.header_size > size) return std::nullopt;
        h.width = int32_t(u32(data + 4));
        h.height = int32_t(u32(data + 8));
        planes = u16(data + 12);
        h.bits_per_pixel = u16(data + 14);
        if (u32(data + 16) != kBiRgb) return std::nullopt;
        const uint32_t used = u32(data + 32);
        if (h.bits_per_pixel <= 8) {
            const size_t most = size_t(1) << h.bits_per_pixel;
            h.palette_entries = (used == 0 || used > most) ? most : used;
        } else {
            h.palette_entries = used;  // an optimisation hint before 24-bit bits
        }
    }
    if (planes != 1) return std::nullopt;
    if (h.bits_per_pixel != 1 && h.bits_per_pixel != 4 && h.bits_per_pixel != 8 && h.bits_per_pixel != 24)
        return std::nullopt;
    if (h.width < 1 || h.height < 1) return std::nullopt;  // top-down DIBs came after Windows 3.1
    return h;
}

}  // namespace

HBITMAP bitmap_from_dib(const uint8_t* data, size_t size) {
    if (!data) return 0;
    const auto header = read_header(data, size);
    if (!header) return 0;
    const DibHeader& h = *header;
    const uint64_t palette_bytes = uint64_t(h.palette_entries) * h.palette_entry_size;
    const uint64_t stride = ((uint64_t(h.width) * uint64_t(h.bits_per_pixel) + 31) / 32) * 4;
    const uint64_t bits_offset = uint64_t(h.header_size) + palette_bytes;
    if (bits_offset > size || stride * uint64_t(h.height) > size - bits_offset) return 0;

    // The colour table, 0x00RRGGBB, and each entry's nearest display colour.
    std::array<uint32_t, 256> table{};
    std::array<Pixel, 256> palette{};
    const size_t colours = h.bits_per_pixel <= 8 ? h.palette_entries : 0;
    for (size_t i = 0; i < colours; ++i) {
        const uint8_t* q = data + h.header_size + i * h.palette_entry_size;
        table[i] = (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
        palette[i] = nearest_to_rgb(table[i]);
    }
    // Two colours, black and white: the monochrome bitmap Windows makes.
    const bool monochrome = h.bits_per_pixel == 1 && colours == 2 &&
                            ((table[0] == 0x000000 && table[1] == 0xFFFFFF) ||
                             (table[0] == 0xFFFFFF && table[1] == 0x000000));
    auto bitmap = make_bitmap(int(std::min<int64_t>(h.width, 0x8000)), int(std::min<int64_t>(h.height, 0x8000)), monochrome);
    if (!bitmap) return 0;

    const uint8_t* bits = data + bits_offset;
    for (int y = 0; y < bitmap->height; ++y) {
        const uint8_t* row = bits + size_t(bitmap->height - 1 - y) * stride;  // bottom-up
        Pixel* dst = bitmap->pixels.data() + size_t(y) * size_t(bitmap->width);
        for (int x = 0; x < bitmap->width; ++x) {
            Pixel p;
            if (h.bits_per_pixel == 24) {
                const uint8_t* q = row + 3 * size_t(x);
                p = nearest_to_rgb((uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0]);
            } else {
                size_t index;
                if (h.bits_per_pixel == 8)
                    index = row[x];
                else if (h.bits_per_pixel == 4)
                    index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
                else
                    index = (row[x >> 3] >> (7 - (x & 7))) & 1;
                // An index past the colour table is black.
                p = index < colours ? palette[index] : kBlack;
            }
            dst[x] = p;
        }
    }
    return state().add(std::move(*bitmap));
}

}  // namespace win16::gdi
