#include "fat12/allocation_table.h"

#include <string>

#include "fat12/fat12_format.h"

namespace win16::fat12 {

uint16_t AllocationTable::entry(uint16_t cluster) const {
    // Entry n starts at byte n * 1.5: an even one takes the low 12 bits of
    // the little-endian pair there, an odd one the high 12.
    const size_t at = size_t(cluster) + cluster / 2;
    if (at + 1 >= bytes_.size()) return format::bad_cluster;
    const uint16_t pair = uint16_t(bytes_[at] | bytes_[at + 1] << 8);
    return cluster & 1 ? uint16_t(pair >> 4) : uint16_t(pair & 0x0FFF);
}

Result<std::vector<uint16_t>> AllocationTable::chain(uint16_t first) const {
    if (!is_data_cluster(first))
        return make_error("a chain starts at cluster " + std::to_string(first) + ", outside the data area");
    std::vector<uint16_t> clusters;
    for (uint16_t cluster = first;;) {
        // A chain can hold every cluster once: one that goes on loops.
        if (clusters.size() == cluster_count_)
            return make_error("the chain from cluster " + std::to_string(first) + " loops");
        clusters.push_back(cluster);
        const uint16_t next = entry(cluster);
        if (next >= format::end_of_chain) return clusters;
        if (!is_data_cluster(next))
            return make_error("the chain from cluster " + std::to_string(first) + " goes from cluster " +
                              std::to_string(cluster) + " to " + std::to_string(next) + ", outside the data area");
        cluster = next;
    }
}

uint16_t AllocationTable::free_clusters() const {
    uint16_t count = 0;
    for (uint32_t cluster = 2; cluster < uint32_t(cluster_count_) + 2; ++cluster)
        if (entry(uint16_t(cluster)) == format::free_cluster) ++count;
    return count;
}

}  // namespace win16::fat12
