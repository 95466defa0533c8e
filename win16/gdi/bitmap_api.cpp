// Device bitmaps: CreateBitmap and its companions, GetBitmapBits and
// SetBitmapBits.
#include <algorithm>
#include <cstring>

#include "gdi/bitmap_bits.h"
#include "gdi/target.h"

using namespace win16::gdi;

namespace {

// Monochrome or colour, from a format; nullopt for formats we do not hold.
std::optional<bool> monochrome_format(UINT planes, UINT bits_per_pixel) {
    if (planes != 1) return std::nullopt;
    if (bits_per_pixel == 1) return true;
    if (bits_per_pixel == 8) return false;
    return std::nullopt;
}

HBITMAP create(int width, int height, bool monochrome, const void* bits, size_t stride) {
    auto bitmap = make_bitmap(width, height, monochrome);
    if (!bitmap) return 0;
    if (bits) decode_bits(*bitmap, static_cast<const uint8_t*>(bits), stride ? stride : size_t(bitmap->width_bytes()));
    return state().add(std::move(*bitmap));
}

}  // namespace

extern "C" {

HBITMAP CreateBitmap(INT16 nWidth, INT16 nHeight, UINT cPlanes, UINT cBitsPerPel, const void* lpvBits) {
    const auto monochrome = monochrome_format(cPlanes, cBitsPerPel);
    if (!monochrome) return 0;
    return create(nWidth, nHeight, *monochrome, lpvBits, 0);
}

HBITMAP CreateBitmapIndirect(const BITMAP* lpbm) {
    if (!lpbm) return 0;
    const auto monochrome = monochrome_format(lpbm->bmPlanes, lpbm->bmBitsPixel);
    if (!monochrome) return 0;
    if (lpbm->bmBits) {
        const int needed = ((lpbm->bmWidth * (*monochrome ? 1 : 8) + 15) / 16) * 2;
        if (lpbm->bmWidthBytes < needed) return 0;
    }
    return create(lpbm->bmWidth, lpbm->bmHeight, *monochrome, lpbm->bmBits, size_t(std::max<INT16>(lpbm->bmWidthBytes, 0)));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, INT16 nWidth, INT16 nHeight) {
    DeviceContext* dc = device_context(hdc);
    if (!dc) return 0;
    bool monochrome = false;
    if (dc->memory) {
        const Bitmap* held = object<Bitmap>(dc->state.bitmap);
        monochrome = held && held->monochrome;
    }
    return create(nWidth, nHeight, monochrome, nullptr, 0);
}

LONG GetBitmapBits(HBITMAP hbm, LONG cbBuffer, void* lpvBits) {
    const Bitmap* bitmap = object<Bitmap>(hbm);
    if (!bitmap || !lpvBits || cbBuffer <= 0) return 0;
    const std::vector<uint8_t> bytes = encode_bits(*bitmap);
    const size_t count = std::min(bytes.size(), size_t(cbBuffer));
    std::memcpy(lpvBits, bytes.data(), count);
    return LONG(count);
}

LONG SetBitmapBits(HBITMAP hbm, DWORD cBits, const void* lpvBits) {
    Bitmap* bitmap = object<Bitmap>(hbm);
    if (!bitmap || !lpvBits || cBits == 0 || entry(hbm)->stock) return 0;
    // A short buffer changes the leading bytes only.
    std::vector<uint8_t> bytes = encode_bits(*bitmap);
    const size_t count = std::min(bytes.size(), size_t(cBits));
    std::memcpy(bytes.data(), lpvBits, count);
    decode_bits(*bitmap, bytes.data(), size_t(bitmap->width_bytes()));
    return LONG(count);
}

}  // extern "C"
