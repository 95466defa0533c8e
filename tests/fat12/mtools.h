// Images made by Debian's mtools, the tool that writes FAT disks from the
// host: what they hold is what DOS would find on a diskette made on a PC.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fat12_test {

namespace fs = std::filesystem;

// Whether mformat is on the PATH (the mtools tests are skipped without it).
bool have_mtools();

// Runs an mtools command ("mcopy", "-i", image, ...), with the clock of the
// images in UTC; fails the test when it fails. Returns what it printed.
std::string mtools(const std::vector<std::string>& arguments);

// The free bytes mdir reports for a directory of an image.
uint64_t mdir_free_bytes(const fs::path& image);

std::vector<uint8_t> read_bytes(const fs::path& file);
void write_bytes(const fs::path& file, const std::vector<uint8_t>& bytes);
// Bytes of a file of the tests, told apart by `seed`.
std::vector<uint8_t> pattern(size_t size, uint32_t seed);

// A directory of the test's own, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

}  // namespace fat12_test
