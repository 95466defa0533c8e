#include "gdi/bitmap_bits.h"

namespace win16::gdi {

std::optional<Bitmap> make_bitmap(int width, int height, bool monochrome) {
    if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF) return std::nullopt;
    if (int64_t(width) * height > kMaxBitmapPixels) return std::nullopt;
    Bitmap b;
    b.width = width;
    b.height = height;
    b.monochrome = monochrome;
    b.pixels.assign(size_t(width) * size_t(height), kBlack);
    return b;
}

std::vector<uint8_t> encode_bits(const Bitmap& b) {
    const size_t stride = size_t(b.width_bytes());
    std::vector<uint8_t> bytes(b.byte_size(), 0);
    for (int y = 0; y < b.height; ++y) {
        uint8_t* row = bytes.data() + size_t(y) * stride;
        const Pixel* src = b.pixels.data() + size_t(y) * size_t(b.width);
        for (int x = 0; x < b.width; ++x) {
            if (b.monochrome) {
                if (src[x] == kWhite) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
            } else {
                row[x] = src[x];
            }
        }
    }
    return bytes;
}

void decode_bits(Bitmap& b, const uint8_t* bytes, size_t stride) {
    for (int y = 0; y < b.height; ++y) {
        const uint8_t* row = bytes + size_t(y) * stride;
        Pixel* dst = b.pixels.data() + size_t(y) * size_t(b.width);
        for (int x = 0; x < b.width; ++x) {
            if (b.monochrome)
                dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? kWhite : kBlack;
            else
                dst[x] = row[x];
        }
    }
}

}  // namespace win16::gdi
