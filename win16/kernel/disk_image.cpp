#include "kernel/disk_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "fat12/volume.h"
#include "host/host_fs.h"
#include "kernel/dos_names.h"
#include "kernel/dos_time.h"

namespace win16::kernel {
namespace {

namespace fs = std::filesystem;

// Directories deeper than this are no diskette's: the copy stops there.
constexpr int kMostDepth = 32;

// A DOS date and time of the machine's local time, as seconds since the
// epoch, UTC.
int64_t utc_of(uint16_t date, uint16_t time, int utc_offset_minutes) {
    return local_seconds_of_dos_time({date, time}) - int64_t(utc_offset_minutes) * 60;
}

class Copier {
public:
    Copier(const fat12::Volume& volume, uint64_t image_size, int utc_offset_minutes, std::set<std::string>& damaged,
           std::map<std::pair<uint64_t, uint64_t>, uint64_t>& extents)
        : volume_(volume), image_size_(image_size), utc_offset_(utc_offset_minutes), damaged_(damaged),
          extents_(extents) {
        // A disk holds no more entries and bytes than fit on it; more are
        // its clusters shared (cross-linked) and met again and again.
        const fat12::Geometry& g = volume.geometry();
        const uint64_t data_bytes = uint64_t(g.cluster_count) * g.cluster_size;
        entries_left_ = g.root_entries + data_bytes / 32;
        bytes_left_ = data_bytes;
    }

    // The directory `entry` of the image (the root for the volume's own) into
    // the host directory `dir`, named `dos_path` below the root.
    void copy_directory(const fat12::DirectoryEntry& entry, int dir, const std::string& dos_path, int depth) {
        // Entries that would make the tree a loop are marked one by one below.
        auto entries = volume_.list(entry, {.loop_entries = true});
        if (!entries || depth > kMostDepth || entries->size() > entries_left_) {
            damaged_.insert(dos_path);
            return;
        }
        entries_left_ -= entries->size();
        for (const auto& e : *entries) {
            if (e.is_volume_label() || e.is_dot()) continue;
            // A name DOS would not keep as it stands is one no program can
            // name: it is left out, as a host name that is no DOS name is.
            auto canonical = canonical_component(e.name, false);
            if (!canonical || *canonical != e.name) continue;
            const std::string path = dos_path.empty() ? e.name : dos_path + "\\" + e.name;
            const std::string host_name = host_name_of_dos(e.name);
            // A name met twice is the first's, as DOS finds the first.
            if (host::child_name_taken(dir, host_name)) continue;
            if (e.is_directory()) {
                // A directory met twice (its clusters shared, or holding an
                // ancestor) is damaged; it is not copied again.
                if (!visited_.insert(e.first_cluster).second || e.first_cluster == 0) {
                    damaged_.insert(path);
                    continue;
                }
                // One the host had no room for is damage.
                if (int err = host::make_child_directory(dir, host_name)) {
                    if (err != EEXIST) damaged_.insert(path);
                    continue;
                }
                auto child = host::open_child_directory(dir, host_name);
                if (!child.ok()) {
                    damaged_.insert(path);
                    continue;
                }
                copy_directory(e, child.value->get(), path, depth + 1);
                set_dos_flags(dir, host_name, e.attributes);
                continue;
            }
            copy_file(e, dir, host_name, path);
        }
    }

private:
    void copy_file(const fat12::DirectoryEntry& e, int dir, const std::string& host_name, const std::string& path) {
        host::FileInfo made_info;
        auto made = host::open_child_file(dir, host_name, true, true, true, true, &made_info);
        if (!made.ok()) {
            if (made.error != EEXIST) damaged_.insert(path);
            return;
        }
        const int fd = made.value->get();
        auto file = volume_.open_file(e);
        bool whole = file.ok();
        // Bytes that are one run within the image are read from there: the
        // file in the tree only has their size. It is known by its host
        // file, however a program spells its path.
        const std::optional<uint64_t> run = whole ? file->contiguous_offset() : std::nullopt;
        const bool in_image = run && *run <= image_size_ && e.size <= image_size_ - *run;
        if (in_image && ::ftruncate(fd, off_t(e.size)) == 0) {
            extents_[{made_info.device, made_info.inode}] = *run;
        } else if (whole && file->size() > bytes_left_) {
            whole = false;
        } else {
            if (whole) bytes_left_ -= file->size();
            copy_bytes(file, fd, whole);
        }
        // A file that cannot be read whole is there under its name, and
        // its reads fail: no program takes part of it for all of it.
        if (!whole) {
            damaged_.insert(path);
            if (::ftruncate(fd, 0) != 0) { /* an empty stand-in either way */ }
        }
        host::set_fd_mtime(fd, utc_of(e.date, e.time, utc_offset_));
        made.value.reset();
        set_dos_flags(dir, host_name, e.attributes);
        if (e.attributes & fat12::format::attribute_read_only) host::set_child_writable(dir, host_name, false);
    }

