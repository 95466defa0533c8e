#include "machine/media.h"

#include <fcntl.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <sstream>

#include "fat12/volume.h"
#include "text/read_text_file.h"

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

// A file of a diskette image: its first `most` bytes.
std::string file_in_image(const fs::path& image_path, const std::string& name, size_t most) {
    int fd = ::open(image_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "";
    auto source = win16::fat12::image_of_file(fd);
    ::close(fd);
    if (!source) return "";
    auto volume = win16::fat12::Volume::open(*source);
    if (!volume) return "";
    auto found = volume->lookup(name);
    if (!found || found->outcome != win16::fat12::Lookup::Outcome::found || found->entry.is_directory()) return "";
    auto file = volume->open_file(found->entry);
    if (!file) return "";
    std::string text(std::min<size_t>(most, file->size()), '\0');
    auto got = file->read(0, std::span(reinterpret_cast<uint8_t*>(text.data()), text.size()));
    text.resize(got ? *got : 0);
    return text;
}

// The label on a disk's sticker: the marker's second line.
std::string label_of_marker(const std::string& text, int disk) {
    std::istringstream marker(text);
    std::string first, second;
    std::getline(marker, first);
    std::getline(marker, second);
    while (!second.empty() && (second.back() == '\r' || second.back() == ' ')) second.pop_back();
    return second.empty() ? "Disk " + std::to_string(disk) : second;
}

std::string disk_label(const fs::path& disk_dir, int disk) {
    return label_of_marker(marker_text(disk_dir, "DISK" + std::to_string(disk)), disk);
}

}  // namespace

const char* media_layout_name(MediaLayout layout) {
    switch (layout) {
    case MediaLayout::floppy: return "floppy";
    case MediaLayout::network: return "network";
    case MediaLayout::flat: return "flat";
    case MediaLayout::images: return "images";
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
    bool images = is_file(root / "DISK1.IMG");
    if (forced) {
        media.layout = *forced;
    } else if (images && !disks && !flat) {
        media.layout = MediaLayout::images;
    } else if (disks && is_dir(root / "QFM")) {
        media.layout = MediaLayout::floppy;
    } else if (disks) {
        media.layout = MediaLayout::network;
    } else if (flat) {
        media.layout = MediaLayout::flat;
    } else {
        return win16::make_error(dir + ": no distribution here (neither DISK1\\SETUP.EXE nor SETUP.EXE)");
    }
    const bool fits = media.layout == MediaLayout::flat ? flat : media.layout == MediaLayout::images ? images : disks;
    if (!fits) return win16::make_error(dir + ": not a distribution of the " + media_layout_name(media.layout) + " layout");
    if (media.layout == MediaLayout::images) {
        for (int disk = 1; is_file(root / ("DISK" + std::to_string(disk) + ".IMG")); ++disk) {
            fs::path image = root / ("DISK" + std::to_string(disk) + ".IMG");
            media.disks.push_back(
                {image.string(), label_of_marker(file_in_image(image, "DISK" + std::to_string(disk), kMarkerBytes), disk), true});
        }
        if (media.disks.size() > 98) return win16::make_error(dir + ": more disks than drive A: can hold");
        if (is_file(root / "QFM.IMG")) media.disks.push_back({(root / "QFM.IMG").string(), kFontManagerDiskLabel, true});
        return media;
    }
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
    if (media.layout == MediaLayout::floppy || media.layout == MediaLayout::images) {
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

std::string install_script_text(const Media& media) {
    const fs::path root = media.root;
    if (media.layout == MediaLayout::images) return file_in_image(root / "DISK1.IMG", "KLUNPACK.INI", 16u << 20);
    auto text = win16::text::read_text_file((media.layout == MediaLayout::flat ? root : root / "DISK1") / "KLUNPACK.INI");
    return text ? *text : "";
}

}  // namespace machine
