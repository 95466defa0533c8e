#include "host/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace win16::host {
namespace {

constexpr const char* kDosAttribute = "user.DOSATTRIB";

std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

FileInfo info_from_stat(const struct stat& st) {
    FileInfo info;
    info.is_dir = S_ISDIR(st.st_mode);
    info.size = info.is_dir ? 0 : uint64_t(st.st_size);
    info.mtime = st.st_mtim.tv_sec;
    info.mtime_ns = st.st_mtim.tv_nsec;
    info.writable = (st.st_mode & S_IWUSR) != 0;
    info.device = st.st_dev;
    info.inode = st.st_ino;
    return info;
}

// The attribute is written as Samba and Wine write it: "0x" and hex digits.
uint8_t parse_dos_flags(const char* text, ssize_t len) {
    if (len <= 0) return 0;
    std::string s(text, size_t(len));
    unsigned value = 0;
    if (std::sscanf(s.c_str(), "0x%x", &value) != 1 && std::sscanf(s.c_str(), "%u", &value) != 1) return 0;
    return uint8_t(value & (kDosHidden | kDosSystem | kDosArchive));
}

// DOS has no links of any kind. A regular file with a second name may be
// the other name of a file outside the drive, so it is treated as a
// symbolic link is: out of sight, never opened.
bool is_reachable(const struct stat& st) { return S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink == 1); }

// getxattrat (Linux 6.13) reads a name's attribute relative to the
// directory's handle in one call; through /proc, as older hosts need it,
// the handle's path is walked too, which costs twice as much.
ssize_t child_attribute(int dir, const std::string& name, char* buf, size_t size) {
#if defined(__x86_64__)
    constexpr long kGetxattrat = 464;
    static std::atomic<bool> unsupported{false};
    if (!unsupported.load(std::memory_order_relaxed)) {
        struct {
            uint64_t value;
            uint32_t size;
            uint32_t flags;
        } args{uint64_t(uintptr_t(buf)), uint32_t(size), 0};
        long got = syscall(kGetxattrat, dir, name.c_str(), AT_SYMLINK_NOFOLLOW, kDosAttribute, &args, sizeof args);
        // ENOSYS on an older host; EPERM where a sandbox forbids the call
        // (reading a user attribute is not refused so). /proc answers then.
        if (got >= 0 || (errno != ENOSYS && errno != EPERM)) return ssize_t(got);
        unsupported.store(true, std::memory_order_relaxed);
    }
#endif
    const std::string path = proc_path(dir) + "/" + name;
    return lgetxattr(path.c_str(), kDosAttribute, buf, size);
}

// A handle on the child itself that cannot have come through a link.
HostResult<Fd> open_child_path(int dir, const std::string& name) {
    int fd = openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {std::nullopt, errno};
    Fd owned(fd);
    struct stat st;
    if (fstat(fd, &st) != 0) return {std::nullopt, errno};
    if (!is_reachable(st)) return {std::nullopt, ELOOP};
    return {std::move(owned), 0};
}

}  // namespace

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

