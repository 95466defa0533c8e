// A FAT12 diskette image, read-only: its label, its directories, the bytes of
// its files and its free space. Everything is read through the image's
// source, only within the image; the boot sector is checked when the volume
// is opened and every chain, directory and file size when it is used.
//
// An error (Error) always means the disk is damaged or its image cannot be
// read: a chain that loops or leaves the disk, a file longer than its chain,
// a directory that holds itself or shares its clusters. A name that is not
// there is no error: a look-up says so in its outcome.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fat12/allocation_table.h"
#include "fat12/directory_entry.h"
#include "fat12/geometry.h"
#include "fat12/image_source.h"
#include "win16/result.h"

namespace win16::fat12 {

struct ListOptions {
    // "." and ".." of a subdirectory, as the image holds them. MS-DOS lists
    // them; a caller that makes its own leaves them out.
    bool dot_entries = false;
    // The volume label's entry (in the root directory).
    bool volume_labels = false;
    // Subdirectory entries at the root's place or the directory's own, which
    // would make the tree a loop: listed for a caller that marks them itself,
    // else the whole listing is an error.
    bool loop_entries = false;
};

struct Lookup {
    enum class Outcome {
        found,
        no_file,  // the directory is there, the last name is not
        no_path,  // a directory on the way is missing, or is a file
    };
    Outcome outcome = Outcome::no_file;
    DirectoryEntry entry;  // when found
};

struct Space {
    uint32_t cluster_size = 0;
    uint16_t total_clusters = 0;
    uint16_t free_clusters = 0;
    uint64_t total_bytes() const { return uint64_t(total_clusters) * cluster_size; }
    uint64_t free_bytes() const { return uint64_t(free_clusters) * cluster_size; }
};

// A file of the volume, its chain followed once when it is opened.
class File {
public:
    const DirectoryEntry& entry() const { return entry_; }
    uint32_t size() const { return entry_.size; }
    // Reads the bytes from `offset` on into `out`: all it can hold, fewer at
    // the end of the file, none from the end on. Returns the count read.
    Result<size_t> read(uint64_t offset, std::span<uint8_t> out) const;
    // Where the file's bytes begin in the image when its clusters follow
    // each other on the disk, so that its bytes are one run there; none for
    // a file in pieces or of no bytes.
    std::optional<uint64_t> contiguous_offset() const;

private:
    friend class Volume;
    File(std::shared_ptr<const ImageSource> image, const Geometry& geometry, DirectoryEntry entry,
         std::vector<uint16_t> clusters)
        : image_(std::move(image)), data_offset_(geometry.data_offset), cluster_size_(geometry.cluster_size),
          entry_(std::move(entry)), clusters_(std::move(clusters)) {}

    std::shared_ptr<const ImageSource> image_;
    uint64_t data_offset_;
    uint32_t cluster_size_;
    DirectoryEntry entry_;
    std::vector<uint16_t> clusters_;  // as many as the size needs
};

class Volume {
public:
    // Reads and checks the boot sector and reads the first allocation table.
    static Result<Volume> open(std::shared_ptr<const ImageSource> image);

    const Geometry& geometry() const { return geometry_; }
    // The root directory, as an entry to list or to start from.
    static DirectoryEntry root();

    // The label of the root directory's label entry, else the boot sector's;
    // empty when there is none.
    Result<std::string> label() const;

    // The entries of a directory (the root, a subdirectory's entry, or a ".."
    // entry), in the order the image holds them; deleted entries and
    // long-name pieces are never among them.
    Result<std::vector<DirectoryEntry>> list(const DirectoryEntry& directory, ListOptions options = {}) const;

    // An entry by its path from the root ("SUB\\FILE.TXT"; \ or / between
    // names), whatever the case of its names; the empty path is the root.
    // The caller resolves "." and ".." in the path: names here are entries'.
    Result<Lookup> lookup(std::string_view path) const;

    // A file (not a directory nor a label) to read.
    Result<File> open_file(const DirectoryEntry& file) const;

    Space space() const;

    // Every entry of every directory, the root's first, each with its path
    // from the root; "." and ".." and labels left out. Each directory is read
    // once: one that holds itself or an ancestor, or that shares a cluster
    // with another, is an error, so the walk always ends.
    using Visitor = std::function<void(const std::string& path, const DirectoryEntry& entry)>;
    Result<void> walk(const Visitor& visit) const;

private:
    Volume(std::shared_ptr<const ImageSource> image, Geometry geometry, AllocationTable fat)
        : image_(std::move(image)), geometry_(std::move(geometry)), fat_(std::move(fat)) {}

    Result<std::vector<DirectoryEntry>> read_directory(const DirectoryEntry& directory, ListOptions options,
                                                       std::vector<uint16_t>* clusters) const;

    std::shared_ptr<const ImageSource> image_;
    Geometry geometry_;
    AllocationTable fat_;
};

}  // namespace win16::fat12
