// What has changed in directories the platform keeps an eye on, from the
// host's own reports (inotify): the names that appeared in each, whoever
// made them. It lets a directory's names be read once and then kept up to
// date, rather than listed again for every name looked up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "host/host_fs.h"

namespace win16::host {

class DirectoryWatch {
public:
    // None when the host has no watches to give.
    static std::optional<DirectoryWatch> open();
    // Its watches end; the host's instance is kept for the next one opened,
    // since closing one waits for the host (milliseconds) where ending its
    // watches does not.
    ~DirectoryWatch();
    DirectoryWatch(DirectoryWatch&& other) noexcept = default;
    DirectoryWatch& operator=(DirectoryWatch&&) = delete;

    // A watch on a directory's handle, or -1 where the host would not report
    // every change to it: a network file system (another machine's changes
    // go unreported), or no watches left.
    int add(int dir);

    struct Report {
        enum Kind {
            appeared,           // `name` was made (or renamed or moved) in the directory
            directory_went,     // a directory `name` left it, or was replaced
            ended,              // the watch is over (its directory removed)
        } kind;
        int watch;
        std::string_view name;
    };
    // Every report since the last call, in order. False when the host
    // dropped reports (too many at once): every watched directory must then
    // be read anew. Files that go are not reported: a name that is gone is
    // found gone where it is looked at.
    bool take(const std::function<void(const Report&)>& told);

private:
    explicit DirectoryWatch(Fd fd) : fd_(std::move(fd)) {}
    Fd fd_;
    std::vector<int> watches_;  // every watch given, to end them at the end
};

}  // namespace win16::host
