#include "fat12/geometry.h"

#include "fat12/fat12_format.h"

namespace win16::fat12 {

namespace {

namespace f = format;

uint16_t u16_at(std::span<const uint8_t> bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
uint32_t u32_at(std::span<const uint8_t> bytes, size_t at) { return u16_at(bytes, at) | uint32_t(u16_at(bytes, at + 2)) << 16; }

bool power_of_two(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

Error bad(const std::string& what) { return make_error("boot sector: " + what); }

}  // namespace

Result<Geometry> read_geometry(std::span<const uint8_t> boot, uint64_t image_size) {
    if (boot.size() < f::boot_sector_size || image_size < f::boot_sector_size)
        return make_error("the image of " + std::to_string(image_size) + " bytes has no room for a boot sector");
    Geometry g;
    g.bytes_per_sector = u16_at(boot, f::bytes_per_sector);
    g.sectors_per_cluster = boot[f::sectors_per_cluster];
    g.reserved_sectors = u16_at(boot, f::reserved_sectors);
    g.fat_count = boot[f::fat_count];
    g.root_entries = u16_at(boot, f::root_entries);
    const uint16_t small_total = u16_at(boot, f::total_sectors_16);
    g.total_sectors = small_total ? small_total : u32_at(boot, f::total_sectors_32);
    g.media = boot[f::media_descriptor];
    g.sectors_per_fat = u16_at(boot, f::sectors_per_fat);

    const uint32_t bps = g.bytes_per_sector;
    if (bps != 512 && bps != 1024 && bps != 2048 && bps != 4096)
        return bad("sectors of " + std::to_string(bps) + " bytes");
    if (!power_of_two(g.sectors_per_cluster))
        return bad(std::to_string(g.sectors_per_cluster) + " sectors per cluster");
    if (g.reserved_sectors == 0) return bad("no reserved sector, not even itself");
    if (g.fat_count < 1 || g.fat_count > 2) return bad(std::to_string(g.fat_count) + " allocation tables");
    if (g.root_entries == 0) return bad("a root directory of no entries");
    if (g.sectors_per_fat == 0) return bad("allocation tables of no sectors");
    if (!f::is_media_descriptor(g.media)) return bad("media descriptor " + std::to_string(g.media));
    if (g.total_sectors == 0) return bad("no sectors");
    const uint64_t volume_size = uint64_t(g.total_sectors) * bps;
    if (volume_size > image_size)
        return bad("a volume of " + std::to_string(volume_size) + " bytes in an image of " + std::to_string(image_size));

    const uint64_t root_sectors = (uint64_t(g.root_size()) + bps - 1) / bps;
    const uint64_t system_sectors = g.reserved_sectors + uint64_t(g.fat_count) * g.sectors_per_fat + root_sectors;
    if (system_sectors >= g.total_sectors)
        return bad("its tables and root directory take " + std::to_string(system_sectors) + " of the " +
                   std::to_string(g.total_sectors) + " sectors");
    const uint64_t clusters = (g.total_sectors - system_sectors) / g.sectors_per_cluster;
    if (clusters == 0) return bad("no room for a single cluster");
    if (clusters >= f::fat16_cluster_count)
        return bad(std::to_string(clusters) + " clusters: not a FAT12 volume");
    g.cluster_count = uint16_t(clusters);
    g.cluster_size = uint32_t(g.sectors_per_cluster) * bps;
    g.fat_offset = uint64_t(g.reserved_sectors) * bps;
    g.root_offset = g.fat_offset + uint64_t(g.fat_count) * g.sectors_per_fat * bps;
    g.data_offset = system_sectors * bps;
    if (uint64_t(g.sectors_per_fat) * bps < g.fat_bytes())
        return bad("allocation tables of " + std::to_string(g.sectors_per_fat) + " sectors for " +
                   std::to_string(clusters) + " clusters");

    if (boot[f::extended_signature] == f::extended_boot_signature) {
        std::string label(reinterpret_cast<const char*>(boot.data() + f::volume_label), f::name_length);
        if (label != f::no_label) {
            while (!label.empty() && (label.back() == ' ' || label.back() == '\0')) label.pop_back();
            g.label = label;
        }
    }
    return g;
}

}  // namespace win16::fat12
