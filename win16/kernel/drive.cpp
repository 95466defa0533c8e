#include "kernel/drive.h"

#include <algorithm>

#include "host/host_fs.h"
#include "win16/kernel.h"

namespace win16::kernel {
namespace {

const std::string kNoRoot;

// As FORMAT chooses a FAT's cluster size: the smallest that keeps the count of
// clusters within what a 16-bit FAT (and the DOS free-space call) can number.
constexpr uint32_t kMaxClusters = 65524;

}  // namespace

Drive::Drive(DriveSpec spec, int utc_offset_minutes) : spec_(std::move(spec)), utc_offset_minutes_(utc_offset_minutes) {
    uint64_t sectors = spec_.capacity / kBytesPerSector;
    while (sectors / sectors_per_cluster_ > kMaxClusters && sectors_per_cluster_ < 128) sectors_per_cluster_ *= 2;
    uint64_t clusters = sectors / sectors_per_cluster_;
    total_clusters_ = uint32_t(clusters > kMaxClusters ? kMaxClusters : clusters);
}

const ImageDisk* Drive::image() const {
    if (spec_.kind != DriveKind::removable) return nullptr;
    if (spec_.inserted < 0 || size_t(spec_.inserted) >= spec_.disks.size()) return nullptr;
    // Whether the disk is an image is looked at once: null for a directory.
    auto found = images_.find(spec_.inserted);
    if (found != images_.end()) return found->second.get();
    std::unique_ptr<ImageDisk>& slot = images_[spec_.inserted];
    const std::string& path = spec_.disks[size_t(spec_.inserted)].host_dir;
    if (!names_image_file(path)) return nullptr;
    if (auto opened = ImageDisk::open(path, utc_offset_minutes_))
        slot = std::move(opened.value());
    else
        unlaid_ = true;
    return slot.get();
}

const std::string& Drive::root() const {
    if (spec_.kind != DriveKind::removable) return spec_.host_dir;
    if (spec_.inserted < 0 || size_t(spec_.inserted) >= spec_.disks.size()) return kNoRoot;
    if (const ImageDisk* disk = image()) return disk->root();
    // An image the host had no room to lay out: no disk to read, until it
    // is put in again.
    if (unlaid_) return kNoRoot;
    return spec_.disks[size_t(spec_.inserted)].host_dir;
}

uint32_t Drive::sectors_per_cluster() const {
    if (const ImageDisk* disk = image()) return std::max<uint32_t>(1, disk->cluster_size() / kBytesPerSector);
    return sectors_per_cluster_;
}

uint32_t Drive::total_clusters() const {
    if (const ImageDisk* disk = image()) return disk->total_clusters();
    return total_clusters_;
}

bool Drive::read_only() const {
    if (spec_.kind == DriveKind::cdrom || spec_.read_only) return true;
    // A disk image is read, never written.
    return spec_.kind == DriveKind::removable && ready() &&
           (spec_.disks[size_t(spec_.inserted)].write_protected || image());
}

uint16_t Drive::write_refusal() const {
    return spec_.kind == DriveKind::removable ? ERROR_WRITE_PROTECT : ERROR_ACCESS_DENIED;
}

std::string Drive::label() const {
    if (spec_.kind != DriveKind::removable) return spec_.label;
    if (!ready()) return "";
    // An image's own label, as DIR shows it; a directory's, its sticker.
    if (const ImageDisk* disk = image()) return disk->label();
    const auto& disk = spec_.disks[size_t(spec_.inserted)];
    return disk.label;
}

Result<void> Drive::insert(int index) {
    if (spec_.kind != DriveKind::removable)
        return make_error(std::string("drive ") + spec_.letter + ": is not a removable drive");
    if (index < -1 || index >= int(spec_.disks.size()))
        return make_error(std::string("drive ") + spec_.letter + ": has no disk " + std::to_string(index + 1));
    if (unlaid_) {
        images_.erase(spec_.inserted);
        unlaid_ = false;
    }
    spec_.inserted = index;
    ++generation_;
    used_known_ = false;
    return {};
}

uint64_t Drive::used_clusters() {
    if (!used_known_) {
        used_clusters_ = 0;
        auto dir = host::open_directory(root());
        if (dir.ok()) used_clusters_ = host::tree_usage(dir.value->get(), cluster_size()) / cluster_size();
        used_known_ = true;
    }
    return used_clusters_;
}

uint32_t Drive::free_clusters() {
    if (!ready()) return 0;
    if (const ImageDisk* disk = image()) return disk->free_clusters();
    uint64_t used = used_clusters() + taken_;
    return used >= total_clusters_ ? 0 : uint32_t(total_clusters_ - used);
}

void Drive::add_used_clusters(int64_t clusters) {
    if (!used_known_) return;  // counted afresh when next asked
    if (clusters < 0 && uint64_t(-clusters) > used_clusters_)
        used_clusters_ = 0;
    else
        used_clusters_ = uint64_t(int64_t(used_clusters_) + clusters);
}

}  // namespace win16::kernel
