// Icons of any bytes: as an icon file the resource compiler takes in, whose
// images become a group icon that reads back the same; and as a group icon
// resource of a module.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include "ne/bitmap_resource.h"
#include "ne/icon_resources.h"
#include "support/scratch.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    (void)win16::ne::decode_group_icon(bytes);
    auto images = win16::ne::parse_icon_file(bytes);
    if (!images) return 0;
    std::vector<uint16_t> numbers(images->size());
    std::iota(numbers.begin(), numbers.end(), uint16_t(1));
    auto group = win16::ne::decode_group_icon(win16::ne::encode_group_icon(*images, numbers));
    require(group.ok() && group->size() == images->size(), "a group icon lists every image");
    for (size_t i = 0; i < images->size(); ++i) {
        const auto& image = (*images)[i];
        const auto& entry = (*group)[i];
        require(entry.width == image.width && entry.height == image.height && entry.bit_count == image.bit_count &&
                    entry.bytes == image.data.size() && entry.resource_number == numbers[i],
                "a group icon's entry describes its image");
        (void)win16::ne::describe_dib(image.data);
    }
    return 0;
}
