// Checks a module with Debian's wrestool (icoutils), the outside view of
// the format: it must list every resource the reader finds, with its size,
// and extract each one byte for byte.
#pragma once

#include <filesystem>

namespace rc16_test {

bool wrestool_available();
// Adds test failures for every disagreement.
void expect_wrestool_agrees(const std::filesystem::path& module_file);

}  // namespace rc16_test
