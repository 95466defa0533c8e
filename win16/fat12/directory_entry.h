// The 32-byte entries of a FAT directory, as DOS sees them: a name of 8.3
// characters, attributes, the time and date of the last change, the first
// cluster and the size. Long-name entries of VFAT and deleted entries hold no
// name DOS sees; an entry whose name begins with a zero byte ends the
// directory.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "fat12/fat12_format.h"

namespace win16::fat12 {

struct DirectoryEntry {
    // Name and extension, blank padded, as the image holds them, except that
    // a first byte 0x05 reads as the character 0xE5 it stands for.
    std::array<uint8_t, format::name_length> short_name{};
    // "NAME.EXT" (the blanks dropped, no dot without an extension); a volume
    // label's 11 characters less the blanks at their end; "." and "..".
    std::string name;
    uint8_t attributes = 0;
    uint16_t time = 0;  // DOS time and date of the last change
    uint16_t date = 0;
    uint16_t first_cluster = 0;  // 0: none (an empty file; the root, for "..")
    uint32_t size = 0;

    bool is_directory() const { return (attributes & format::attribute_directory) != 0; }
    bool is_volume_label() const {
        return (attributes & (format::attribute_volume_label | format::attribute_directory)) ==
               format::attribute_volume_label;
    }
    bool is_dot() const { return name == "." || name == ".."; }
};

struct Slot {
    enum class Kind { end, unused, entry };  // unused: deleted or a long-name piece
    Kind kind = Kind::end;
    DirectoryEntry entry;
};

// One entry of a directory's bytes (32 of them).
Slot read_slot(std::span<const uint8_t, format::entry_size> bytes);

}  // namespace win16::fat12
