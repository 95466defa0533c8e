// Bitmaps in a module (resource type 2) are device-independent bitmaps: a
// BMP file without its 14-byte file header, so the BITMAPINFOHEADER (or the
// older BITMAPCOREHEADER), the colour table and the bits follow each other
// with nothing in between.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "win16/result.h"

namespace win16::ne {

struct DibInfo {
    int32_t width = 0;
    int32_t height = 0;  // negative: top-down rows
    uint16_t planes = 1;
    uint16_t bit_count = 0;
    uint32_t compression = 0;     // 0: BI_RGB
    uint32_t header_size = 0;     // 40, or 12 for a core header
    uint32_t color_count = 0;     // entries of the colour table
    uint32_t bits_offset = 0;     // from the start of the DIB
    uint32_t bytes_per_line = 0;  // rows are padded to 4 bytes
};

// Checks the DIB's header and that its colour table and, for uncompressed
// bitmaps, its bits lie within `dib`.
Result<DibInfo> describe_dib(std::span<const uint8_t> dib);
// The DIB of a BMP file; refuses a file whose bits do not follow its colour
// table directly, since a resource has no room for the gap.
Result<std::vector<uint8_t>> dib_from_bmp_file(std::span<const uint8_t> file);

}  // namespace win16::ne
