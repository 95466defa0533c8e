#include "floppy_format.h"

#include <array>
#include <string>

#include "dos_names.h"

namespace mkdist {
namespace {

// As FORMAT makes them (MS-DOS 5): the 5.25" disks of 360K and 1.2M and the
// 3.5" ones of 720K, 1.44M and 2.88M.
constexpr std::array<FloppyFormat, 5> kFormats = {{
    {"360K", 720, 9, 2, 0xFD, 112, 2, 2},
    {"720K", 1440, 9, 2, 0xF9, 112, 3, 2},
    {"1.2M", 2400, 15, 2, 0xF9, 224, 7, 1},
    {"1.44M", 2880, 18, 2, 0xF0, 224, 9, 1},
    {"2.88M", 5760, 36, 2, 0xF0, 240, 9, 2},
}};

// Each FAT must hold an entry of 12 bits for every cluster and the two
// reserved ones, and FAT12 ends at 4084 clusters.
constexpr bool fats_hold_their_clusters() {
    for (const FloppyFormat& f : kFormats)
        if ((f.cluster_count() + 2) * 3 / 2 > f.sectors_per_fat * kSectorBytes || f.cluster_count() > 4084) return false;
    return true;
}
static_assert(fats_hold_their_clusters());

}  // namespace

std::span<const FloppyFormat> floppy_formats() { return kFormats; }

const FloppyFormat* find_floppy_format(std::string_view name_or_bytes) {
    const std::string wanted = upper_ascii(name_or_bytes);
    for (const FloppyFormat& f : kFormats)
        if (wanted == upper_ascii(f.name) || wanted == std::to_string(f.image_bytes())) return &f;
    return nullptr;
}

const FloppyFormat& default_floppy_format() { return kFormats[3]; }

}  // namespace mkdist
