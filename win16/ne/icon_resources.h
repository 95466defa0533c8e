// Icons in a module: each image of an icon file becomes a resource of type
// 3 (an icon image: the BITMAPINFOHEADER of twice the height, the colour
// table, the XOR bits and the AND mask, as the icon file holds it), and the
// icon itself a resource of type 14 (a group icon) that lists the images:
//
//   WORD reserved (0), WORD type (1), WORD count, then per image:
//   BYTE width, BYTE height, BYTE colour count (0 for 256 or more),
//   BYTE reserved, WORD planes, WORD bits per pixel, DWORD bytes of the
//   image, WORD number of its icon-image resource.
//
// The icon file has the same header and per image the same fields, except
// that its last field is a DWORD offset of the image in the file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "win16/result.h"

namespace win16::ne {

struct IconImage {
    uint8_t width = 0, height = 0, color_count = 0;
    uint16_t planes = 0, bit_count = 0;
    std::vector<uint8_t> data;
};

struct GroupIconEntry {
    uint8_t width = 0, height = 0, color_count = 0;
    uint16_t planes = 0, bit_count = 0;
    uint32_t bytes = 0;
    uint16_t resource_number = 0;
};

// Refuses a file that is not an icon file, has no image, or whose images
// lie outside it.
Result<std::vector<IconImage>> parse_icon_file(std::span<const uint8_t> file);
std::vector<uint8_t> encode_group_icon(const std::vector<IconImage>& images, const std::vector<uint16_t>& numbers);
Result<std::vector<GroupIconEntry>> decode_group_icon(std::span<const uint8_t> resource);

}  // namespace win16::ne