HostResult<Fd> open_directory(const std::string& host_path) {
    int fd = ::open(host_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {std::nullopt, errno};
    return {Fd(fd), 0};
}

HostResult<Fd> open_child_directory(int dir, const std::string& name) {
    int fd = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {std::nullopt, errno};
    return {Fd(fd), 0};
}

HostResult<Fd> open_child_file(int dir, const std::string& name, bool write, bool create, bool truncate,
                               bool exclusive_create, FileInfo* info) {
    // No O_TRUNC: the file is emptied only once it is known to be one DOS may
    // see. O_NONBLOCK keeps the open of a FIFO from waiting for a peer; on the
    // regular file that alone is kept it changes nothing, so it stays.
    int flags = (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    if (create) flags |= O_CREAT;
    if (exclusive_create) flags |= O_EXCL;
    int fd = openat(dir, name.c_str(), flags, 0666);
    if (fd < 0) return {std::nullopt, errno};
    Fd owned(fd);
    struct stat st;
    if (fstat(fd, &st) != 0) return {std::nullopt, errno};
    if (!S_ISREG(st.st_mode)) return {std::nullopt, S_ISDIR(st.st_mode) ? EISDIR : EACCES};
    if (!is_reachable(st)) return {std::nullopt, ELOOP};
    if (truncate && st.st_size != 0) {
        // Its time is the cut's.
        if (::ftruncate(fd, 0) != 0 || fstat(fd, &st) != 0) return {std::nullopt, errno};
    }
    if (info) *info = info_from_stat(st);
    return {std::move(owned), 0};
}

HostResult<FileInfo> stat_child(int dir, const std::string& name, bool with_dos_flags) {
    struct stat st;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {std::nullopt, errno};
    if (!is_reachable(st)) return {std::nullopt, ENOENT};
    FileInfo info = info_from_stat(st);
    if (with_dos_flags) info.dos_flags = child_dos_flags(dir, name);
    return {info, 0};
}

uint8_t child_dos_flags(int dir, const std::string& name) {
    // The name's own entry, never a link's target, without opening the child.
    char buf[32];
    return parse_dos_flags(buf, child_attribute(dir, name, buf, sizeof buf - 1));
}

bool child_name_taken(int dir, const std::string& name) {
    struct stat st;
    return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool child_is_reachable(int dir, const std::string& name) {
    struct stat st;
    return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && is_reachable(st);
}

HostResult<FileInfo> stat_fd(int fd, bool with_dos_flags) {
    struct stat st;
    if (fstat(fd, &st) != 0) return {std::nullopt, errno};
    FileInfo info = info_from_stat(st);
    if (with_dos_flags) info.dos_flags = fd_dos_flags(fd);
    return {info, 0};
}

uint8_t fd_dos_flags(int fd) {
    char buf[32];
    return parse_dos_flags(buf, fgetxattr(fd, kDosAttribute, buf, sizeof buf - 1));
}

HostResult<std::vector<DirEntry>> list_directory(int dir) {
    int copy = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return {std::nullopt, errno};
    DIR* d = fdopendir(copy);
    if (!d) {
        int err = errno;
        ::close(copy);
        return {std::nullopt, err};
    }
    std::vector<DirEntry> entries;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        auto info = stat_child(dir, name);
        if (!info.ok()) continue;
        entries.push_back({std::move(name), *info.value});
    }
    closedir(d);
    return {std::move(entries), 0};
}

HostResult<std::vector<std::string>> list_names(int dir) {
    // Read through the handle itself, from the start: a handle of its own
    // would cost an open, a close and a stream's set-up for every look-up
    // that finds no name written as the DOS name.
    if (::lseek(dir, 0, SEEK_SET) < 0) return {std::nullopt, errno};
    std::vector<std::string> names;
    alignas(struct dirent64) char buffer[16384];
    for (;;) {
        ssize_t got = ::getdents64(dir, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {std::nullopt, errno};
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return {std::move(names), 0};
}

int make_child_directory(int dir, const std::string& name) {
    return mkdirat(dir, name.c_str(), 0777) == 0 ? 0 : errno;
}

int remove_child_directory(int dir, const std::string& name) {
    return unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int remove_child_file(int dir, const std::string& name) {
    return unlinkat(dir, name.c_str(), 0) == 0 ? 0 : errno;
}

int rename_child(int from_dir, const std::string& from, int to_dir, const std::string& to) {
    if (renameat2(from_dir, from.c_str(), to_dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;
    // A file system without the flag: look first (a race the host alone could lose).
    if (child_name_taken(to_dir, to)) return EEXIST;
    return renameat(from_dir, from.c_str(), to_dir, to.c_str()) == 0 ? 0 : errno;
}

int replace_child(int from_dir, const std::string& from, int to_dir, const std::string& to) {
    return renameat(from_dir, from.c_str(), to_dir, to.c_str()) == 0 ? 0 : errno;
}

namespace {

constexpr std::string_view kSparePrefix = ".~spare-";
constexpr std::string_view kSpareSuffix = ".tmp";

bool is_spare_name(std::string_view name) {
    return name.size() > kSparePrefix.size() + kSpareSuffix.size() && name.starts_with(kSparePrefix) &&
           name.ends_with(kSpareSuffix);
}

}  // namespace

HostResult<SpareFile> create_spare_file(int dir) {
    // A dot first: no DOS name can be read from it, so no program opens the
    // file while it is half written. O_EXCL: never anything already there.
    static std::atomic<uint64_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[48];
        std::snprintf(name, sizeof name, ".~spare-%d-%llu.tmp", int(getpid()),
                      (unsigned long long)counter.fetch_add(1));
        int fd = openat(dir, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return {SpareFile{Fd(fd), name}, 0};
        if (errno != EEXIST) return {std::nullopt, errno};
    }
    return {std::nullopt, EEXIST};
}

void remove_spare_files(int dir) {
    auto names = list_names(dir);
    if (!names.ok()) return;
    for (const std::string& name : *names.value) {
        if (!is_spare_name(name)) continue;
        struct stat st;
        if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(dir, name.c_str(), 0);
    }
}

HostResult<Fd> open_spare_file(int dir, const std::string& name, FileInfo& info) {
    int fd = openat(dir, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {std::nullopt, errno};
    Fd owned(fd);
    struct stat st;
    if (fstat(fd, &st) != 0) return {std::nullopt, errno};
    if (!S_ISREG(st.st_mode) || !is_reachable(st)) return {std::nullopt, ELOOP};
    info = info_from_stat(st);
    return {std::move(owned), 0};
}

int exchange_children(int dir_a, const std::string& a, int dir_b, const std::string& b) {
    return renameat2(dir_a, a.c_str(), dir_b, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

int set_child_writable(int dir, const std::string& name, bool writable) {
    auto child = open_child_path(dir, name);
    if (!child.ok()) return child.error;
    std::string path = proc_path(child.value->get());
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno;
    mode_t mode = st.st_mode & 07777;
    mode = writable ? (mode | S_IWUSR) : (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
    return chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

int set_child_dos_flags(int dir, const std::string& name, uint8_t flags) {
    auto child = open_child_path(dir, name);
    if (!child.ok()) return child.error;
    std::string path = proc_path(child.value->get());
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", unsigned(flags));
    if (setxattr(path.c_str(), kDosAttribute, text, std::strlen(text), 0) == 0) return 0;
    if (errno != EACCES && errno != EPERM) return errno;
    // The owner may not write attributes of a file without its write bit:
    // lend the bit for the moment of the write.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno;
    if (chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) return errno;
    int result = setxattr(path.c_str(), kDosAttribute, text, std::strlen(text), 0) == 0 ? 0 : errno;
    chmod(path.c_str(), st.st_mode & 07777);
    return result;
}

int set_fd_mtime(int fd, int64_t mtime) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(mtime);
    times[1].tv_nsec = 0;
    return futimens(fd, times) == 0 ? 0 : errno;
}

int set_fd_dos_flags(int fd, uint8_t flags) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", unsigned(flags));
    if (fsetxattr(fd, kDosAttribute, text, std::strlen(text), 0) == 0) return 0;
    if (errno != EACCES && errno != EPERM) return errno;
    // As set_child_dos_flags: the write bit lent for the moment of the write.
    struct stat st;
    if (fstat(fd, &st) != 0) return errno;
    if (fchmod(fd, (st.st_mode & 07777) | S_IWUSR) != 0) return errno;
    int result = fsetxattr(fd, kDosAttribute, text, std::strlen(text), 0) == 0 ? 0 : errno;
    fchmod(fd, st.st_mode & 07777);
    return result;
}

int set_fd_writable(int fd, bool writable) {
    struct stat st;
    if (fstat(fd, &st) != 0) return errno;
    mode_t mode = st.st_mode & 07777;
    mode = writable ? (mode | S_IWUSR) : (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
    return fchmod(fd, mode) == 0 ? 0 : errno;
}

uint64_t tree_usage(int dir, uint64_t cluster_size) {
    auto round_up = [cluster_size](uint64_t bytes) {
        return (bytes + cluster_size - 1) / cluster_size * cluster_size;
    };
    uint64_t total = 0;
    auto entries = list_directory(dir);
    if (!entries.ok()) return 0;
    for (const auto& e : *entries.value) {
        if (e.info.is_dir) {
            total += cluster_size;
            auto sub = open_child_directory(dir, e.name);
            if (sub.ok()) total += tree_usage(sub.value->get(), cluster_size);
        } else {
            total += round_up(e.info.size);
        }
    }
    return total;
}

}  // namespace win16::host
