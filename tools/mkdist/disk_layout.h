// Placing files on disks: in order, each on the current disk if it still
// fits there, else on the next one. Files take whole clusters, and a disk's
// root directory holds a limited number of entries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win16/result.h"

namespace mkdist {

struct DiskSpace {
    uint64_t bytes;
    unsigned cluster;
    unsigned entries;

    uint64_t taken_by(uint64_t file_size) const { return (file_size + cluster - 1) / cluster * cluster; }
};

struct MediaItem {
    std::string disk_name;
    uint64_t size = 0;  // as stored on the disk
    std::string where;  // "manifest:line" for messages
};

struct Placement {
    std::vector<int> disk_of;  // for each item, its disk number from 1
    int disk_count = 0;
};

// `first` goes on disk 1 before anything else and must fit there; `items`
// follow in order. Every disk also holds a marker file of
// marker_size(disk number) bytes.
win16::Result<Placement> place_on_disks(const std::vector<MediaItem>& first, const std::vector<MediaItem>& items,
                                        const DiskSpace& space, const std::function<uint64_t(int)>& marker_size);

}  // namespace mkdist
