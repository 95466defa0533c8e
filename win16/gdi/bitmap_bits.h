// Device bitmaps: making them, and their bits in the layout of GetObject's
// BITMAP (rows top first, padded to even bytes; a byte a pixel holding its
// palette index, or 1 bit with the leftmost pixel in the high bit and 1
// white).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gdi/objects.h"

namespace win16::gdi {

// Larger bitmaps are refused: a 16-bit program never needs them, and a
// damaged header must not make us allocate without bound.
constexpr int kMaxBitmapPixels = 4 << 20;

// A black bitmap, or nullopt for a size or format this display cannot hold.
std::optional<Bitmap> make_bitmap(int width, int height, bool monochrome);

std::vector<uint8_t> encode_bits(const Bitmap& bitmap);
// `bytes` holds bitmap.byte_size() bytes; rows are `stride` bytes apart.
void decode_bits(Bitmap& bitmap, const uint8_t* bytes, size_t stride);

}  // namespace win16::gdi
