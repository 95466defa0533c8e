#include "machine/media.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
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

// A diskette image opened as the machine opens the disk in its drive; an
// image whose file system cannot be read at all is one the machine could
// read nothing from.
win16::Result<win16::fat12::Volume> image_volume(const fs::path& image_path) {
    int fd = ::open(image_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return win16::make_error(image_path.string() + ": cannot be opened (" + std::strerror(errno) + ")");
    auto source = win16::fat12::image_of_file(fd);
    ::close(fd);
    if (!source) return win16::make_error(image_path.string() + ": " + source.error().message);
    auto volume = win16::fat12::Volume::open(*source);
    if (!volume) return win16::make_error(image_path.string() + ": no diskette image (" + volume.error().message + ")");
    return volume;
}

// A file of a diskette image: its first `most` bytes; nullopt when there is
// no such file or it cannot be read.
std::optional<std::string> file_in_volume(const win16::fat12::Volume& volume, const std::string& name, size_t most) {
    auto found = volume.lookup(name);
    if (!found || found->outcome != win16::fat12::Lookup::Outcome::found || found->entry.is_directory())
        return std::nullopt;
    auto file = volume.open_file(found->entry);
    if (!file) return std::nullopt;
    std::string text(std::min<size_t>(most, file->size()), '\0');
    auto got = file->read(0, std::span(reinterpret_cast<uint8_t*>(text.data()), text.size()));
    if (!got) return std::nullopt;
    text.resize(*got);
    return text;
}

bool holds_file(const win16::fat12::Volume& volume, const std::string& name) {
    return file_in_volume(volume, name, 0).has_value();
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
        // Each image is opened here, as drive A: will open it: one it could
        // read nothing from is told now, by its name, not as a setup
        // program that does not start or a disk prompt that never ends.
        for (int disk = 1; is_file(root / ("DISK" + std::to_string(disk) + ".IMG")); ++disk) {
            const std::string marker = "DISK" + std::to_string(disk);
            fs::path image = root / (marker + ".IMG");
            auto volume = image_volume(image);
            if (!volume) return volume.error();
            if (disk == 1 && !holds_file(*volume, "SETUP.EXE"))
                return win16::make_error(dir +
                                         ": not a distribution of the images layout (DISK1.IMG holds no SETUP.EXE)");
            const std::string label = label_of_marker(file_in_volume(*volume, marker, kMarkerBytes).value_or(""), disk);
            media.disks.push_back({image.string(), label, true});
        }
        if (media.disks.size() > 98) return win16::make_error(dir + ": more disks than drive A: can hold");
        if (fs::path qfm = root / "QFM.IMG"; is_file(qfm)) {
            if (auto volume = image_volume(qfm); !volume) return volume.error();
            media.disks.push_back({qfm.string(), kFontManagerDiskLabel, true});
        }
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
    if (media.layout == MediaLayout::images) {
        auto volume = image_volume(root / "DISK1.IMG");
        return volume ? file_in_volume(*volume, "KLUNPACK.INI", 16u << 20).value_or("") : "";
    }
    auto text = win16::text::read_text_file((media.layout == MediaLayout::flat ? root : root / "DISK1") / "KLUNPACK.INI");
    return text ? *text : "";
}

}  // namespace machine
