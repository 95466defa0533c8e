// The floppy formats of MS-DOS, as FORMAT lays them out: the geometry and
// the FAT12 file system that a disk of each size has. mkdist places files
// by a format's real capacity, and writes disk images of it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace mkdist {

inline constexpr unsigned kSectorBytes = 512;

struct FloppyFormat {
    std::string_view name;  // "1.44M", as DiskSize may give it
    unsigned total_sectors;
    unsigned sectors_per_track;
    unsigned heads;
    uint8_t media;  // the media descriptor byte
    unsigned root_entries;
    unsigned sectors_per_fat;
    unsigned sectors_per_cluster;

    static constexpr unsigned kReservedSectors = 1;  // the boot sector
    static constexpr unsigned kFats = 2;

    constexpr uint64_t image_bytes() const { return uint64_t{total_sectors} * kSectorBytes; }
    constexpr unsigned root_sectors() const { return (root_entries * 32 + kSectorBytes - 1) / kSectorBytes; }
    constexpr unsigned first_data_sector() const { return kReservedSectors + kFats * sectors_per_fat + root_sectors(); }
    constexpr unsigned cluster_bytes() const { return sectors_per_cluster * kSectorBytes; }
    constexpr unsigned cluster_count() const { return (total_sectors - first_data_sector()) / sectors_per_cluster; }
    // The room for files: whole clusters of the data area.
    constexpr uint64_t data_bytes() const { return uint64_t{cluster_count()} * cluster_bytes(); }
    // The volume label takes one entry of the root directory.
    constexpr unsigned file_entries() const { return root_entries - 1; }
};

// 360K, 720K, 1.2M, 1.44M and 2.88M.
std::span<const FloppyFormat> floppy_formats();
// A format by its name ("1.44M", case aside) or its size in bytes
// ("1474560"); nullptr for anything else.
const FloppyFormat* find_floppy_format(std::string_view name_or_bytes);
const FloppyFormat& default_floppy_format();  // 1.44M

}  // namespace mkdist
