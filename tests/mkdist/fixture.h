// A scratch directory with a manifest and the files it names.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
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
    // DiskSize may also be a floppy format ("1.44M").
    std::string write_manifest(const std::string& groups, uint64_t disk_size = 16384);
    std::string write_manifest(const std::string& groups, const std::string& disk_size);
    // The line of the manifest where `text` first appears.
    int line_of(const std::string& text) const;

    win16::Result<mkdist::Distribution> build(const std::string& groups, uint64_t disk_size = 16384);
    win16::Result<mkdist::Distribution> build(const std::string& groups, const std::string& disk_size);

    fs::path root;
    std::string manifest_path;
    std::string manifest_text;
};

// build/dist, where the build makes the sample distribution.
fs::path sample_distribution_dir();

// A file larger than the process may write: the writes fail as on a full
// disk (SIGXFSZ ignored, so the write returns EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        saved_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*saved_signal_)(int) = nullptr;
};

}  // namespace mkdist_test
