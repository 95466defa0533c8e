// What the tests do with a volume: open one, read a whole file, read every
// file of every directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fat12/volume.h"

namespace fat12_test {

win16::fat12::Volume open_volume(const std::vector<uint8_t>& bytes);
win16::fat12::Volume open_volume(const std::filesystem::path& image);

// The bytes of the file at a path, read in pieces of `piece` bytes.
std::vector<uint8_t> file_bytes(const win16::fat12::Volume& volume, const std::string& path, size_t piece = 4096);

// Every file's bytes by its path (and every directory, with no bytes), or
// the first error of the walk or of a read.
win16::Result<std::map<std::string, std::vector<uint8_t>>> read_everything(const win16::fat12::Volume& volume);

}  // namespace fat12_test
