// An output file that takes its final name only once it is complete. It is
// written beside that name under a fresh name of its own (created with
// O_EXCL, so nothing that already exists is written), and commit() renames
// it over the final name. Until then an older file of that name stays as it
// was; a writer that fails or gives up leaves nothing behind.
//
// A name that is a symbolic link is followed, so that the file it leads to
// is replaced and the link stays. A name that is not a plain file (a
// device such as /dev/null, a FIFO) cannot be replaced: it is written
// directly.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "win16/result.h"

namespace tool_output {

class ReplacingFile {
public:
    // Refuses a target that is a directory, before anything is written.
    static win16::Result<ReplacingFile> create(const std::string& target);

    ReplacingFile(ReplacingFile&& other) noexcept;
    ReplacingFile& operator=(ReplacingFile&&) = delete;
    ReplacingFile(const ReplacingFile&) = delete;
    ~ReplacingFile();  // removes the file unless it was committed

    win16::Result<void> write(std::span<const uint8_t> bytes);
    // Closes the file, checking that the close succeeded too, and renames it
    // over the target. On failure the file is removed and the target left.
    win16::Result<void> commit();

    const std::string& target() const { return target_; }

private:
    // An empty `temporary`: the target itself is being written.
    ReplacingFile(std::string target, std::string temporary, int fd)
        : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}
    void discard();

    std::string target_;     // as given, for messages
    std::string replaced_;   // the file renamed over: the target, or where its link leads
    std::string temporary_;
    int fd_ = -1;
};

// The whole of `bytes` as the file `target`, through a ReplacingFile.
win16::Result<void> replace_file(const std::string& target, std::span<const uint8_t> bytes);

}  // namespace tool_output
