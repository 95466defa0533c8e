// The directories the session's paths have walked through, kept open: a
// path is otherwise walked from its drive's root with a look-up and an open
// for each of its directories, and programs name the same few directories
// over and over. A handle is kept only where the name index watches the
// directory that holds it, and all are dropped when the index hears of a
// directory renamed, moved or removed (by the platform or on the host), or
// another disk goes into the drive.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "host/host_fs.h"
#include "kernel/name_index.h"

namespace win16::kernel {

class Drive;

// A directory the session holds open, and what the name index knows of it.
struct KeptDirectory {
    explicit KeptDirectory(host::Fd handle) : fd(std::move(handle)) {}
    host::Fd fd;
    // The name index's watch on it: `watch` is a watch of the index
    // `index_id` (0 for none yet), -1 when that index has none for it.
    uint64_t index_id = 0;
    int watch = -1;
    uint64_t device = 0, inode = 0;
};

// A directory handle that the cache may share with others.
class DirHandle {
public:
    DirHandle() = default;
    explicit DirHandle(std::shared_ptr<KeptDirectory> dir) : dir_(std::move(dir)) {}

    int get() const { return dir_ ? dir_->fd.get() : -1; }
    bool valid() const { return get() >= 0; }
    KeptDirectory* kept() const { return dir_.get(); }

private:
    std::shared_ptr<KeptDirectory> dir_;
};

class DirectoryCache {
public:
    // The drive's root, opened when not at hand; invalid when it cannot be.
    DirHandle root(Drive& drive);
    // A directory below the root by its canonical DOS path ("\\A\\B"), or an
    // invalid handle when it is not at hand.
    DirHandle find(const Drive& drive, const std::string& path) const;
    DirHandle keep(const Drive& drive, const std::string& path, host::Fd fd);
    // After the platform renames or removes a directory. The name index
    // stays: it follows the directories themselves, wherever they are.
    void forget_all();
    NameIndex& names() { return names_; }

private:
    struct DriveDirectories {
        uint32_t generation = 0;  // the disk the handles are of
        DirHandle root;
        std::unordered_map<std::string, DirHandle> below;
    };
    DriveDirectories& of(const Drive& drive);
    const DriveDirectories* current(const Drive& drive) const;

    std::array<DriveDirectories, 26> drives_;
    NameIndex names_;
};

}  // namespace win16::kernel
