// Program Manager's group files (.GRP) in the Windows 3.1 format: the
// group header ("PMCC", checksum, size, window placement, name, item
// offsets), the items with their icons, titles, command lines and icon
// paths, and the 3.1 tag data behind them (working directory, shortcut key,
// run minimized).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "win16/result.h"

namespace machine {

// A group's icons are monochrome masks and a 4-bit colour image of 32x32,
// the form Program Manager keeps for a VGA screen.
struct GroupIcon {
    static constexpr int kSize = 32;
    static constexpr size_t kAndBytes = kSize * kSize / 8;
    static constexpr size_t kXorBytes = kSize * kSize / 2;
    std::vector<uint8_t> and_mask;  // kAndBytes
    std::vector<uint8_t> xor_mask;  // kXorBytes

    // The picture of a program whose own icon is not at hand.
    static GroupIcon standard();
};

struct GroupItem {
    std::string title;
    std::string command;    // the command line, as Program Manager runs it
    std::string icon_path;  // where the icon comes from
    uint16_t icon_index = 0;
    int16_t x = 0, y = 0;   // the icon's place in the group window
    std::string working_dir;
    uint16_t hotkey = 0;
    bool minimized = false;
    GroupIcon icon = GroupIcon::standard();
};

struct GroupFile {
    std::string name;
    uint16_t show = 1;  // SW_SHOWNORMAL
    int16_t left = 0, top = 0, right = 300, bottom = 200;
    int16_t min_x = 0, min_y = 0;
    std::vector<GroupItem> items;
};

// The bytes of a group file; refused when it would exceed the 64 KB that
// its 16-bit offsets can address.
win16::Result<std::vector<uint8_t>> write_group_file(const GroupFile& group);
// Reads a group file, refusing one whose identifier, checksum, size or
// offsets are wrong.
win16::Result<GroupFile> read_group_file(std::span<const uint8_t> bytes);

}  // namespace machine
