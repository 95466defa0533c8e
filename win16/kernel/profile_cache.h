// The profile files a session has read, kept as text. WIN.INI stays in
// memory with its changes until it is flushed, as Windows keeps it; other
// profile files are written through. A file changed on disk by someone else
// is read again, unless the cached copy holds changes not yet written.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kernel/dos_path.h"
#include "kernel/profile_index.h"
#include "text/profile_text.h"

namespace win16::kernel {

struct ProfileStamp {
    bool exists = false;
    int64_t mtime = 0;
    int64_t mtime_ns = 0;
    uint64_t size = 0;
    uint64_t inode = 0;
    uint32_t generation = 0;
    bool operator==(const ProfileStamp&) const = default;
};

struct CachedProfile {
    DosPath path;
    text::ProfileText text;
    ProfileIndex index;  // of `text`, kept valid across its edits
    ProfileStamp stamp;
    bool exists = false;
    bool dirty = false;         // changes not yet on disk
    bool held_in_memory = false;  // WIN.INI: written at a flush, not at once
    // The changes not yet on disk, in words, for the transcript: each is
    // told once it is written (or that its write failed).
    std::vector<std::string> unwritten;
};

// Why a profile file could not be written, in the words of MS-DOS.
std::string profile_write_reason(uint16_t err);

class ProfileCache {
public:
    std::map<std::string, CachedProfile> files;  // by canonical DOS path
    std::optional<std::string> win_ini_key;       // WIN.INI's, once known
};

// Loads (or refreshes) the cached copy of a profile file.
CachedProfile& cached_profile(const DosPath& path, bool held_in_memory);
// Writes a changed copy to disk and tells the observers which changes
// reached it; false when the write failed (the changes are then told as
// failed, and stay unwritten).
bool write_profile(CachedProfile& profile);
// Drops the cached copy, so that the next use reads the file as it is.
void forget_profile(const CachedProfile& profile);
// Writes every held copy with changes (WIN.INI at a flush and at shutdown).
void flush_profiles();

}  // namespace win16::kernel
