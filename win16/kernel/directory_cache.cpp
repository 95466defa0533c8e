#include "kernel/directory_cache.h"

#include "kernel/drive.h"

namespace win16::kernel {
namespace {

// Handles enough for the directories of an installation, and few enough
// that a program's own files never run short of descriptors.
constexpr size_t kMaxKeptPerDrive = 64;

}  // namespace

DirectoryCache::DriveDirectories& DirectoryCache::of(const Drive& drive) {
    DriveDirectories& d = drives_[size_t(drive.letter() - 'A')];
    if (d.generation != drive.generation()) {
        d = DriveDirectories{};
        d.generation = drive.generation();
    }
    return d;
}

const DirectoryCache::DriveDirectories* DirectoryCache::current(const Drive& drive) const {
    const DriveDirectories& d = drives_[size_t(drive.letter() - 'A')];
    return d.generation == drive.generation() ? &d : nullptr;
}

DirHandle DirectoryCache::root(Drive& drive) {
    DriveDirectories& d = of(drive);
    if (!d.root.valid()) {
        auto opened = host::open_directory(drive.root());
        if (!opened.ok()) return {};
        d.root = DirHandle(std::make_shared<KeptDirectory>(std::move(*opened.value)));
    }
    return d.root;
}

DirHandle DirectoryCache::find(const Drive& drive, const std::string& path) const {
    const DriveDirectories* d = current(drive);
    if (!d) return {};
    auto it = d->below.find(path);
    return it == d->below.end() ? DirHandle{} : it->second;
}

DirHandle DirectoryCache::keep(const Drive& drive, const std::string& path, host::Fd fd) {
    DirHandle handle(std::make_shared<KeptDirectory>(std::move(fd)));
    DriveDirectories& d = of(drive);
    if (d.below.size() >= kMaxKeptPerDrive) d.below.clear();
    d.below[path] = handle;
    return handle;
}

void DirectoryCache::forget_all() {
    for (DriveDirectories& d : drives_) d = DriveDirectories{};
}

}  // namespace win16::kernel
