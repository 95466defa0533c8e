#include "kernel/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "kernel/faults.h"
#include "kernel/session_impl.h"
#include "win16/dosrt.h"
#include "win16/kernel.h"

namespace win16::kernel {
namespace {

uint16_t check_handle_drive(const OpenFileEntry& entry) {
    Drive* d = drive(entry.drive);
    if (!d || !d->ready()) return ERROR_NOT_READY;
    if (d->generation() != entry.generation) return ERROR_WRONG_DISK;
    return 0;
}

// The size alone: no attribute read, since every write asks.
uint64_t fd_size(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}

// The size of a handle's file: its own record while no other handle has the
// file open, else the host's.
uint64_t handle_size(OpenFileEntry& entry) {
    if (entry.others_open) return fd_size(entry.fd.get());
    if (!entry.size) entry.size = fd_size(entry.fd.get());
    return *entry.size;
}

// A write moves the file's time, which a time set on any handle of the
// file must then be put back over when that handle is closed.
void note_written(OpenFileEntry& entry) {
    if (!entry.others_open) {
        entry.written_since_pin = entry.pinned_mtime.has_value();
        return;
    }
    session().files.for_each([&entry](int16_t, OpenFileEntry& e) {
        if (e.device == entry.device && e.inode == entry.inode && e.pinned_mtime) e.written_since_pin = true;
    });
}

// Space taken by a file of `bytes` bytes on a drive.
int64_t clusters(Drive& d, uint64_t bytes) { return int64_t(d.clusters_for(bytes)); }

LocateResult locate_existing(const DosPath& path, bool with_dos_flags = false) {
    LocateResult r = locate(path, with_dos_flags);
    if (r.located && !r.located->info) return {std::nullopt, ERROR_FILE_NOT_FOUND};
    return r;
}

std::string attribute_text(uint8_t a) {
    std::string s;
    if (a & _A_RDONLY) s += "R";
    if (a & _A_HIDDEN) s += "H";
    if (a & _A_SYSTEM) s += "S";
    if (a & _A_ARCH) s += "A";
    return s.empty() ? "(none)" : s;
}

}  // namespace

uint8_t attributes_of(const host::FileInfo& info) {
    uint8_t a = info.dos_flags & (_A_HIDDEN | _A_SYSTEM | _A_ARCH);
    if (!info.writable) a |= _A_RDONLY;
    if (info.is_dir) a |= _A_SUBDIR;
    return a;
}

// The path below its drive's root, as a disk image names its damaged parts.
std::string below_root(const DosPath& path) {
    std::string out;
    for (const auto& part : path.parts) out += (out.empty() ? "" : "\\") + part;
    return out;
}

OpenResult dos_open(const DosPath& path, const OpenRequest& request) {
    // What of a disk image could not be read reads as a damaged disk does.
    if (Drive* image_drive = drive(path.drive); image_drive && image_drive->image() &&
                                                 image_drive->damaged(below_root(path)))
        return {-1, ERROR_READ_FAULT};
    LocateResult r = locate(path);
    if (!r.located) return {-1, r.error};
    Located& loc = *r.located;
    Drive& d = *loc.drive;
    if (loc.is_root || (loc.info && loc.info->is_dir)) return {-1, ERROR_ACCESS_DENIED};
    bool wants_write = request.write || request.truncate;
    if (loc.info) {
        if (request.must_be_new) return {-1, ERROR_FILE_EXISTS};
        if (wants_write && d.read_only()) return {-1, d.write_refusal()};
        if (wants_write && !loc.info->writable) return {-1, ERROR_ACCESS_DENIED};
        if (session().files.conflicts(loc.info->device, loc.info->inode, request.read, wants_write, request.share))
            return {-1, ERROR_SHARING_VIOLATION};
    } else {
        if (!request.create) return {-1, ERROR_FILE_NOT_FOUND};
        if (d.read_only()) return {-1, d.write_refusal()};
    }

    bool creating = !loc.info;
    uint64_t old_size = loc.info ? loc.info->size : 0;
    host::FileInfo opened_info;
    auto opened = host::open_child_file(loc.dir.get(), loc.host_name, wants_write || creating, creating,
                                        request.truncate, creating, &opened_info);
    if (!opened.ok()) return {-1, dos_error_of_errno(opened.error, ERROR_ACCESS_DENIED)};
    host::Fd fd = std::move(*opened.value);
    if (request.truncate && old_size) d.add_used_clusters(-clusters(d, old_size));
    if (creating) {
        // DOS marks new files for backup; the other bits are the creator's.
        host::set_fd_dos_flags(fd.get(), uint8_t(_A_ARCH | (request.attributes & (_A_HIDDEN | _A_SYSTEM))));
        if (request.attributes & _A_RDONLY) host::set_fd_writable(fd.get(), false);
    }
    OpenFileEntry entry;
    entry.fd = std::move(fd);
    entry.drive = path.drive;
    entry.generation = d.generation();
    entry.path = path.text();
    entry.can_read = request.read || creating || request.truncate;
    entry.can_write = wants_write || creating;
    entry.share = uint16_t(request.share & 0x70);
    entry.device = opened_info.device;
    entry.inode = opened_info.inode;
    entry.size = opened_info.size;
    entry.written = request.truncate;
    entry.owner_task = task().task_id;
    if (const ImageDisk* disk = d.image())
        if (auto extent = disk->extent(opened_info.device, opened_info.inode)) {
            entry.image = std::move(extent->image);
            entry.image_offset = extent->offset;
        }
    int16_t handle = session().files.add(std::move(entry));
    if (handle < 0) return {-1, ERROR_TOO_MANY_OPEN_FILES};
    if (creating || request.truncate) {
        notify(EventKind::file_created, path.text());
        faults().changed();
    }
    return {handle, 0, opened_info.mtime};
}

uint16_t dos_close(int16_t handle) {
    auto entry = session().files.take(handle);
    if (!entry) return ERROR_INVALID_HANDLE;
    if (entry->written && check_handle_drive(*entry) == 0) {
        const uint8_t flags = host::fd_dos_flags(entry->fd.get());
        if (!(flags & _A_ARCH)) host::set_fd_dos_flags(entry->fd.get(), uint8_t(flags | _A_ARCH));
    }
    // A time set on the handle is the file's time, whatever was written after.
    if (entry->pinned_mtime && entry->written_since_pin) host::set_fd_mtime(entry->fd.get(), *entry->pinned_mtime);
    if (entry->written || entry->pinned_mtime) faults().changed();
    if (entry->can_write) session().files.keep_closed(*entry);
    return 0;
}

namespace {

// A read of a disk image's file from the image: no further than the file's
// size, which its stand-in has.
uint16_t read_from_image(OpenFileEntry& entry, uint8_t* out, uint32_t count, uint32_t& done) {
    const uint64_t size = handle_size(entry);
    if (entry.position >= size) return 0;
    const uint32_t take = uint32_t(std::min<uint64_t>(count, size - entry.position));
    if (!entry.image->read(entry.image_offset + entry.position, std::span<uint8_t>(out, take))) return ERROR_READ_FAULT;
    done = take;
    entry.position += take;
    return 0;
}

}  // namespace

uint16_t dos_read(int16_t handle, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    OpenFileEntry* entry = session().files.get(handle);
    if (!entry) return ERROR_INVALID_HANDLE;
    if (!entry->can_read) return ERROR_ACCESS_DENIED;
    if (uint16_t err = check_handle_drive(*entry)) return err;
    switch (faults().before_read(entry->drive)) {
    case FaultInjector::ReadFault::none: break;
    case FaultInjector::ReadFault::error: return ERROR_READ_FAULT;
    case FaultInjector::ReadFault::eject:
        // A drive that holds no disks to take out fails as a bad sector.
        if (!session().machine.insert_disk(entry->drive, -1)) return ERROR_READ_FAULT;
        notify(EventKind::note, std::string("fault: the disk is taken out of drive ") + entry->drive + ":");
        return ERROR_NOT_READY;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    if (entry->image) return read_from_image(*entry, out, count, done);
    uint16_t error = 0;
    while (done < count) {
        ssize_t n = ::pread(entry->fd.get(), out + done, count - done, off_t(entry->position + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ERROR_READ_FAULT;
            break;
        }
        if (n == 0) break;
        done += uint32_t(n);
    }
    entry->position += done;
    return error;
}

uint16_t dos_write(int16_t handle, const void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    OpenFileEntry* entry = session().files.get(handle);
    if (!entry) return ERROR_INVALID_HANDLE;
    if (!entry->can_write) return ERROR_ACCESS_DENIED;
    if (uint16_t err = check_handle_drive(*entry)) return err;
    Drive& d = *drive(entry->drive);
    int fd = entry->fd.get();
    const uint64_t position = entry->position;
    uint64_t old_size = handle_size(*entry);
    entry->written = true;
    note_written(*entry);
    if (count == 0) {
        // A write of no bytes sets the file's length to the position.
        entry->size.reset();
        if (::ftruncate(fd, off_t(position)) != 0) return ERROR_WRITE_FAULT;
        if (!entry->others_open) entry->size = position;
        d.add_used_clusters(clusters(d, position) - clusters(d, old_size));
        faults().changed();
        return 0;
    }
    if (faults().fills_before_write(entry->drive)) d.fill_up();
    uint64_t end = position + count;
    uint64_t new_size = end > old_size ? end : old_size;
    int64_t needed = clusters(d, new_size) - clusters(d, old_size);
    uint32_t allowed = count;
    if (needed > int64_t(d.free_clusters())) {
        // The disk fills up: DOS writes what fits and reports the short count.
        uint64_t room_end = uint64_t(clusters(d, old_size) + d.free_clusters()) * d.cluster_size();
        allowed = room_end > position ? uint32_t(std::min<uint64_t>(count, room_end - position)) : 0;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint16_t error = 0;
    while (done < allowed) {
        ssize_t n = ::pwrite(fd, in + done, allowed - done, off_t(position + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != ENOSPC) error = ERROR_WRITE_FAULT;
            break;
        }
        done += uint32_t(n);
    }
    entry->position += done;
    // Only this write can have grown the file since its size was taken.
    const uint64_t written_end = position + done;
    if (entry->size) entry->size = std::max(old_size, written_end);
    d.add_used_clusters(clusters(d, std::max(old_size, written_end)) - clusters(d, old_size));
    faults().changed();
    return error;
}

uint16_t dos_seek(int16_t handle, int64_t offset, int origin, int64_t& position) {
    OpenFileEntry* entry = session().files.get(handle);
    if (!entry) return ERROR_INVALID_HANDLE;
    if (uint16_t err = check_handle_drive(*entry)) return err;
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return ERROR_INVALID_FUNCTION;
    const int64_t base = whence == SEEK_SET ? 0
                         : whence == SEEK_CUR ? int64_t(entry->position)
                                              : int64_t(handle_size(*entry));
    int64_t target = base + offset;
    if (target < 0 || target > 0x7FFFFFFF) return ERROR_INVALID_FUNCTION;
    entry->position = uint64_t(target);
    position = target;
    return 0;
}

uint16_t dos_handle_time(int16_t handle, DosDateTime& out) {
    OpenFileEntry* entry = session().files.get(handle);
    if (!entry) return ERROR_INVALID_HANDLE;
    if (uint16_t err = check_handle_drive(*entry)) return err;
    auto info = host::stat_fd(entry->fd.get(), false);
    if (!info.ok()) return ERROR_INVALID_HANDLE;
    out = dos_time_of_utc(entry->pinned_mtime ? *entry->pinned_mtime : info.value->mtime);
    return 0;
}

uint16_t dos_set_handle_time(int16_t handle, DosDateTime time) {
    OpenFileEntry* entry = session().files.get(handle);
    if (!entry) return ERROR_INVALID_HANDLE;
    if (uint16_t err = check_handle_drive(*entry)) return err;
    // A read-only medium's files are the host's own: their times stay.
    if (const Drive* d = drive(entry->drive); d->read_only()) return d->write_refusal();
    int64_t mtime = utc_of_dos_time(time);
    if (host::set_fd_mtime(entry->fd.get(), mtime) != 0) return ERROR_ACCESS_DENIED;
    entry->pinned_mtime = mtime;
    entry->written_since_pin = false;
    return 0;
}

uint16_t dos_handle_size(int16_t handle, uint32_t& size) {
    OpenFileEntry* entry = session().files.get(handle);
    if (!entry) return ERROR_INVALID_HANDLE;
    if (uint16_t err = check_handle_drive(*entry)) return err;
    size = uint32_t(handle_size(*entry));
    return 0;
}

uint16_t dos_delete(const DosPath& path) {
    LocateResult r = locate_existing(path);
    if (!r.located) return r.error;
    Located& loc = *r.located;
    if (loc.is_root || loc.info->is_dir) return ERROR_ACCESS_DENIED;
    if (loc.drive->read_only()) return loc.drive->write_refusal();
    if (!loc.info->writable) return ERROR_ACCESS_DENIED;
    if (session().files.is_open(loc.info->device, loc.info->inode)) return ERROR_SHARING_VIOLATION;
    if (int err = host::remove_child_file(loc.dir.get(), loc.host_name)) return dos_error_of_errno(err, ERROR_ACCESS_DENIED);
    loc.drive->add_used_clusters(-clusters(*loc.drive, loc.info->size));
    notify(EventKind::file_deleted, path.text());
    faults().changed();
    return 0;
}

uint16_t dos_make_directory(const DosPath& path) {
    if (path.is_root()) return ERROR_ACCESS_DENIED;
    LocateResult r = locate(path);
    if (!r.located) return r.error;
    Located& loc = *r.located;
    if (loc.drive->read_only()) return loc.drive->write_refusal();
    if (loc.info) return ERROR_ACCESS_DENIED;
    if (faults().fills_before_write(path.drive)) loc.drive->fill_up();
    if (loc.drive->free_clusters() == 0) return ERROR_ACCESS_DENIED;  // a directory takes a cluster
    if (int err = host::make_child_directory(loc.dir.get(), loc.host_name)) return dos_error_of_errno(err, ERROR_ACCESS_DENIED);
    loc.drive->add_used_clusters(1);
    notify(EventKind::directory_created, path.text());
    faults().changed();
    return 0;
}

uint16_t dos_remove_directory(const DosPath& path) {
    if (path.is_root()) return ERROR_ACCESS_DENIED;
    LocateResult r = locate_existing(path);
    if (!r.located) return r.error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : r.error;
    Located& loc = *r.located;
    if (!loc.info->is_dir) return ERROR_PATH_NOT_FOUND;
    if (loc.drive->read_only()) return loc.drive->write_refusal();
    TaskContext& ctx = task();
    if (ctx.current_drive == path.drive && current_directory(ctx, *loc.drive) == path.parts)
        return ERROR_CURRENT_DIRECTORY;
    // Spares, kept by this boot or left by a process that ended before it
    // could remove them, would keep it from being empty on the host.
    session().machine.impl().spares.remove_all();
    if (auto child = host::open_child_directory(loc.dir.get(), loc.host_name); child.ok())
        host::remove_spare_files(child.value->get());
    if (int err = host::remove_child_directory(loc.dir.get(), loc.host_name)) return dos_error_of_errno(err, ERROR_ACCESS_DENIED);
    session().directories.forget_all();
    loc.drive->add_used_clusters(-1);
    faults().changed();
    return 0;
}

uint16_t dos_rename(const DosPath& from, const DosPath& to) {
    if (from.drive != to.drive) return 17;  // not the same device
    LocateResult a = locate_existing(from);
    if (!a.located) return a.error;
    LocateResult b = locate(to);
    if (!b.located) return b.error;
    if (a.located->is_root || b.located->is_root || b.located->info) return ERROR_ACCESS_DENIED;
    if (a.located->drive->read_only()) return a.located->drive->write_refusal();
    if (int err = host::rename_child(a.located->dir.get(), a.located->host_name, b.located->dir.get(),
                                     b.located->host_name))
        return dos_error_of_errno(err, ERROR_ACCESS_DENIED);
    // The handles kept of the directory and of those below it would still
    // find them at their new place.
    if (a.located->info->is_dir) {
        session().directories.forget_all();
        session().machine.impl().spares.remove_all();
    }
    notify(EventKind::file_renamed, from.text() + " -> " + to.text());
    faults().changed();
    return 0;
}

uint16_t dos_attributes(const DosPath& path, uint8_t& attributes) {
    if (path.is_root()) return ERROR_FILE_NOT_FOUND;
    LocateResult r = locate_existing(path, true);
    if (!r.located) return r.error;
    attributes = attributes_of(*r.located->info);
    return 0;
}

uint16_t dos_set_attributes(const DosPath& path, uint8_t attributes) {
    if (path.is_root()) return ERROR_FILE_NOT_FOUND;
    if (attributes & (_A_VOLID | _A_SUBDIR)) return ERROR_ACCESS_DENIED;
    LocateResult r = locate_existing(path);
    if (!r.located) return r.error;
    Located& loc = *r.located;
    if (loc.drive->read_only()) return loc.drive->write_refusal();
    // What is so already is left as it is: a copied file mostly keeps the
    // bits it was made with. The other bits go first: once read-only, the
    // file's owner may not change them. A file just written and closed is
    // still open on the host: its own handle takes them.
    const uint8_t flags = uint8_t(attributes & (_A_HIDDEN | _A_SYSTEM | _A_ARCH));
    const bool writable = !(attributes & _A_RDONLY);
    if (const int held = session().files.closed_fd(loc.info->device, loc.info->inode); held >= 0) {
        if (host::fd_dos_flags(held) != flags && host::set_fd_dos_flags(held, flags)) return ERROR_ACCESS_DENIED;
        if (loc.info->writable != writable && host::set_fd_writable(held, writable)) return ERROR_ACCESS_DENIED;
    } else {
        if (host::child_dos_flags(loc.dir.get(), loc.host_name) != flags &&
            host::set_child_dos_flags(loc.dir.get(), loc.host_name, flags))
            return ERROR_ACCESS_DENIED;
        if (loc.info->writable != writable && host::set_child_writable(loc.dir.get(), loc.host_name, writable))
            return ERROR_ACCESS_DENIED;
    }
    notify(EventKind::attributes_set, path.text() + " " + attribute_text(attributes));
    faults().changed();
    return 0;
}

uint16_t dos_read_whole_file(const DosPath& path, std::string& out) {
    OpenResult opened = dos_open(path, OpenRequest{.read = true, .share = OF_SHARE_DENY_WRITE});
    if (opened.error) return opened.error;
    out.clear();
    char buffer[8192];
    uint16_t err = 0;
    for (;;) {
        uint32_t done = 0;
        err = dos_read(opened.handle, buffer, sizeof buffer, done);
        if (err || done == 0) break;
        out.append(buffer, done);
    }
    dos_close(opened.handle);
    return err;
}

namespace {

// Every byte of `content` at the start of a file of `old_size` bytes, the
// file cut after it: 0, or the DOS error.
uint16_t write_all(int fd, const std::string& content, uint64_t old_size) {
    size_t written = 0;
    while (written < content.size()) {
        ssize_t n = ::pwrite(fd, content.data() + written, content.size() - written, off_t(written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return dos_error_of_errno(errno, ERROR_WRITE_FAULT);
        if (n == 0) return ERROR_WRITE_FAULT;
        written += size_t(n);
    }
    if (old_size > content.size() && ::ftruncate(fd, off_t(content.size())) != 0)
        return dos_error_of_errno(errno, ERROR_WRITE_FAULT);
    return 0;
}

// Two handles on one directory: the same handle, or the same directory.
bool same_directory(const DirHandle& a, const DirHandle& b) {
    if (a.kept() == b.kept()) return true;
    auto x = host::stat_fd(a.get(), false);
    auto y = host::stat_fd(b.get(), false);
    return x.ok() && y.ok() && x.value->device == y.value->device && x.value->inode == y.value->inode;
}

void report_written(int fd, host::FileInfo* written) {
    if (!written) return;
    auto info = host::stat_fd(fd, false);
    *written = info.ok() ? *info.value : host::FileInfo{};
}

// The replacement through the directory's kept spare: the new text goes into
// the spare, and the spare and the file swap names. Where the host cannot
// swap names, the spare is renamed over the file instead. 0, or the DOS
// error; the file is untouched on an error.
uint16_t replace_through_spare(const DosPath& path, const Located& loc, const std::string& content,
                               uint8_t flags, host::FileInfo* written) {
    SpareFiles& spares = session().machine.impl().spares;
    const std::string key = std::to_string(loc.drive->generation()) + ":" + path.directory_text();
    host::Fd fd;
    std::string name;
    uint64_t spare_size = 0;
    if (const SpareFiles::Spare* kept = spares.find(key); kept && !same_directory(kept->dir, loc.dir)) {
        // The directory was renamed on the host, and another made under its
        // name: the spare stays behind with the old one.
        spares.remove(key);
    } else if (kept) {
        if (kept->dir.kept() != loc.dir.kept()) spares.keep(key, {loc.dir, std::string(kept->name)});
        host::FileInfo info;
        auto opened = host::open_spare_file(kept->dir.get(), kept->name, info);
        // A program may have the old text open (the spare is the file it
        // opened): that spare is left to it, and another made.
        if (opened.ok() && !session().files.is_open(info.device, info.inode)) {
            fd = std::move(*opened.value);
            name = kept->name;
            spare_size = info.size;
        } else {
            spares.remove(key);
        }
    }
    if (!fd.valid()) {
        auto made = host::create_spare_file(loc.dir.get());
        if (!made.ok()) return dos_error_of_errno(made.error, ERROR_ACCESS_DENIED);
        fd = std::move(made.value->fd);
        name = made.value->name;
        spares.keep(key, {loc.dir, name});
    }
    if (uint16_t error = write_all(fd.get(), content, spare_size)) return error;
    host::set_fd_dos_flags(fd.get(), flags);
    faults().changed();  // a crash here leaves the old file and the spare with the new text
    int err = host::exchange_children(loc.dir.get(), name, loc.dir.get(), loc.host_name);
    if (err == EINVAL) {
        // The file system cannot swap names: the written spare becomes the
        // file, and the next write makes another.
        err = host::replace_child(loc.dir.get(), name, loc.dir.get(), loc.host_name);
        if (err == 0) spares.forget(key);
    }
    if (err) {
        spares.remove(key);
        return dos_error_of_errno(err, ERROR_ACCESS_DENIED);
    }
    report_written(fd.get(), written);
    return 0;
}

}  // namespace

namespace {

// Why a whole file could not take a new text, as far as is known before
// anything is written (the space is counted when it is).
uint16_t replace_refusal(Located& loc) {
    Drive& d = *loc.drive;
    if (loc.is_root || (loc.info && loc.info->is_dir)) return ERROR_ACCESS_DENIED;
    if (d.read_only()) return d.write_refusal();
    if (loc.info && !loc.info->writable) return ERROR_ACCESS_DENIED;
    // A host entry DOS cannot see (a link, say) keeps its name.
    if (!loc.info && host::child_name_taken(loc.dir.get(), loc.host_name)) return ERROR_ACCESS_DENIED;
    if (loc.info && session().files.conflicts(loc.info->device, loc.info->inode, false, true, 0))
        return ERROR_SHARING_VIOLATION;
    return 0;
}

}  // namespace

uint16_t dos_replace_refusal(const DosPath& path) {
    LocateResult r = locate(path, true);
    if (!r.located) return r.error;
    return replace_refusal(*r.located);
}

uint16_t dos_replace_whole_file(const DosPath& path, const std::string& content, host::FileInfo* written) {
    LocateResult r = locate(path, true);
    if (!r.located) return r.error;
    Located& loc = *r.located;
    Drive& d = *loc.drive;
    if (uint16_t refusal = replace_refusal(loc)) return refusal;
    if (faults().fills_before_write(path.drive)) d.fill_up();
    // Old and new text are both on the disk for a moment.
    if (clusters(d, content.size()) > int64_t(d.free_clusters())) return ERROR_HANDLE_DISK_FULL;
    const uint8_t flags = uint8_t((loc.info ? loc.info->dos_flags : 0) | _A_ARCH);
    auto replaced = [&] {
        d.add_used_clusters(clusters(d, content.size()) - (loc.info ? clusters(d, loc.info->size) : 0));
        if (!loc.info) notify(EventKind::file_created, path.text());
        faults().changed();
        return uint16_t(0);
    };
    if (loc.info) {
        if (uint16_t error = replace_through_spare(path, loc, content, flags, written)) return error;
        return replaced();
    }
    auto spare = host::create_spare_file(loc.dir.get());
    if (!spare.ok()) return dos_error_of_errno(spare.error, ERROR_ACCESS_DENIED);
    const std::string temp = spare.value->name;
    if (uint16_t error = write_all(spare.value->fd.get(), content, 0)) {
        host::remove_child_file(loc.dir.get(), temp);
        return error;
    }
    host::set_fd_dos_flags(spare.value->fd.get(), flags);
    faults().changed();  // a crash here leaves the old file and a spare one
    // A new file takes a free name only: whatever took it meanwhile stays.
    auto place = loc.info ? host::replace_child : host::rename_child;
    if (int err = place(loc.dir.get(), temp, loc.dir.get(), loc.host_name)) {
        host::remove_child_file(loc.dir.get(), temp);
        return dos_error_of_errno(err, ERROR_ACCESS_DENIED);
    }
    report_written(spare.value->fd.get(), written);
    return replaced();
}

}  // namespace win16::kernel
