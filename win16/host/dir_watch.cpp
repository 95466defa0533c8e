#include "host/dir_watch.h"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace win16::host {
namespace {

// File systems whose every change, by any process, passes through this
// host's kernel, and so is reported. Network and FUSE file systems are not
// among them: a change made by another machine (or behind a FUSE server's
// back) is never reported, so their directories are read anew every time.
bool reports_every_change(int dir) {
    struct statfs fs;
    if (::fstatfs(dir, &fs) != 0) return false;
    switch (static_cast<uint64_t>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0xF2F52010:  // F2FS
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x2FC12FC1:  // ZFS
    case 0xCA451A4E:  // bcachefs
    case 0x3153464A:  // JFS
    case 0x52654973:  // ReiserFS
    case 0x7366746E:  // NTFS (ntfs3)
    case 0x794C7630:  // overlayfs (changes made through it)
        return true;
    default:
        return false;
    }
}

// The names that appear, and those that go (for the directories among
// them); a watch that ends is reported whatever the mask.
constexpr uint32_t kWatched = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;

// Instances whose watches have ended, for the next sessions. Plain
// descriptors, in storage that is never torn down: a session may end while
// the process exits (a static one), after any destructor here would have run.
class SpareInstances {
public:
    Fd take() {
        std::lock_guard<std::mutex> lock(lock_);
        return count_ > 0 ? Fd(fds_[--count_]) : Fd();
    }
    void give(Fd fd) {
        std::lock_guard<std::mutex> lock(lock_);
        if (count_ < fds_.size()) fds_[count_++] = fd.release();
    }

private:
    std::mutex lock_;
    std::array<int, 16> fds_{};
    size_t count_ = 0;
};
static_assert(std::is_trivially_destructible_v<SpareInstances>);
constinit SpareInstances g_spare_instances;

void take_all(int fd) {
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

std::optional<DirectoryWatch> DirectoryWatch::open() {
    if (Fd spare = g_spare_instances.take(); spare.valid()) return DirectoryWatch(std::move(spare));
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return DirectoryWatch(Fd(fd));
}

DirectoryWatch::~DirectoryWatch() {
    if (!fd_.valid()) return;
    for (int watch : watches_) ::inotify_rm_watch(fd_.get(), watch);  // one ended already fails, harmlessly
    // What was still to tell, the ends of the watches included, is no
    // business of the next owner.
    take_all(fd_.get());
    g_spare_instances.give(std::move(fd_));
}

int DirectoryWatch::add(int dir) {
    if (!reports_every_change(dir)) return -1;
    // Through the handle: the directory it holds, wherever it is now.
    const std::string path = "/proc/self/fd/" + std::to_string(dir);
    int watch = ::inotify_add_watch(fd_.get(), path.c_str(), kWatched);
    if (watch < 0) return -1;
    if (std::find(watches_.begin(), watches_.end(), watch) == watches_.end()) watches_.push_back(watch);
    return watch;
}

bool DirectoryWatch::take(const std::function<void(const Report&)>& told) {
    alignas(struct inotify_event) char buffer[16384];
    bool complete = true;
    for (;;) {
        ssize_t got = ::read(fd_.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EAGAIN: nothing more to tell
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += ssize_t(sizeof *event + event->len);
            const std::string_view name = event->len > 0 ? std::string_view(event->name) : std::string_view();
            if (event->mask & IN_Q_OVERFLOW) {
                complete = false;
                continue;
            }
            if (event->mask & IN_IGNORED) {
                told({Report::ended, event->wd, name});
                continue;
            }
            if (name.empty()) continue;
            if (event->mask & (IN_CREATE | IN_MOVED_TO)) told({Report::appeared, event->wd, name});
            // A directory renamed into the place of another replaces it.
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_MOVED_FROM | IN_DELETE | IN_MOVED_TO)))
                told({Report::directory_went, event->wd, name});
        }
        // A short read took all there was.
        if (size_t(got) < sizeof buffer - (sizeof(struct inotify_event) + NAME_MAX + 1)) break;
    }
    return complete;
}

}  // namespace win16::host
