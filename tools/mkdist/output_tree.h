// Writing the media under OUTDIR, and nowhere else: OUTDIR must be new or
// empty and not a symbolic link, every name below it is one plain path
// component, directories and files are created fresh relative to open
// directory handles, and no symbolic link is ever followed below OUTDIR.
//
// Until commit() the tree is a draft: if it is dropped (a write failed, the
// disk filled up), everything it made is removed again, OUTDIR too when it
// made that, so the next run finds OUTDIR as this one did.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win16/result.h"

namespace mkdist {

class OutputTree {
public:
    // Creates the directory if it does not exist; its parent must.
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
    // Keeps what was written.
    void commit() {
        made_.clear();
        made_root_ = false;
    }

private:
    OutputTree(std::string path, int fd, bool made_root) : path_(std::move(path)), fd_(fd), made_root_(made_root) {}
    win16::Result<int> open_directory(std::string_view directory) const;
    void remove_what_was_made();

    struct Made {
        std::string directory;  // "" for OUTDIR
        std::string name;
        bool is_directory;
    };

    std::string path_;
    int fd_ = -1;
    bool made_root_ = false;
    std::vector<Made> made_;  // in the order made
};

// One path component: not empty, not "." or "..", no slash or NUL.
bool is_plain_name(std::string_view name);

}  // namespace mkdist
