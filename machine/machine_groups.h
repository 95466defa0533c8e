// The Program Manager groups of a machine, as PROGMAN.INI lists them and
// their group files hold them.
#pragma once

#include <string>
#include <vector>

#include "machine/group_file.h"
#include "win16/platform.h"
#include "win16/result.h"

namespace machine {

struct ListedGroup {
    std::string key;   // "Group1"
    std::string path;  // the group file, as PROGMAN.INI names it
    win16::Result<GroupFile> group = win16::make_error("not read");
};

// Reads them through the platform, as Program Manager would, in a boot of
// its own that changes nothing.
std::vector<ListedGroup> read_machine_groups(win16::Machine& machine);
// The same, in the session the calling thread works in.
std::vector<ListedGroup> read_session_groups();

}  // namespace machine
