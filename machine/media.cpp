#include "machine/media.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace machine {
namespace fs = std::filesystem;

namespace {

bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// A marker is a line or two: more than this is no marker.
constexpr size_t kMarkerBytes = 512;

// The start of a disk's marker file, read as the machine reads the disk: a
// regular file with no other name, never through a link, and never more
// than a marker holds (a FIFO or a device is no marker and is not waited on).
std::string marker_text(const fs::path& disk_dir, const std::string& name) {
    int dir = ::open(disk_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return "";
    int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(dir);
    if (fd < 0) return "";
    std::string text;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
        text.resize(kMarkerBytes);
        ssize_t n = ::read(fd, text.data(), text.size());
        text.resize(n > 0 ? size_t(n) : 0);
    }
    ::close(fd);
    return text;
}

// The label on a disk's sticker: the marker's second line.
std::string disk_label(const fs::path& disk_dir, int disk) {
    std::istringstream marker(marker_text(disk_dir, "DISK" + std::to_string(disk)));
    std::string first, second;
    std::getline(marker, first);
    std::getline(marker, second);
    while (!second.empty() && (second.back() == '\r' || second.back() == ' ')) second.pop_back();
    return second.empty() ? "Disk " + std::to_string(disk) : second;
}

}  // namespace

const char* media_layout_name(MediaLayout layout) {
    switch (layout) {
    case MediaLayout::floppy: return "floppy";
    case MediaLayout::network: return "network";
    case MediaLayout::flat: return "flat";
    }
    return "?";
}

win16::Result<Media> read_media(const std::string& dir, const MediaLayout* forced) {
    std::error_code ec;
    fs::path root = fs::absolute(dir, ec).lexically_normal();
    if (!is_dir(root)) return win16::make_error(dir + ": no such directory (the distribution that mkdist made)");
    Media media;
    media.root = root.string();
    bool disks = is_file(root / "DISK1" / "SETUP.EXE");
    bool flat = is_file(root / "SETUP.EXE");
    if (forced) {
        media.layout = *forced;
    } else if (disks && is_dir(root / "QFM")) {
        media.layout = MediaLayout::floppy;
    } else if (disks) {
        media.layout = MediaLayout::network;
    } else if (flat) {
        media.layout = MediaLayout::flat;
    } else {
        return win16::make_error(dir + ": no distribution here (neither DISK1\\SETUP.EXE nor SETUP.EXE)");
    }
    if (media.layout == MediaLayout::flat ? !flat : !disks)
        return win16::make_error(dir + ": not a distribution of the " + media_layout_name(media.layout) + " layout");
    if (media.layout != MediaLayout::floppy) return media;

    for (int disk = 1; is_dir(root / ("DISK" + std::to_string(disk))); ++disk) {
        fs::path d = root / ("DISK" + std::to_string(disk));
        media.disks.push_back({d.string(), disk_label(d, disk), true});
    }
    if (media.disks.size() > 98) return win16::make_error(dir + ": more disks than drive A: can hold");
    if (is_dir(root / "QFM")) media.disks.push_back({(root / "QFM").string(), kFontManagerDiskLabel, true});
    return media;
}

win16::Result<std::string> mount_media(win16::MachineSpec& spec, const Media& media) {
    if (media.layout == MediaLayout::floppy) {
        for (auto& d : spec.drives) {
            if (d.letter != 'A') continue;
            if (d.kind != win16::DriveKind::removable) return win16::make_error("drive A: of the machine is no floppy drive");
            d.disks = media.disks;
            d.inserted = 0;
            return std::string("A:\\SETUP.EXE");
        }
        return win16::make_error("the machine has no drive A: for the floppies");
    }
    win16::DriveSpec n;
    n.letter = 'N';
    n.kind = win16::DriveKind::remote;
    n.host_dir = media.root;
    n.capacity = 1024ull * 1024 * 1024;
    // A distribution is read, never written: its share is mounted read-only.
    n.read_only = true;
    bool replaced = false;
    for (auto& d : spec.drives)
        if (d.letter == 'N') {
            d = n;
            replaced = true;
        }
    if (!replaced) spec.drives.push_back(n);
    return std::string(media.layout == MediaLayout::flat ? "N:\\SETUP.EXE" : "N:\\DISK1\\SETUP.EXE");
}

}  // namespace machine