    // The file's bytes into `fd`; `whole` false when they could not all be
    // read or written (it is false already for a file that cannot be read).
    static void copy_bytes(const Result<fat12::File>& file, int fd, bool& whole) {
        const uint64_t size = whole ? file->size() : 0;
        std::vector<uint8_t> block(64 * 1024);
        for (uint64_t at = 0; whole && at < size;) {
            auto got = file->read(at, block);
            if (!got || *got == 0) {
                whole = false;
                break;
            }
            for (size_t written = 0; written < *got;) {
                ssize_t n = ::write(fd, block.data() + written, *got - written);
                if (n <= 0) {
                    whole = false;
                    break;
                }
                written += size_t(n);
            }
            at += *got;
        }
    }

    static void set_dos_flags(int dir, const std::string& host_name, uint8_t attributes) {
        const uint8_t flags = attributes & (host::kDosHidden | host::kDosSystem | host::kDosArchive);
        if (flags) host::set_child_dos_flags(dir, host_name, flags);
    }

    const fat12::Volume& volume_;
    uint64_t image_size_;
    int utc_offset_;
    std::set<std::string>& damaged_;
    std::map<std::pair<uint64_t, uint64_t>, uint64_t>& extents_;
    std::set<uint16_t> visited_;
    uint64_t entries_left_ = 0;
    uint64_t bytes_left_ = 0;
};

}  // namespace

bool names_image_file(const std::string& host_path) {
    std::error_code ec;
    return fs::is_regular_file(host_path, ec);
}

Result<std::unique_ptr<ImageDisk>> ImageDisk::open(const std::string& image_path, int utc_offset_minutes) {
    std::unique_ptr<ImageDisk> disk(new ImageDisk());
    // The tree of its files, in a directory of the host no one else uses:
    // in memory (/dev/shm) where the host has it, as a diskette's few
    // hundred kilobytes are best kept, else in the temporary directory.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    if (::access("/dev/shm", W_OK | X_OK) == 0) base = "/dev/shm";
    std::string pattern = base + "/lvsetup-disk-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!::mkdtemp(name.data())) return make_error(image_path + ": no room for the disk's files (" + pattern + ")");
    disk->root_ = name.data();

    host::Fd image(::open(image_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    auto source = image.valid() ? fat12::image_of_file(image.get())
                                : Result<std::shared_ptr<const fat12::ImageSource>>(make_error(image_path + ": cannot be opened"));
    auto volume = source ? fat12::Volume::open(*source) : Result<fat12::Volume>(source.error());
    if (!volume) {
        // A disk whose file system cannot be read at all: every read of it
        // is a read fault, as on a disk that is no DOS disk.
        disk->unreadable_ = true;
        return disk;
    }
    auto label = volume->label();
    disk->label_ = label ? *label : "";
    const fat12::Space space = volume->space();
    disk->cluster_size_ = space.cluster_size;
    disk->total_clusters_ = space.total_clusters;
    disk->free_clusters_ = space.free_clusters;
    auto root = host::open_directory(disk->root_);
    if (!root.ok()) return make_error(disk->root_ + ": cannot be opened");
    Copier(*volume, (*source)->size(), utc_offset_minutes, disk->damaged_, disk->extents_)
        .copy_directory(fat12::Volume::root(), root.value->get(), "", 0);
    disk->image_ = *source;
    return disk;
}

ImageDisk::~ImageDisk() {
    if (root_.empty()) return;
    // Its read-only files go with the rest: a name goes by its directory's
    // rights, which are the tree's own.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::optional<ImageDisk::Extent> ImageDisk::extent(uint64_t device, uint64_t inode) const {
    auto found = extents_.find({device, inode});
    if (found == extents_.end()) return std::nullopt;
    return Extent{image_, found->second};
}

bool ImageDisk::damaged(const std::string& dos_path) const {
    if (unreadable_) return true;
    // A file is damaged when it, or a directory it lies in, is.
    for (std::string path = dos_path;;) {
        if (damaged_.count(path)) return true;
        size_t slash = path.rfind('\\');
        if (slash == std::string::npos) return !path.empty() && damaged_.count("");
        path.resize(slash);
    }
}

}  // namespace win16::kernel
