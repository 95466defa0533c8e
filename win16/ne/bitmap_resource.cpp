#include "ne/bitmap_resource.h"

#include <cstdlib>

#include "ne/byte_reader.h"

namespace win16::ne {

namespace {

constexpr uint16_t bmp_signature = 0x4D42;  // "BM"
constexpr size_t bmp_file_header_size = 14;
constexpr uint32_t info_header_size = 40;
constexpr uint32_t core_header_size = 12;

}  // namespace

Result<DibInfo> describe_dib(std::span<const uint8_t> dib) {
    ByteReader in(dib);
    auto header_size = in.u32("bitmap header");
    if (!header_size) return header_size.error();
    DibInfo info;
    info.header_size = *header_size;
    size_t color_entry_size = 4;
    if (info.header_size == core_header_size) {
        auto width = in.u16("bitmap header");
        auto height = in.u16("bitmap header");
        auto planes = in.u16("bitmap header");
        auto bits = in.u16("bitmap header");
        if (!bits) return bits.error();
        info.width = *width;
        info.height = *height;
        info.planes = *planes;
        info.bit_count = *bits;
        color_entry_size = 3;
    } else if (info.header_size >= info_header_size) {
        auto width = in.u32("bitmap header");
        auto height = in.u32("bitmap header");
        auto planes = in.u16("bitmap header");
        auto bits = in.u16("bitmap header");
        auto compression = in.u32("bitmap header");
        auto image_size = in.u32("bitmap header");
        auto x_resolution = in.u32("bitmap header");
        auto y_resolution = in.u32("bitmap header");
        auto colors_used = in.u32("bitmap header");
        if (!colors_used) return colors_used.error();
        (void)image_size, (void)x_resolution, (void)y_resolution;
        info.width = static_cast<int32_t>(*width);
        info.height = static_cast<int32_t>(*height);
        info.planes = *planes;
        info.bit_count = *bits;
        info.compression = *compression;
        info.color_count = *colors_used;
    } else {
        return make_error("bitmap header: unknown header size " + std::to_string(info.header_size));
    }
    switch (info.bit_count) {
    case 1: case 4: case 8: case 24: break;
    default: return make_error("bitmap header: " + std::to_string(info.bit_count) + " bits per pixel are not supported");
    }
    if (info.planes != 1) return make_error("bitmap header: a DIB has one plane");
    if (info.width <= 0 || info.height == 0) return make_error("bitmap header: the bitmap has no pixels");
    if (info.bit_count <= 8 && info.color_count == 0) info.color_count = 1u << info.bit_count;
    if (info.bit_count <= 8 && info.color_count > (1u << info.bit_count))
        return make_error("bitmap header: more colours than the pixels can address");
    info.bytes_per_line = static_cast<uint32_t>((uint64_t{static_cast<uint32_t>(info.width)} * info.bit_count + 31) / 32 * 4);
    const uint64_t bits_offset = uint64_t{info.header_size} + uint64_t{info.color_count} * color_entry_size;
    if (bits_offset > dib.size()) return make_error("bitmap: the colour table goes past the end of the data");
    info.bits_offset = static_cast<uint32_t>(bits_offset);
    if (info.compression == 0) {
        const uint64_t rows = static_cast<uint64_t>(std::llabs(info.height));
        if (bits_offset + rows * info.bytes_per_line > dib.size())
            return make_error("bitmap: the pixels go past the end of the data");
    }
    return info;
}

Result<std::vector<uint8_t>> dib_from_bmp_file(std::span<const uint8_t> file) {
    ByteReader in(file);
    auto signature = in.u16("bitmap file header");
    auto file_size = in.u32("bitmap file header");
    auto reserved = in.u32("bitmap file header");
    auto bits_offset = in.u32("bitmap file header");
    if (!bits_offset) return bits_offset.error();
    (void)file_size, (void)reserved;
    if (*signature != bmp_signature) return make_error("not a bitmap file: no BM signature");
    auto dib = file.subspan(bmp_file_header_size);
    auto info = describe_dib(dib);
    if (!info) return info.error();
    if (*bits_offset != bmp_file_header_size + info->bits_offset)
        return make_error("bitmap file: the pixels do not follow the colour table directly");
    return std::vector<uint8_t>(dib.begin(), dib.end());
}

}  // namespace win16::ne
