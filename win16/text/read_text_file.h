// Reading a whole host file that a person names (a machine, answers or
// manifest file), with a message that says what is wrong with which file.
#pragma once

#include <string>

#include "win16/result.h"

namespace win16::text {

// "PATH: no such file", "PATH: is a directory, not a file", ...
Result<std::string> read_text_file(const std::string& host_path);

}  // namespace win16::text
