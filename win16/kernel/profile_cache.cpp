#include "kernel/profile_cache.h"

#include "kernel/dos_files.h"
#include "kernel/session_impl.h"
#include "win16/kernel.h"

namespace win16::kernel {
namespace {

ProfileStamp stamp_from(const host::FileInfo& info, uint32_t generation) {
    ProfileStamp stamp;
    stamp.exists = true;
    stamp.mtime = info.mtime;
    stamp.mtime_ns = info.mtime_ns;
    stamp.size = info.size;
    stamp.inode = info.inode;
    stamp.generation = generation;
    return stamp;
}

ProfileStamp stamp_of(const DosPath& path) {
    LocateResult r = locate(path);
    if (!r.located || !r.located->info || r.located->info->is_dir) return {};
    return stamp_from(*r.located->info, r.located->drive->generation());
}

}  // namespace

// Why a profile file could not be written, in the words of MS-DOS.
std::string profile_write_reason(uint16_t err) {
    switch (err) {
    case ERROR_HANDLE_DISK_FULL: return "disk full";
    case ERROR_PATH_NOT_FOUND: return "path not found";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_SHARING_VIOLATION: return "sharing violation";
    case ERROR_NOT_READY: return "drive not ready";
    case ERROR_WRITE_PROTECT: return "write-protected";
    default: return "DOS error " + std::to_string(err);
    }
}


CachedProfile& cached_profile(const DosPath& path, bool held_in_memory) {
    auto& files = session().profiles.files;
    std::string key = path.text();
    auto it = files.find(key);
    ProfileStamp now = stamp_of(path);
    if (it != files.end() && (it->second.stamp == now || it->second.dirty)) return it->second;
    CachedProfile profile;
    profile.path = path;
    profile.held_in_memory = held_in_memory;
    profile.stamp = now;
    std::string content;
    if (now.exists && dos_read_whole_file(path, content) == 0) {
        profile.exists = true;
        profile.text = text::parse_profile(content);
    }
    return files[key] = std::move(profile);
}

bool write_profile(CachedProfile& profile) {
    host::FileInfo written;
    if (uint16_t err = dos_replace_whole_file(profile.path, text::serialize_profile(profile.text), &written)) {
        std::string why = profile_write_reason(err);
        for (const auto& change : profile.unwritten) notify(EventKind::profile_write_failed, change + " (" + why + ")");
        return false;
    }
    profile.exists = true;
    profile.dirty = false;
    // The stamp of the text just written, not of whatever the name holds by
    // now: a change made meanwhile is then seen at the next use.
    Drive* d = drive(profile.path.drive);
    profile.stamp = written.inode && d ? stamp_from(written, d->generation()) : stamp_of(profile.path);
    for (const auto& change : profile.unwritten) notify(EventKind::profile_written, change);
    profile.unwritten.clear();
    return true;
}

void forget_profile(const CachedProfile& profile) { session().profiles.files.erase(profile.path.text()); }

void flush_profiles() {
    for (auto& [key, profile] : session().profiles.files)
        if (profile.dirty) write_profile(profile);
}

}  // namespace win16::kernel
