// A scratch directory with a manifest and the files it names.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "distribution.h"
#include "manifest.h"

namespace mkdist_test {

namespace fs = std::filesystem;

class MkdistTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A source file under the scratch directory.
    void make_file(const std::string& relative, std::size_t size, uint8_t seed = 1);
    void make_text(const std::string& relative, const std::string& text);
    std::vector<uint8_t> read(const fs::path& path) const;

    // Writes a manifest of the standard [InstallOptions] and [Media]
    // sections (disks of `disk_size` bytes) followed by `groups`.
    std::string write_manifest(const std::string& groups, uint64_t disk_size = 16384);
    // The line of the manifest where `text` first appears.
    int line_of(const std::string& text) const;

    win16::Result<mkdist::Distribution> build(const std::string& groups, uint64_t disk_size = 16384);

    fs::path root;
    std::string manifest_path;
    std::string manifest_text;
};

}  // namespace mkdist_test
