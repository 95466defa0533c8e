// The first allocation table of a FAT12 volume: two 12-bit entries in every
// three bytes, one for each cluster, and the chains of clusters they link.
// A chain that leaves the data area, meets a free, reserved or bad entry, or
// is longer than the volume has clusters (so it loops) is an error: the disk
// is damaged.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "win16/result.h"

namespace win16::fat12 {

class AllocationTable {
public:
    // `bytes` holds at least the entries of clusters 0 to cluster_count + 1.
    AllocationTable(std::vector<uint8_t> bytes, uint16_t cluster_count)
        : bytes_(std::move(bytes)), cluster_count_(cluster_count) {}

    uint16_t cluster_count() const { return cluster_count_; }
    bool is_data_cluster(uint32_t cluster) const { return cluster >= 2 && cluster < uint32_t(cluster_count_) + 2; }

    // The entry of a cluster; one beyond the table reads as a bad cluster.
    uint16_t entry(uint16_t cluster) const;
    // The clusters of the chain that starts at `first`, in their order.
    Result<std::vector<uint16_t>> chain(uint16_t first) const;
    uint16_t free_clusters() const;

private:
    std::vector<uint8_t> bytes_;
    uint16_t cluster_count_;
};

}  // namespace win16::fat12
