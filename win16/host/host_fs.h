// The one place where the platform touches the host file system. Every
// operation works relative to an open directory and never follows a symbolic
// link, so a drive's contents can only be reached below its root directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win16::host {

// An owned file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// What a result carries on failure: the host's errno.
template <class T>
struct HostResult {
    std::optional<T> value;
    int error = 0;
    bool ok() const { return value.has_value(); }
};

struct FileInfo {
    bool is_dir = false;
    uint64_t size = 0;
    int64_t mtime = 0;    // seconds since the epoch, UTC
    int64_t mtime_ns = 0;  // the nanoseconds within that second
    bool writable = false;  // the owner's write bit
    uint8_t dos_flags = 0;  // hidden, system and archive bits kept aside
    uint64_t device = 0;
    uint64_t inode = 0;
};

struct DirEntry {
    std::string name;  // host name
    FileInfo info;
};

// Attribute bits kept in the user.DOSATTRIB extended attribute.
constexpr uint8_t kDosHidden = 0x02;
constexpr uint8_t kDosSystem = 0x04;
constexpr uint8_t kDosArchive = 0x20;

HostResult<Fd> open_directory(const std::string& host_path);  // a drive's root
HostResult<Fd> open_child_directory(int dir, const std::string& name);
// `info`, when given, gets what the file is (its DOS bits left out).
HostResult<Fd> open_child_file(int dir, const std::string& name, bool write, bool create,
                               bool truncate, bool exclusive_create, FileInfo* info = nullptr);
// dos_flags are read only when asked for: they cost a second look-up.
HostResult<FileInfo> stat_child(int dir, const std::string& name, bool with_dos_flags = true);
HostResult<FileInfo> stat_fd(int fd, bool with_dos_flags = true);
// The hidden, system and archive bits alone.
uint8_t fd_dos_flags(int fd);
uint8_t child_dos_flags(int dir, const std::string& name);
// Whether anything at all (a link included) has this name in the directory.
bool child_name_taken(int dir, const std::string& name);
// A directory, or a regular file with no other name: one that DOS may see
// (links, devices and files with more than one hard link it may not).
bool child_is_reachable(int dir, const std::string& name);
// What DOS may see only; links and other kinds are left out.
HostResult<std::vector<DirEntry>> list_directory(int dir);
// The names alone, in byte order, of whatever kind; cheaper for lookups.
// Reads through `dir` itself, which must be a directory's own handle.
HostResult<std::vector<std::string>> list_names(int dir);

int make_child_directory(int dir, const std::string& name);  // 0 or errno
int remove_child_directory(int dir, const std::string& name);
int remove_child_file(int dir, const std::string& name);
// As MS-DOS renames: never onto a name that is taken, by anything at all.
int rename_child(int from_dir, const std::string& from, int to_dir, const std::string& to);
// Puts a file in the place of another (a finished spare file in the place
// of the one it replaces).
int replace_child(int from_dir, const std::string& from, int to_dir, const std::string& to);

// A new, empty file under a name that nothing had, invisible to DOS, for
// text that takes the place of a file once it is complete.
struct SpareFile {
    Fd fd;
    std::string name;
};
HostResult<SpareFile> create_spare_file(int dir);
// Removes the spare files in a directory, left by this process or by one
// that ended before it could: DOS sees none, yet they keep the directory
// from being empty.
void remove_spare_files(int dir);
// A spare file made before, opened for writing over: a regular file with no
// other name, never a link. `info` gets its identity.
HostResult<Fd> open_spare_file(int dir, const std::string& name, FileInfo& info);
// Swaps two names in one step; EINVAL where the file system cannot.
int exchange_children(int dir_a, const std::string& a, int dir_b, const std::string& b);

int set_child_writable(int dir, const std::string& name, bool writable);
int set_child_dos_flags(int dir, const std::string& name, uint8_t flags);
int set_fd_mtime(int fd, int64_t mtime);
int set_fd_dos_flags(int fd, uint8_t flags);
int set_fd_writable(int fd, bool writable);

// Bytes a tree occupies when every file and directory is rounded up to whole
// clusters; symbolic links are not followed.
uint64_t tree_usage(int dir, uint64_t cluster_size);

}  // namespace win16::host
