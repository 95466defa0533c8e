// Files, directories and commands for the resource tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rc16_test {

std::vector<uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void write_text(const std::filesystem::path& path, const std::string& text);

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct CommandResult {
    int exit_status = -1;
    std::vector<uint8_t> out;
    std::string err;
};

// Runs a program with arguments (no shell interpretation of them). A
// nonzero `file_size_limit` caps the size of any file it writes, as a full
// disk would: a write past it fails (EFBIG) instead of killing the program.
CommandResult run_command(const std::vector<std::string>& argv, uint64_t file_size_limit = 0);
bool program_exists(const std::string& name);

std::filesystem::path built_tool(const std::string& name);  // from LV_BIN_DIR
std::filesystem::path source_dir();                         // LV_SOURCE_DIR, else the build's

// Small valid pictures: a 4-bit BMP file and a one-image 16-colour icon file.
std::vector<uint8_t> make_bmp(int width, int height);
std::vector<uint8_t> make_ico(int size);

}  // namespace rc16_test
