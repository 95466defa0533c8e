// Reading a whole host file that a person names (a machine, answers or
// manifest file), with a message that says what is wrong with which file.
#pragma once

#include <cstdint>
#include <string>

#include "win16/result.h"

namespace win16::text {

// No machine, answers or manifest file is anywhere near this large.
inline constexpr uint64_t kMaxTextFileBytes = 64ull << 20;

// "PATH: no such file", "PATH: is a directory, not a file", "PATH: is a
// pipe, not a regular file", "PATH: is too large (...)", ... Only regular
// files are read, and none beyond kMaxTextFileBytes.
Result<std::string> read_text_file(const std::string& host_path);

}  // namespace win16::text
