// Diskette images laid out by hand, byte by byte, for the cases no tool
// makes: damaged chains, directories that hold themselves, absurd boot
// sectors. The default layout is that of a 360 KB diskette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

namespace fat12_test {

struct Layout {
    uint16_t bytes_per_sector = 512;
    uint8_t sectors_per_cluster = 2;
    uint16_t reserved_sectors = 1;
    uint8_t fat_count = 2;
    uint16_t root_entries = 112;
    uint32_t total_sectors = 720;
    uint8_t media = 0xFD;
    uint16_t sectors_per_fat = 2;
};

class ImageBuilder {
public:
    explicit ImageBuilder(Layout layout = {});

    std::vector<uint8_t>& bytes() { return bytes_; }
    uint32_t cluster_size() const { return uint32_t(layout_.sectors_per_cluster) * layout_.bytes_per_sector; }
    uint16_t cluster_count() const;
    size_t fat_offset() const { return size_t(layout_.reserved_sectors) * layout_.bytes_per_sector; }
    size_t root_offset() const;
    size_t cluster_offset(uint16_t cluster) const;

    void put16(size_t at, uint16_t value);
    void put32(size_t at, uint32_t value);
    // The boot sector's label (with the extended signature that says it is there).
    void set_boot_label(std::string_view label11);
    // An entry in every allocation table.
    void set_fat(uint16_t cluster, uint16_t value);
    // Links the clusters in their order and ends the chain after the last.
    void link(std::initializer_list<uint16_t> clusters) { link(std::vector<uint16_t>(clusters)); }
    void link(const std::vector<uint16_t>& clusters);
    // An entry in the root (directory 0) or in the one-cluster directory at
    // that cluster; `name11` is its 11 characters. Returns its offset.
    size_t add_entry(uint16_t directory, std::string_view name11, uint8_t attributes, uint16_t first_cluster,
                     uint32_t size);
    // A new subdirectory's "." and ".." entries.
    void add_dots(uint16_t directory, uint16_t parent);
    // Fills a cluster with bytes that tell it and its offset apart.
    void fill_cluster(uint16_t cluster, uint8_t seed);

private:
    Layout layout_;
    std::vector<uint8_t> bytes_;
    std::map<uint16_t, size_t> next_slot_;
};

// A disk with a label, a file of three clusters, an empty file, and a
// subdirectory holding a fragmented file and a subdirectory of its own.
struct Sample {
    ImageBuilder image;
    size_t file_entry = 0;   // FILE.TXT: clusters 2, 3, 4; 2148 bytes
    size_t sub_entry = 0;    // SUB: cluster 5
    size_t inner_entry = 0;  // SUB\INNER.BIN: clusters 6 and 9; 1500 bytes
    size_t deep_entry = 0;   // SUB\DEEP: cluster 7
    static constexpr uint32_t file_size = 2148;
    static constexpr uint32_t inner_size = 1500;
};
Sample sample_disk();

}  // namespace fat12_test
