// Diskette images of any bytes, read as the platform reads a FAT12 floppy:
// the boot sector, the label, every directory listed (with and without its
// dot and label entries), every entry looked up by its path, every file read
// whole in pieces and at an offset, the free space. Everything the reader
// reads lies within the image, the walk through the directories ends after
// no more entries than the disk can hold, and a file reads as its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fat12/dos_case.h"
#include "fat12/volume.h"
#include "support/scratch.h"

using fuzz::require;
namespace fat = win16::fat12;

namespace {

// The input as an image whose every read must lie within it: the reader
// asks only for bytes its checks placed inside, so a read outside is a fault
// and not an error to hand back.
class CheckedImage final : public fat::ImageSource {
public:
    explicit CheckedImage(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    win16::Result<void> read(uint64_t offset, std::span<uint8_t> out) const override {
        require(offset <= bytes_.size() && out.size() <= bytes_.size() - offset, "every read lies within the image");
        if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
        return {};
    }

private:
    std::span<const uint8_t> bytes_;
};

struct Found {
    std::string path;
    fat::DirectoryEntry entry;
};

// A name of blanks, or one that holds a path separator, is no component of
// a path: a look-up of the path names other entries.
bool plain_name(const std::string& name) {
    return !name.empty() && name.find_first_of("\\/") == std::string::npos;
}

void read_file(const fat::Volume& volume, const fat::DirectoryEntry& entry, uint64_t& budget) {
    auto file = volume.open_file(entry);
    if (!file) return;
    require(file->size() == entry.size, "a file has its entry's size");
    if (entry.size == 0 || budget == 0) return;
    // Cross-linked files may each span the disk: the bytes read in all stay
    // within a bound, which the walk's files never reach on a sound disk.
    const uint64_t size = std::min<uint64_t>(entry.size, budget);
    budget -= size;
    std::vector<uint8_t> whole;
    std::vector<uint8_t> piece(1500);
    while (whole.size() < size) {
        auto got = file->read(whole.size(), piece);
        require(got.ok(), "a file that opens reads");
        require(*got > 0 && *got <= piece.size(), "a read before the end gives bytes, no more than asked");
        whole.insert(whole.end(), piece.begin(), piece.begin() + std::ptrdiff_t(*got));
    }
    // From the middle, across the end.
    const uint64_t middle = entry.size / 2;
    std::vector<uint8_t> tail(size_t(std::min<uint64_t>(entry.size - middle, 3000)) + 10);
    auto got = file->read(middle, tail);
    require(got.ok() && *got == std::min<uint64_t>(tail.size(), entry.size - middle), "a read ends at the file's end");
    if (middle + *got <= whole.size())
        require(std::equal(tail.begin(), tail.begin() + std::ptrdiff_t(*got), whole.begin() + std::ptrdiff_t(middle)),
                "a read at an offset gives the bytes there");
    auto past = file->read(entry.size, tail);
    require(past.ok() && *past == 0, "nothing is read from the end on");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = std::make_shared<CheckedImage>(std::span<const uint8_t>(data, size));
    auto opened = fat::Volume::open(image);
    if (!opened) {
        require(!opened.error().message.empty(), "a refusal says why");
        return 0;
    }
    const fat::Volume& volume = *opened;
    const fat::Geometry& g = volume.geometry();
    require(g.cluster_count > 0 && g.cluster_count < 4085, "a FAT12 volume has 1 to 4084 clusters");
    require(g.data_offset + uint64_t(g.cluster_count) * g.cluster_size <= size, "the clusters lie within the image");
    const fat::Space space = volume.space();
    require(space.free_clusters <= space.total_clusters && space.total_bytes() <= size, "the space is the disk's");
    (void)volume.label();

    // The walk meets each entry once: no more than the root and every
    // cluster can hold.
    const uint64_t most = g.root_entries + uint64_t(g.cluster_count) * (g.cluster_size / 32);
    std::vector<Found> found;
    auto walked = volume.walk([&](const std::string& path, const fat::DirectoryEntry& e) {
        require(found.size() < most, "the walk ends");
        require(!e.is_dot() && !e.is_volume_label(), "the walk leaves out dots and labels");
        require(path.size() >= e.name.size() && path.compare(path.size() - e.name.size(), e.name.size(), e.name) == 0,
                "a path ends in its entry's name");
        found.push_back({path, e});
    });

    uint64_t budget = 64 * uint64_t(size) + (1 << 20);
    for (const auto& [path, entry] : found) {
        if (entry.is_directory()) {
            auto listed = volume.list(entry, {.dot_entries = true, .volume_labels = true});
            // The walk read it: so does a listing, when the walk got through.
            if (walked) require(listed.ok(), "a directory the walk read lists");
        } else {
            read_file(volume, entry, budget);
        }
        // (Paths deep in a tree of thousands of directories would make the
        // look-ups of an input take long: the reader reads every directory
        // on the way.)
        if (walked && std::count(path.begin(), path.end(), '\\') < 8) {
            // Every directory on the way was walked, so a look-up reads no
            // damage. It takes the first entry of a name, as DOS does: an
            // entry of the root is found, one deeper may lie beyond an
            // earlier namesake of a directory on its path.
            auto looked_up = volume.lookup(path);
            require(looked_up.ok(), "a look-up through walked directories reads them");
            if (path == entry.name && plain_name(entry.name)) {
                require(looked_up->outcome == fat::Lookup::Outcome::found, "an entry of the root is found");
                require(fat::same_dos_name(looked_up->entry.name, entry.name), "a look-up finds the name asked for");
            }
        }
    }
    return 0;
}
