#include "kernel/file_table.h"

#include "win16/kernel.h"

namespace win16::kernel {

int16_t FileTable::add(OpenFileEntry entry) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]) continue;
        entry.others_open = 0;
        for (auto& other : entries_) {
            if (!other || other->device != entry.device || other->inode != entry.inode) continue;
            ++other->others_open;
            other->size.reset();
            ++entry.others_open;
        }
        // A size is kept only by the one handle open on its file.
        if (entry.others_open) entry.size.reset();
        entries_[i] = std::move(entry);
        return int16_t(i + kFirstHandle);
    }
    return -1;
}

OpenFileEntry* FileTable::get(int16_t handle) {
    if (handle < kFirstHandle || handle > kLastHandle) return nullptr;
    auto& slot = entries_[size_t(handle - kFirstHandle)];
    return slot ? &*slot : nullptr;
}

std::optional<OpenFileEntry> FileTable::take(int16_t handle) {
    if (!get(handle)) return std::nullopt;
    auto& slot = entries_[size_t(handle - kFirstHandle)];
    std::optional<OpenFileEntry> out = std::move(slot);
    slot.reset();
    for (auto& other : entries_)
        if (other && other->device == out->device && other->inode == out->inode && other->others_open) --other->others_open;
    return out;
}

bool FileTable::conflicts(uint64_t device, uint64_t inode, bool read, bool write, uint16_t share) const {
    for (const auto& e : entries_) {
        if (!e || e->device != device || e->inode != inode) continue;
        if (share == OF_SHARE_EXCLUSIVE || e->share == OF_SHARE_EXCLUSIVE) return true;
        if (write && e->share == OF_SHARE_DENY_WRITE) return true;
        if (read && e->share == OF_SHARE_DENY_READ) return true;
        if (share == OF_SHARE_DENY_WRITE && e->can_write) return true;
        if (share == OF_SHARE_DENY_READ && e->can_read) return true;
    }
    return false;
}

bool FileTable::is_open(uint64_t device, uint64_t inode) const {
    for (const auto& e : entries_)
        if (e && e->device == device && e->inode == inode) return true;
    return false;
}

void FileTable::keep_closed(OpenFileEntry& entry) {
    closed_.fd = std::move(entry.fd);
    closed_.device = entry.device;
    closed_.inode = entry.inode;
}

int FileTable::closed_fd(uint64_t device, uint64_t inode) const {
    if (!closed_.fd.valid() || closed_.device != device || closed_.inode != inode) return -1;
    return closed_.fd.get();
}

}  // namespace win16::kernel
