#include "ne/icon_resources.h"

#include "ne/byte_reader.h"
#include "ne/byte_writer.h"

namespace win16::ne {

namespace {

constexpr uint16_t icon_type = 1;

Result<uint16_t> read_directory_header(ByteReader& in, const std::string& what) {
    auto reserved = in.u16(what);
    auto type = in.u16(what);
    auto count = in.u16(what);
    if (!count) return count.error();  // reads fail from the first that runs out
    if (*reserved != 0 || *type != icon_type) return make_error(what + ": not an icon directory");
    if (*count == 0) return make_error(what + ": the icon has no image");
    return *count;
}

// The fields that both directories have for an image, up to its size.
struct ImageFields {
    uint8_t width = 0, height = 0, color_count = 0;
    uint16_t planes = 0, bit_count = 0;
    uint32_t bytes = 0;
};

Result<ImageFields> read_image_fields(ByteReader& in, const std::string& what) {
    auto width = in.u8(what);
    auto height = in.u8(what);
    auto colors = in.u8(what);
    auto reserved = in.u8(what);
    auto planes = in.u16(what);
    auto bits = in.u16(what);
    auto bytes = in.u32(what);
    if (!bytes) return bytes.error();
    (void)reserved;
    return ImageFields{*width, *height, *colors, *planes, *bits, *bytes};
}

}  // namespace

Result<std::vector<IconImage>> parse_icon_file(std::span<const uint8_t> file) {
    ByteReader in(file);
    auto count = read_directory_header(in, "icon file");
    if (!count) return count.error();
    std::vector<IconImage> images;
    for (unsigned i = 1; i <= *count; ++i) {
        const std::string what = "icon file: image " + std::to_string(i);
        auto fields = read_image_fields(in, what);
        if (!fields) return fields.error();
        auto offset = in.u32(what);
        if (!offset) return offset.error();
        ByteReader data(file);
        if (auto r = data.seek(*offset, what); !r) return r.error();
        auto bytes = data.bytes(fields->bytes, what);
        if (!bytes) return bytes.error();
        images.push_back(IconImage{fields->width, fields->height, fields->color_count, fields->planes,
                                   fields->bit_count, {bytes->begin(), bytes->end()}});
    }
    return images;
}

std::vector<uint8_t> encode_group_icon(const std::vector<IconImage>& images, const std::vector<uint16_t>& numbers) {
    ByteWriter out;
    out.u16(0);
    out.u16(icon_type);
    out.u16(static_cast<uint16_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const auto& image = images[i];
        out.u8(image.width);
        out.u8(image.height);
        out.u8(image.color_count);
        out.u8(0);
        out.u16(image.planes);
        out.u16(image.bit_count);
        out.u32(static_cast<uint32_t>(image.data.size()));
        out.u16(numbers.at(i));
    }
    return std::move(out).take();
}

Result<std::vector<GroupIconEntry>> decode_group_icon(std::span<const uint8_t> resource) {
    ByteReader in(resource);
    auto count = read_directory_header(in, "group icon");
    if (!count) return count.error();
    std::vector<GroupIconEntry> entries;
    for (unsigned i = 1; i <= *count; ++i) {
        const std::string what = "group icon: image " + std::to_string(i);
        auto fields = read_image_fields(in, what);
        if (!fields) return fields.error();
        auto number = in.u16(what);
        if (!number) return number.error();
        entries.push_back(GroupIconEntry{fields->width, fields->height, fields->color_count, fields->planes,
                                         fields->bit_count, fields->bytes, *number});
    }
    return entries;
}

}  // namespace win16::ne
