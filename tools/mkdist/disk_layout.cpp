#include "disk_layout.h"

namespace mkdist {
namespace {

struct Disk {
    uint64_t used = 0;
    unsigned entries = 0;

    bool fits(const DiskSpace& space, uint64_t size) const {
        return used + space.taken_by(size) <= space.bytes && entries + 1 <= space.entries;
    }
    void add(const DiskSpace& space, uint64_t size) {
        used += space.taken_by(size);
        ++entries;
    }
};

}  // namespace

win16::Result<Placement> place_on_disks(const std::vector<MediaItem>& first, const std::vector<MediaItem>& items,
                                        const DiskSpace& space, const std::function<uint64_t(int)>& marker_size) {
    Placement placement;
    placement.disk_count = 1;
    Disk disk;
    disk.add(space, marker_size(1));
    for (const MediaItem& item : first) {
        if (!disk.fits(space, item.size))
            return win16::make_error(item.where + ": " + item.disk_name + " (" + std::to_string(item.size) +
                                     " bytes) does not fit on disk 1 with the setup program and the install script");
        disk.add(space, item.size);
    }
    for (const MediaItem& item : items) {
        if (!disk.fits(space, item.size)) {
            Disk fresh;
            fresh.add(space, marker_size(placement.disk_count + 1));
            if (!fresh.fits(space, item.size))
                return win16::make_error(item.where + ": " + item.disk_name + " (" + std::to_string(item.size) +
                                         " bytes on disk) does not fit on one disk of " +
                                         std::to_string(space.bytes) + " bytes");
            disk = fresh;
            ++placement.disk_count;
        }
        disk.add(space, item.size);
        placement.disk_of.push_back(placement.disk_count);
    }
    return placement;
}

}  // namespace mkdist
