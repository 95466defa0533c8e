/*
 * Builds FAT12 disk images in memory for tests to read or to damage. The constructor writes the
 * boot sector and the two reserved table entries; directory entries, chains and cluster contents
 * are then added by separate calls, with offsets worked out from the same Layout. Nothing compares
 * these parts with each other, so a caller has to keep sizes, chains and entries in step, or break
 * them on purpose. sample_disk puts a small tree together this way.
 */
#include "image_builder.h"

#include <algorithm>
#include <stdexcept>

namespace fat12_test {

// The buffer starts as zeros, so a field not written here reads as 0. It must hold at least 512
// bytes, as the signature is stored without a bounds check.
ImageBuilder::ImageBuilder(Layout layout)
    : layout_(layout), bytes_(size_t(layout.total_sectors) * layout.bytes_per_sector) {
    bytes_[0] = 0xEB;
    bytes_[1] = 0x3C;
    bytes_[2] = 0x90;
    std::copy_n("BUILDER ", 8, bytes_.begin() + 3);
    put16(0x0B, layout.bytes_per_sector);
    bytes_[0x0D] = layout.sectors_per_cluster;
    put16(0x0E, layout.reserved_sectors);
    bytes_[0x10] = layout.fat_count;
    put16(0x11, layout.root_entries);
    // Only one of the two count fields is filled in; the other stays 0.
    if (layout.total_sectors < 0x10000)
        put16(0x13, uint16_t(layout.total_sectors));
    else
        put32(0x20, layout.total_sectors);
    bytes_[0x15] = layout.media;
    put16(0x16, layout.sectors_per_fat);
    bytes_[510] = 0x55;
    bytes_[511] = 0xAA;
    // Entry 0 repeats the media byte below four set bits, 0xF0 giving 0xFF0. Data clusters
    // therefore begin at 2.
    set_fat(0, uint16_t(0xF00 | layout.media));
    set_fat(1, 0xFFF);
}

// The root is rounded up to whole sectors: 224 entries make 7168 bytes, or 14 sectors of 512. The
// system area must fit the disk, since the subtraction is unsigned.
uint16_t ImageBuilder::cluster_count() const {
    const uint32_t root_sectors = (uint32_t(layout_.root_entries) * 32 + layout_.bytes_per_sector - 1) /
                                  layout_.bytes_per_sector;
    const uint32_t system = layout_.reserved_sectors + uint32_t(layout_.fat_count) * layout_.sectors_per_fat +
                            root_sectors;
    return uint16_t((layout_.total_sectors - system) / layout_.sectors_per_cluster);
}

size_t ImageBuilder::root_offset() const {
    return fat_offset() + size_t(layout_.fat_count) * layout_.sectors_per_fat * layout_.bytes_per_sector;
}

// Needs a cluster of 2 or more; 2 is the first after the root.
size_t ImageBuilder::cluster_offset(uint16_t cluster) const {
    const size_t root_bytes = (size_t(layout_.root_entries) * 32 + layout_.bytes_per_sector - 1) /
                              layout_.bytes_per_sector * layout_.bytes_per_sector;
    return root_offset() + root_bytes + size_t(cluster - 2) * cluster_size();
}

void ImageBuilder::put16(size_t at, uint16_t value) {
    bytes_.at(at) = uint8_t(value);
    bytes_.at(at + 1) = uint8_t(value >> 8);
}

void ImageBuilder::put32(size_t at, uint32_t value) {
    put16(at, uint16_t(value));
    put16(at + 2, uint16_t(value >> 16));
}

void ImageBuilder::set_boot_label(std::string_view label11) {
    bytes_[0x26] = 0x29;
    std::copy_n(label11.begin(), 11, bytes_.begin() + 0x2B);
}

// Two entries share three bytes, so the neighbour's half byte is kept. Entry 3 set to 0x164 lies
// at byte 4: its upper half becomes 4 and byte 5 becomes 0x16. Each copy of the table gets the
// same change.
void ImageBuilder::set_fat(uint16_t cluster, uint16_t value) {
    for (size_t copy = 0; copy < layout_.fat_count; ++copy) {
        const size_t at = fat_offset() + copy * layout_.sectors_per_fat * layout_.bytes_per_sector + cluster +
                          cluster / 2;
        if (cluster & 1) {
            bytes_.at(at) = uint8_t((bytes_.at(at) & 0x0F) | (value & 0x0F) << 4);
            bytes_.at(at + 1) = uint8_t(value >> 4);
        } else {
            bytes_.at(at) = uint8_t(value);
            bytes_.at(at + 1) = uint8_t((bytes_.at(at + 1) & 0xF0) | (value >> 8 & 0x0F));
        }
    }
}

// The list must not be empty: {6, 9} links 6 to 9 and ends at 9.
void ImageBuilder::link(const std::vector<uint16_t>& clusters) {
    for (size_t i = 0; i + 1 < clusters.size(); ++i) set_fat(clusters[i], clusters[i + 1]);
    set_fat(clusters.back(), 0xFFF);
}

// Returns the entry's offset in the image, so that a test can patch its fields later. Directory 0
// is the root; any other has the room of a single cluster.
size_t ImageBuilder::add_entry(uint16_t directory, std::string_view name11, uint8_t attributes,
                               uint16_t first_cluster, uint32_t size) {
    if (name11.size() != 11) throw std::invalid_argument("a name of 11 characters");
    const size_t slot = next_slot_[directory]++;
    const size_t room = directory == 0 ? layout_.root_entries : cluster_size() / 32;
    if (slot >= room) throw std::out_of_range("the directory is full");
    const size_t at = (directory == 0 ? root_offset() : cluster_offset(directory)) + slot * 32;
    std::copy_n(name11.begin(), 11, bytes_.begin() + at);
    bytes_[at + 0x0B] = attributes;
    put16(at + 0x16, uint16_t(12 << 11 | 34 << 5 | 28));        // 12:34:56
    put16(at + 0x18, uint16_t((1992 - 1980) << 9 | 4 << 5 | 6));  // 6 April 1992
    put16(at + 0x1A, first_cluster);
    put32(at + 0x1C, size);
    return at;
}

// Call this before other entries, so the dots get the first two slots. A parent of 0 stands for
// the root.
void ImageBuilder::add_dots(uint16_t directory, uint16_t parent) {
    add_entry(directory, ".          ", 0x10, directory, 0);
    add_entry(directory, "..         ", 0x10, parent, 0);
}

void ImageBuilder::fill_cluster(uint16_t cluster, uint8_t seed) {
    const size_t at = cluster_offset(cluster);
    // i * 7 repeats every 256 bytes; adding i >> 8 makes the blocks differ, so misplaced reads
    // show.
    for (size_t i = 0; i < cluster_size(); ++i) bytes_.at(at + i) = uint8_t(seed + i * 7 + (i >> 8));
}

Sample sample_disk() {
    Sample s;
    ImageBuilder& b = s.image;
    b.set_boot_label("BOOT LABEL ");
    b.add_entry(0, "ROOT LABEL ", 0x08, 0, 0);
    s.file_entry = b.add_entry(0, "FILE    TXT", 0x20, 2, Sample::file_size);
    b.link({2, 3, 4});
    s.sub_entry = b.add_entry(0, "SUB        ", 0x10, 5, 0);
    b.link({5});
    b.add_entry(0, "EMPTY   TXT", 0x21, 0, 0);
    b.add_dots(5, 0);
    s.inner_entry = b.add_entry(5, "INNER   BIN", 0x20, 6, Sample::inner_size);
    // INNER.BIN skips 7 and 8, so reading it has to follow the table.
    b.link({6, 9});
    b.set_fat(9, 0xFF8);  // any of 0xFF8 to 0xFFF ends a chain
    s.deep_entry = b.add_entry(5, "DEEP       ", 0x10, 7, 0);
    b.link({7});
    b.add_dots(7, 5);
    b.add_entry(7, "DEEPEST TXT", 0x20, 8, 10);
    b.link({8});
    for (uint16_t c : {2, 3, 4, 6, 8, 9}) b.fill_cluster(c, uint8_t(c * 16));
    return s;
}

}  // namespace fat12_test
