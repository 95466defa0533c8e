/*
 * Turns images into volumes and reads files whole, going through the volume's own lookup, walk and
 * reads. open_volume and file_bytes throw when anything goes wrong, for tests that count on
 * success; read_everything hands the error back, so a test can also examine the failure. Both ways
 * of reading share read_file, which fills one buffer again and again.
 */
#include "reading.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "mtools.h"

namespace fat12_test {

namespace fat = win16::fat12;

fat::Volume open_volume(const std::vector<uint8_t>& bytes) {
    auto volume = fat::Volume::open(fat::image_holding(bytes));
    if (!volume) throw std::runtime_error("the image does not open: " + volume.error().message);
    return std::move(*volume);
}

fat::Volume open_volume(const std::filesystem::path& image) { return open_volume(read_bytes(image)); }

namespace {

win16::Result<std::vector<uint8_t>> read_file(const fat::Volume& volume, const fat::DirectoryEntry& entry,
                                              size_t piece) {
    auto file = volume.open_file(entry);
    if (!file) return file.error();
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> buffer(piece);
    for (;;) {
        // The bytes gathered so far are also the next offset, and a read of 0 bytes marks the end.
        // A file of 2148 bytes in pieces of 1000 gives 1000, 1000, 148 and then 0.
        auto got = file->read(bytes.size(), buffer);
        if (!got) return got.error();
        if (*got == 0) break;
        // A short read leaves older bytes in the rest of the buffer, so just the first *got are
        // taken.
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(*got));
    }
    return bytes;
}

}  // namespace

std::vector<uint8_t> file_bytes(const fat::Volume& volume, const std::string& path, size_t piece) {
    auto found = volume.lookup(path);
    if (!found) throw std::runtime_error(path + ": " + found.error().message);
    if (found->outcome != fat::Lookup::Outcome::found) throw std::runtime_error(path + " is not on the disk");
    auto bytes = read_file(volume, found->entry, piece);
    if (!bytes) throw std::runtime_error(path + ": " + bytes.error().message);
    return std::move(*bytes);
}

win16::Result<std::map<std::string, std::vector<uint8_t>>> read_everything(const fat::Volume& volume) {
    std::map<std::string, fat::DirectoryEntry> entries;
    // The walk merely collects entries; the files are read after it has succeeded, so an error in
    // the walk comes before one in a file.
    auto walked = volume.walk([&](const std::string& path, const fat::DirectoryEntry& e) { entries[path] = e; });
    if (!walked) return walked.error();
    std::map<std::string, std::vector<uint8_t>> contents;
    for (const auto& [path, entry] : entries) {
        if (entry.is_directory()) {
            // Naming the key is enough to create it with an empty vector.
            contents[path];
            continue;
        }
        auto bytes = read_file(volume, entry, 1000);
        if (!bytes) return bytes.error();
        contents[path] = std::move(*bytes);
    }
    return contents;
}

}  // namespace fat12_test
