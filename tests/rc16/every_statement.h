// A resource script that uses every statement rc16 knows, with the files it
// names, written into a directory.
#pragma once

#include <filesystem>

namespace rc16_test {

// Writes every.rc, the header ids.h it includes, a picture, an icon, a
// licence text and a raw data file into `dir`; returns the script's path.
std::filesystem::path write_every_statement_script(const std::filesystem::path& dir);

}  // namespace rc16_test
