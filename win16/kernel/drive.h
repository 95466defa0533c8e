// A drive of the machine at run time: which host directory it shows now
// (for a removable drive, the disk inserted), and the space used on it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kernel/disk_image.h"
#include "win16/platform.h"

namespace win16::kernel {

class Drive {
public:
    // `utc_offset_minutes`: the machine's local time, of a disk image's
    // file times.
    explicit Drive(DriveSpec spec, int utc_offset_minutes = 0);

    char letter() const { return spec_.letter; }
    DriveKind kind() const { return spec_.kind; }
    const DriveSpec& spec() const { return spec_; }

    bool ready() const { return !root().empty(); }  // false: no disk in the drive
    // Nothing on it may change: a CD-ROM, a share mounted read-only, or a
    // write-protected disk in a removable drive.
    bool read_only() const;
    // The DOS error of a change refused on a read-only drive: a protected
    // disk fails as DOS fails one ("write protected"), a share or a CD-ROM
    // denies access.
    uint16_t write_refusal() const;
    bool remote() const { return spec_.kind == DriveKind::remote || spec_.kind == DriveKind::cdrom; }
    bool removable() const { return spec_.kind == DriveKind::removable; }
    // The host directory of what is in the drive now, or "" when empty.
    const std::string& root() const;
    std::string label() const;

    // Changes each time a disk goes in or out.
    uint32_t generation() const { return generation_; }
    int inserted() const { return spec_.inserted; }
    Result<void> insert(int index);

    static constexpr uint32_t kBytesPerSector = 512;
    uint32_t sectors_per_cluster() const;
    uint64_t cluster_size() const { return uint64_t(sectors_per_cluster()) * kBytesPerSector; }
    uint32_t total_clusters() const;
    // The disk in the drive when it is an image file, else null.
    const ImageDisk* image() const;
    // Whether what lies at this path of the disk (upper case, backslashes,
    // from the root) cannot be read: a damaged part of a disk image.
    bool damaged(const std::string& dos_path) const { return image() && image()->damaged(dos_path); }
    uint32_t free_clusters();
    uint64_t clusters_for(uint64_t bytes) const { return (bytes + cluster_size() - 1) / cluster_size(); }

    // Bookkeeping of the space files take, in whole clusters.
    void add_used_clusters(int64_t clusters);
    // Fault injection (tests): all the free space is taken, as by someone
    // else; what is freed later is free again.
    void fill_up() { taken_ += free_clusters(); }

private:
    uint64_t used_clusters();

    DriveSpec spec_;
    int utc_offset_minutes_ = 0;
    // The images of the disks that are image files, read when each first
    // goes in (and kept, as their files are, while the drive is).
    mutable std::map<int, std::unique_ptr<ImageDisk>> images_;
    // The disk in the drive is an image whose files could not be laid out.
    mutable bool unlaid_ = false;
    uint32_t generation_ = 1;
    uint32_t sectors_per_cluster_ = 1;
    uint32_t total_clusters_ = 0;
    bool used_known_ = false;
    uint64_t used_clusters_ = 0;
    uint64_t taken_ = 0;  // by fill_up
};

}  // namespace win16::kernel
