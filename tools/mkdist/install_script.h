// KLUNPACK.INI, the install script that the setup program follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

namespace mkdist {

// Where each file of a group landed: its disk and its expanded size, in the
// order of the group's files and then its language libraries.
struct PlacedGroup {
    const GroupSection* group;
    std::vector<int> file_disks;
    std::vector<uint64_t> file_sizes;
    std::vector<int> language_disks;
    std::vector<uint64_t> language_sizes;
};

// The script's text, with CR LF line ends.
std::string render_install_script(const Manifest& manifest, const std::vector<PlacedGroup>& groups);

}  // namespace mkdist
