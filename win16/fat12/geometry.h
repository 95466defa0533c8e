// The layout of a FAT12 volume as its boot sector describes it, checked
// against the image that holds it: the reserved sectors, the allocation
// tables, the root directory and the clusters of the data area, all within
// the image.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "win16/result.h"

namespace win16::fat12 {

struct Geometry {
    // As the boot sector gives them.
    uint16_t bytes_per_sector = 0;
    uint8_t sectors_per_cluster = 0;
    uint16_t reserved_sectors = 0;
    uint8_t fat_count = 0;
    uint16_t root_entries = 0;
    uint32_t total_sectors = 0;
    uint8_t media = 0;
    uint16_t sectors_per_fat = 0;
    std::string label;  // the boot sector's, blanks at its end dropped; empty: none

    // Worked out from them.
    uint64_t fat_offset = 0;   // of the first allocation table
    uint64_t root_offset = 0;  // of the root directory
    uint64_t data_offset = 0;  // of cluster 2
    uint32_t cluster_size = 0;
    uint16_t cluster_count = 0;  // clusters 2 to cluster_count + 1

    uint32_t root_size() const { return uint32_t(root_entries) * 32; }
    uint64_t cluster_offset(uint16_t cluster) const {
        return data_offset + uint64_t(cluster - 2) * cluster_size;
    }
    // The bytes of the first allocation table that hold an entry of a cluster.
    uint32_t fat_bytes() const { return (uint32_t(cluster_count + 2) * 3 + 1) / 2; }
};

// Reads and checks the BIOS parameter block of a boot sector (at least its
// first 512 bytes) of an image of `image_size` bytes. A volume with 4085
// clusters or more is no FAT12 volume and is refused too.
Result<Geometry> read_geometry(std::span<const uint8_t> boot_sector, uint64_t image_size);

}  // namespace win16::fat12
