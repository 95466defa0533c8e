// Where Windows looks for a file named without a path: the current
// directory, the Windows directory, the system directory, the running
// program's directory, then the directories of PATH.
#pragma once

#include <string>

#include "kernel/dos_path.h"

namespace win16::kernel {

bool is_bare_name(const std::string& name);
// The first existing file of that name on the search path, or the name
// taken in the current directory when none exists.
ParsedPath find_on_search_path(const std::string& name);

}  // namespace win16::kernel
