// KLUNPACK.INI, the install script that the setup program follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"
#include "win16/result.h"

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

// The setup program reads each entry of a group into 255 bytes: a longer
// one would reach it cut, a file in another directory or a wrong value.
inline constexpr std::size_t kMaxScriptValue = 254;

// The script's text, with CR LF line ends. Refuses, naming the manifest's
// line, an entry of a group longer than kMaxScriptValue.
win16::Result<std::string> render_install_script(const Manifest& manifest, const std::vector<PlacedGroup>& groups);

}  // namespace mkdist
