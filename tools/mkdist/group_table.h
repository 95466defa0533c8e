// The table of component groups: the install script has one section for
// each, and files go onto the disks in this order (the installer's own
// group first, on disk 1).
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace mkdist {

struct GroupKind {
    int number;             // 1 to 7
    std::string_view name;  // the section name
};

std::span<const GroupKind> group_table();
// Case-insensitive, as profile section names are.
std::optional<GroupKind> find_group(std::string_view name);

inline constexpr int kInstallerGroup = 1;  // "InstallPgm": only language lines

}  // namespace mkdist
