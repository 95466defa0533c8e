// From a DOS path, as a program writes it, to the place in a drive's host
// directory it names. Nothing a path says can lead outside the drive: ".."
// stops at the root, and no symbolic link is ever followed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_fs.h"
#include "kernel/directory_cache.h"
#include "kernel/drive.h"
#include "kernel/task_context.h"

namespace win16::kernel {

// The longest full path the platform accepts, the room of an OFSTRUCT.
constexpr size_t kMaxDosPath = 127;

struct DosPath {
    char drive = 'C';
    std::vector<std::string> parts;  // canonical components below the root

    std::string text() const;  // "C:\\DIR\\FILE.EXT", "C:\\" for the root
    std::string directory_text() const;  // all but the last part
    bool is_root() const { return parts.empty(); }
};

enum class PathUse {
    file,       // the last part names a file or directory
    pattern,    // the last part may hold wildcards
    directory,  // a directory; a trailing backslash is allowed
};

struct ParsedPath {
    std::optional<DosPath> path;
    uint16_t error = 0;  // a DOS error code when there is no path
};

ParsedPath parse_dos_path(std::string_view text, TaskContext& context, PathUse use);

// The current directory of a drive for a context, reset to the root when the
// disk has changed since it was set.
const std::vector<std::string>& current_directory(TaskContext& context, Drive& drive);

struct Located {
    Drive* drive = nullptr;
    DirHandle dir;           // the directory that holds the last part
    std::string host_name;   // its host name; for a new file, the name to create
    std::optional<host::FileInfo> info;  // when it exists; dos_flags only when asked for
    bool is_root = false;    // the path is the drive's root (dir is the root)
};

struct LocateResult {
    std::optional<Located> located;
    uint16_t error = 0;
};

// Walks to the directory of the path's last part; the part itself need not
// exist. Errors: invalid drive, not ready, path not found. The hidden,
// system and archive bits are read only `with_dos_flags`: they are kept
// apart on the host, and most look-ups want to know only what is there.
LocateResult locate(const DosPath& path, bool with_dos_flags = false);
// Walks to a directory the path names entirely (the root included).
LocateResult locate_directory(const DosPath& path, DirHandle& dir_out);

struct FoundChild {
    std::string host_name;
    host::FileInfo info;  // with_info only
};
enum class ChildInfo { none, stat, stat_and_dos_flags };
// The entry of a directory that carries a DOS name, if any, with as much of
// what it is as asked for.
std::optional<FoundChild> find_child(const DirHandle& dir, std::string_view dos_name, ChildInfo wanted);

// DOS error of a host errno, for the operations above.
uint16_t dos_error_of_errno(int err, uint16_t fallback);

}  // namespace win16::kernel
