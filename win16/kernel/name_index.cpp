#include "kernel/name_index.h"

#include <algorithm>
#include <atomic>

#include "kernel/directory_cache.h"
#include "kernel/dos_names.h"

namespace win16::kernel {
namespace {

// Enough for the directories an installation looks up missing names in; a
// directory beyond them is listed for each look-up.
constexpr size_t kMaxWatches = 256;

uint64_t next_index_id() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// The names of a listing, or of a report, that other spellings may be.
std::optional<std::string> other_spelling_of(std::string_view host_name) {
    auto dos = dos_name_of_host(host_name);
    if (!dos || host_name_of_dos(*dos) == host_name) return std::nullopt;
    return dos;
}

}  // namespace

NameIndex::NameIndex() : id_(next_index_id()) {}

void NameIndex::add(Names& names, std::string_view host_name) {
    auto dos = other_spelling_of(host_name);
    if (!dos) return;
    std::vector<std::string>& spellings = names.by_dos_name[*dos];
    auto at = std::lower_bound(spellings.begin(), spellings.end(), host_name);
    if (at == spellings.end() || *at != host_name) spellings.insert(at, std::string(host_name));
}

int NameIndex::watch_of(KeptDirectory& dir) {
    if (!opened_) {
        opened_ = true;
        if (auto opened = host::DirectoryWatch::open()) watch_.emplace(std::move(*opened));
    }
    if (!watch_) return -1;
    if (dir.index_id == id_) {
        if (dir.watch < 0) return -1;
        // A watch ends with its directory's removal, and the host may give
        // its number to another directory later.
        auto it = by_watch_.find(dir.watch);
        if (it != by_watch_.end() && it->second.device == dir.device && it->second.inode == dir.inode)
            return dir.watch;
    }
    dir.index_id = id_;
    dir.watch = -1;
    if (by_watch_.size() >= kMaxWatches) return -1;
    auto info = host::stat_fd(dir.fd.get(), false);
    if (!info.ok()) return -1;
    const int watch = watch_->add(dir.fd.get());
    if (watch < 0) return -1;
    dir.watch = watch;
    dir.device = info.value->device;
    dir.inode = info.value->inode;
    // The host gives a directory watched already the watch it has.
    Names& names = by_watch_[watch];
    if (names.device != dir.device || names.inode != dir.inode) {
        names = Names{};
        names.device = dir.device;
        names.inode = dir.inode;
    }
    return watch;
}

void NameIndex::catch_up() {
    const bool complete = watch_->take([this](const host::DirectoryWatch::Report& report) {
        using Report = host::DirectoryWatch::Report;
        switch (report.kind) {
        case Report::appeared: {
            auto it = by_watch_.find(report.watch);
            if (it == by_watch_.end() || !it->second.listed) break;
            add(it->second, report.name);
            // A name another one already reads as (its own spelling, or one
            // that comes before in byte order) may now be what a path through
            // it means: the directories kept by such paths are looked up again.
            if (auto dos = dos_name_of_host(report.name)) {
                auto spellings = it->second.by_dos_name.find(*dos);
                if (spellings != it->second.by_dos_name.end() &&
                    std::any_of(spellings->second.begin(), spellings->second.end(),
                                [&](const std::string& other) { return other != report.name; }))
                    directories_went_ = true;
            }
            break;
        }
        case Report::directory_went: directories_went_ = true; break;
        case Report::ended: by_watch_.erase(report.watch); break;
        }
    });
    if (complete) return;
    directories_went_ = true;
    for (auto& [watch, names] : by_watch_) {
        names.listed = false;
        names.by_dos_name.clear();
    }
}

bool NameIndex::watching(KeptDirectory& dir) { return watch_of(dir) >= 0; }

void NameIndex::leave_unwatched(KeptDirectory& dir) {
    dir.index_id = id_;
    dir.watch = -1;
}

bool NameIndex::directories_went() {
    if (!watch_) return false;
    catch_up();
    const bool went = directories_went_;
    directories_went_ = false;
    return went;
}

std::vector<std::string> NameIndex::other_spellings(KeptDirectory& dir, std::string_view dos_name) {
    const int watch = watch_of(dir);
    Names* names = nullptr;
    if (watch >= 0) {
        catch_up();
        auto it = by_watch_.find(watch);
        if (it != by_watch_.end()) names = &it->second;
    }
    if (names && names->listed) {
        auto it = names->by_dos_name.find(std::string(dos_name));
        return it == names->by_dos_name.end() ? std::vector<std::string>{} : it->second;
    }
    // Read after the watch began: what the listing misses, the reports tell.
    auto listed = host::list_names(dir.fd.get());
    if (!listed.ok()) return {};
    std::vector<std::string> found;
    if (names) {
        for (const std::string& name : *listed.value) add(*names, name);
        names->listed = true;
        auto it = names->by_dos_name.find(std::string(dos_name));
        if (it != names->by_dos_name.end()) found = it->second;
        return found;
    }
    for (std::string& name : *listed.value) {
        auto dos = other_spelling_of(name);
        if (dos && *dos == dos_name) found.push_back(std::move(name));
    }
    return found;
}

void NameIndex::gone(KeptDirectory& dir, const std::string& host_name) {
    if (dir.index_id != id_ || dir.watch < 0) return;
    auto it = by_watch_.find(dir.watch);
    if (it == by_watch_.end() || it->second.device != dir.device || it->second.inode != dir.inode) return;
    auto dos = other_spelling_of(host_name);
    if (!dos) return;
    auto entry = it->second.by_dos_name.find(*dos);
    if (entry == it->second.by_dos_name.end()) return;
    std::vector<std::string>& spellings = entry->second;
    spellings.erase(std::remove(spellings.begin(), spellings.end(), host_name), spellings.end());
    if (spellings.empty()) it->second.by_dos_name.erase(entry);
}

}  // namespace win16::kernel
