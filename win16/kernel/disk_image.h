// A diskette image in a drive (a FAT12 image file, as a disk of a removable
// drive): the platform reads its file system itself, read-only, as a
// write-protected distribution disk. When the disk goes into its drive, its
// files are laid out, as the image holds them (8.3 names, sizes, dates and
// times, attributes), in a directory of the host that only this drive uses
// and that goes when the drive does; the drive then serves that tree, with
// the image's own label, cluster size and free space. A file whose bytes
// are one run in the image (as a disk written in one go has them) is there
// only by its size, and its reads come from the image; a file in pieces is
// copied out whole. What of the image cannot be read (a chain that loops or
// leaves the disk, a file longer than its chain, a directory that holds
// itself) is kept as damaged: the kernel tells a read of it as a read fault.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "fat12/image_source.h"
#include "win16/result.h"

namespace win16::kernel {

class ImageDisk {
public:
    // The image at `image_path` (a regular file); its DOS times are the
    // machine's local time, `utc_offset_minutes` from UTC.
    static Result<std::unique_ptr<ImageDisk>> open(const std::string& image_path, int utc_offset_minutes);
    ~ImageDisk();
    ImageDisk(const ImageDisk&) = delete;
    ImageDisk& operator=(const ImageDisk&) = delete;

    const std::string& root() const { return root_; }  // the host tree of its files
    const std::string& label() const { return label_; }
    uint32_t cluster_size() const { return cluster_size_; }
    uint32_t total_clusters() const { return total_clusters_; }
    uint32_t free_clusters() const { return free_clusters_; }
    // Whether the file or directory at this path below the root (upper case,
    // backslashes, "SUB\\FILE.TXT") could not be read from the image; a
    // whole image that cannot be read has the root ("") damaged.
    bool damaged(const std::string& dos_path) const;

    // Where the bytes of a file of the tree (its host device and inode) lie
    // in the image, for a file read from the image itself.
    struct Extent {
        std::shared_ptr<const fat12::ImageSource> image;
        uint64_t offset = 0;
    };
    std::optional<Extent> extent(uint64_t device, uint64_t inode) const;

private:
    ImageDisk() = default;
    std::string root_;
    std::string label_;
    uint32_t cluster_size_ = 512;
    uint32_t total_clusters_ = 0;
    uint32_t free_clusters_ = 0;
    std::set<std::string> damaged_;
    bool unreadable_ = false;
    std::shared_ptr<const fat12::ImageSource> image_;
    std::map<std::pair<uint64_t, uint64_t>, uint64_t> extents_;  // by device and inode
};

// Whether a disk's host path names an image file rather than a directory.
bool names_image_file(const std::string& host_path);

}  // namespace win16::kernel
