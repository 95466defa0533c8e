// Facts of the FAT12 file system of MS-DOS diskettes: where the fields of the
// boot sector's BIOS parameter block lie, what the 12-bit entries of the
// allocation table mean, and how a 32-byte directory entry is laid out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win16::fat12::format {

// The boot sector: the BIOS parameter block from offset 0x0B, and the
// extended fields (serial number, label) that DOS 4 and later write after it.
inline constexpr size_t boot_sector_size = 512;
inline constexpr size_t bytes_per_sector = 0x0B;     // 16 bits
inline constexpr size_t sectors_per_cluster = 0x0D;  // 8 bits
inline constexpr size_t reserved_sectors = 0x0E;     // 16 bits: the boot sector and any after it
inline constexpr size_t fat_count = 0x10;            // 8 bits
inline constexpr size_t root_entries = 0x11;         // 16 bits
inline constexpr size_t total_sectors_16 = 0x13;     // 16 bits; 0: the 32-bit count holds it
inline constexpr size_t media_descriptor = 0x15;     // 8 bits
inline constexpr size_t sectors_per_fat = 0x16;      // 16 bits
inline constexpr size_t total_sectors_32 = 0x20;     // 32 bits
inline constexpr size_t extended_signature = 0x26;   // 0x29: serial number, label and type follow
inline constexpr size_t volume_serial = 0x27;        // 32 bits
inline constexpr size_t volume_label = 0x2B;         // 11 characters
inline constexpr uint8_t extended_boot_signature = 0x29;
inline constexpr const char* no_label = "NO NAME    ";  // what FORMAT writes for a disk without a label

// Media descriptors: 0xF0 (3.5" high density and others), 0xF8 (fixed
// disks) and 0xF9 to 0xFF (the older diskette formats).
inline constexpr bool is_media_descriptor(uint8_t media) { return media == 0xF0 || media >= 0xF8; }

// A volume with this many clusters or more has 16-bit entries: it is no FAT12.
inline constexpr uint32_t fat16_cluster_count = 4085;
inline constexpr uint16_t first_data_cluster = 2;  // entries 0 and 1 are reserved

// Values of a 12-bit entry.
inline constexpr uint16_t free_cluster = 0x000;
inline constexpr uint16_t bad_cluster = 0xFF7;
inline constexpr uint16_t end_of_chain = 0xFF8;  // 0xFF8 to 0xFFF end a chain

// Directory entries.
inline constexpr size_t entry_size = 32;
inline constexpr size_t entry_name = 0x00;  // 8 characters, blank padded
inline constexpr size_t entry_extension = 0x08;  // 3 characters, blank padded
inline constexpr size_t entry_attributes = 0x0B;
inline constexpr size_t entry_time = 0x16;  // (hour << 11) | (minute << 5) | (second / 2)
inline constexpr size_t entry_date = 0x18;  // ((year - 1980) << 9) | (month << 5) | day
inline constexpr size_t entry_first_cluster = 0x1A;
inline constexpr size_t entry_size_field = 0x1C;  // 32 bits
inline constexpr size_t name_length = 11;          // name and extension together
inline constexpr size_t most_directory_entries = 65536;

// The first byte of the name marks entries that hold no name.
inline constexpr uint8_t end_of_directory = 0x00;  // this entry and all after it are unused
inline constexpr uint8_t deleted_entry = 0xE5;
inline constexpr uint8_t escaped_e5 = 0x05;  // a name that begins with the character 0xE5

inline constexpr uint8_t attribute_read_only = 0x01;
inline constexpr uint8_t attribute_hidden = 0x02;
inline constexpr uint8_t attribute_system = 0x04;
inline constexpr uint8_t attribute_volume_label = 0x08;
inline constexpr uint8_t attribute_directory = 0x10;
inline constexpr uint8_t attribute_archive = 0x20;
// A VFAT long-name entry carries the attributes read-only, hidden, system and
// volume label together, which no entry of DOS's own has.
inline constexpr uint8_t long_name_mask = 0x3F;
inline constexpr uint8_t long_name = 0x0F;

}  // namespace win16::fat12::format
