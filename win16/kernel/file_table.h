// The DOS file handles of a session and the sharing rules between them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fat12/image_source.h"
#include "host/host_fs.h"

namespace win16::kernel {

struct OpenFileEntry {
    host::Fd fd;
    char drive = 'C';
    uint32_t generation = 0;  // the disk the file was opened on
    std::string path;         // canonical DOS path
    bool can_read = false;
    bool can_write = false;
    uint16_t share = 0;  // the OF_SHARE_* bits the file was opened with
    uint64_t device = 0;
    uint64_t inode = 0;
    bool written = false;
    // The handle's file pointer, kept here rather than in the host's: reads
    // and writes then need no seek of their own.
    uint64_t position = 0;
    // The file's size, kept while no other handle of the session is open on
    // the file (only this handle's own writes change it then); the table
    // drops it when another opens the file.
    std::optional<uint64_t> size;
    uint16_t others_open = 0;  // other handles on the same file, kept by the table
    std::optional<int64_t> pinned_mtime;  // set by _dos_setftime; kept at close
    bool written_since_pin = false;       // the file was written after the time was set
    uint32_t owner_task = 0;
    // A file of a disk image whose bytes are read from the image, from
    // this offset on (`fd` is the file's stand-in: its size, time and
    // attributes).
    std::shared_ptr<const fat12::ImageSource> image;
    uint64_t image_offset = 0;
};

class FileTable {
public:
    static constexpr int16_t kFirstHandle = 5;  // 0 to 4 are the DOS devices
    static constexpr int16_t kLastHandle = 254;

    int16_t add(OpenFileEntry entry);  // -1 when every handle is in use
    OpenFileEntry* get(int16_t handle);
    std::optional<OpenFileEntry> take(int16_t handle);

    // True when opening the file with this access and share mode would
    // violate the share mode of a handle already open on it, or the other way.
    bool conflicts(uint64_t device, uint64_t inode, bool read, bool write, uint16_t share) const;
    bool is_open(uint64_t device, uint64_t inode) const;

    // The host handle of a file a handle wrote, kept open once the handle is
    // closed until another such file is closed: a program that sets a
    // file's attributes by its name right after closing it (as an installer
    // does with every file it copies) has them set through it, with no
    // second open. DOS sees the file closed.
    void keep_closed(OpenFileEntry& entry);
    // That handle when it is of this file, else -1.
    int closed_fd(uint64_t device, uint64_t inode) const;

    template <class F>
    void for_each(F&& f) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i]) f(int16_t(i + kFirstHandle), *entries_[i]);
    }

private:
    std::array<std::optional<OpenFileEntry>, kLastHandle - kFirstHandle + 1> entries_;
    struct ClosedFile {
        host::Fd fd;
        uint64_t device = 0, inode = 0;
    } closed_;
};

}  // namespace win16::kernel
