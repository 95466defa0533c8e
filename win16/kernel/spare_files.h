// The spare files that whole-file replacements (profile writes) go through,
// kept from one replacement to the next. A replacement writes the new text
// into the directory's spare and swaps the two names in one step, so the
// file is always the old text or the new one; the old text is then the
// spare, whose blocks the next replacement writes over. Making a new file
// and dropping the old one for every write costs far more on the host: a
// file system gives freed blocks back to the disk, which is slow on many.
// The spares outlive a boot (a restart writes the same profiles) and go
// with the machine.
#pragma once

#include <map>
#include <string>

#include "host/host_fs.h"
#include "kernel/directory_cache.h"

namespace win16::kernel {

class SpareFiles {
public:
    SpareFiles() = default;
    ~SpareFiles();
    SpareFiles(const SpareFiles&) = delete;
    SpareFiles& operator=(const SpareFiles&) = delete;

    struct Spare {
        DirHandle dir;
        std::string name;
    };
    // The spare kept for a directory (by a key naming the directory and its
    // disk), or null.
    const Spare* find(const std::string& key) const;
    void keep(const std::string& key, Spare spare);
    // Removes a spare's file; the key no longer has one.
    void remove(const std::string& key);
    // The key no longer has a spare; its file (now another's) stays.
    void forget(const std::string& key) { spares_.erase(key); }
    // Before the platform removes or renames a directory: a directory with a
    // spare in it is not empty on the host.
    void remove_all();

private:
    std::map<std::string, Spare> spares_;
};

}  // namespace win16::kernel
