// Bitmaps of any bytes: as a BITMAP resource (a DIB) made a device bitmap by
// LoadBitmap's step, in a session on a scratch machine; as the DIB reader of
// the module format describes it; and as a BMP file the resource compiler
// takes in. A bitmap made has the size its header gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include <windows.h>

#include "gdi/display.h"
#include "ne/bitmap_resource.h"
#include "support/scratch.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    auto info = win16::ne::describe_dib(bytes);
    if (info) require(info->bits_offset <= size, "the bits start inside the data");
    if (auto dib = win16::ne::dib_from_bmp_file(bytes)) require(win16::ne::describe_dib(*dib).ok(), "a BMP file's DIB reads");

    fuzz::InputSession session(fuzz::InputSession::Lifetime::kept);
    HBITMAP bitmap = win16::gdi::bitmap_from_dib(data, size);
    if (!bitmap) return 0;
    // The size as the header gives it, the OS/2 header's in 16 bits.
    const auto field = [&](size_t at, size_t bytes) {
        uint32_t v = 0;
        for (size_t i = 0; i < bytes; ++i) v |= uint32_t(data[at + i]) << (8 * i);
        return int32_t(v);
    };
    const bool core = field(0, 4) == 12;
    const int32_t width = core ? field(4, 2) : field(4, 4), height = core ? field(6, 2) : field(8, 4);
    BITMAP made;
    require(GetObject(bitmap, sizeof made, &made) == sizeof made, "the bitmap is an object");
    require(width > 0 && height > 0 && made.bmWidth == std::min<int32_t>(width, 0x8000) &&
                made.bmHeight == std::min<int32_t>(height, 0x8000),
            "the bitmap has the DIB's size");
    DeleteObject(bitmap);
    return 0;
}
