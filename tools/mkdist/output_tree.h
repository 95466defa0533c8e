// Writing the media under OUTDIR, and nowhere else: OUTDIR must be new or
// empty, every name below it is one plain path component, directories and
// files are created fresh relative to open directory handles, and no
// symbolic link is ever followed below OUTDIR.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "win16/result.h"

namespace mkdist {

class OutputTree {
public:
    // Creates the directory (and its parents) if it does not exist.
    static win16::Result<OutputTree> open(const std::string& path);

    OutputTree(OutputTree&& other) noexcept;
    OutputTree& operator=(OutputTree&&) = delete;
    OutputTree(const OutputTree&) = delete;
    ~OutputTree();

    // `directory`: "" for OUTDIR itself, else a subdirectory made with
    // make_directory.
    win16::Result<void> make_directory(std::string_view name);
    win16::Result<void> write_file(std::string_view directory, std::string_view name,
                                   std::span<const uint8_t> bytes);

private:
    OutputTree(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    win16::Result<int> open_directory(std::string_view directory) const;

    std::string path_;
    int fd_ = -1;
};

// One path component: not empty, not "." or "..", no slash or NUL.
bool is_plain_name(std::string_view name);

}  // namespace mkdist
