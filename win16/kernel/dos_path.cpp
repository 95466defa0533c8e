#include "kernel/dos_path.h"

#include <cerrno>

#include "kernel/dos_names.h"
#include "kernel/session_impl.h"
#include "win16/kernel.h"

namespace win16::kernel {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

unsigned char ascii_upper(unsigned char c) { return c >= 'a' && c <= 'z' ? (unsigned char)(c - 32) : c; }

}  // namespace

std::string DosPath::text() const {
    std::string out{drive, ':'};
    if (parts.empty()) return out + "\\";
    for (const auto& p : parts) out += "\\" + p;
    return out;
}

std::string DosPath::directory_text() const {
    DosPath dir{drive, parts};
    if (!dir.parts.empty()) dir.parts.pop_back();
    return dir.text();
}

const std::vector<std::string>& current_directory(TaskContext& context, Drive& drive) {
    size_t index = size_t(drive.letter() - 'A');
    if (context.cwd_generation[index] != drive.generation()) {
        context.cwd[index].clear();
        context.cwd_generation[index] = drive.generation();
    }
    return context.cwd[index];
}

ParsedPath parse_dos_path(std::string_view text, TaskContext& context, PathUse use) {
    if (text.empty()) return {std::nullopt, ERROR_PATH_NOT_FOUND};
    DosPath path;
    path.drive = context.current_drive;
    if (text.size() >= 2 && text[1] == ':') {
        unsigned char letter = ascii_upper((unsigned char)text[0]);
        if (letter < 'A' || letter > 'Z') return {std::nullopt, ERROR_INVALID_DRIVE};
        path.drive = char(letter);
        text.remove_prefix(2);
    }
    Drive* d = drive(path.drive);
    if (!d) return {std::nullopt, ERROR_INVALID_DRIVE};
    if (!text.empty() && is_separator(text.front())) {
        text.remove_prefix(1);
        if (!text.empty() && is_separator(text.front())) return {std::nullopt, ERROR_PATH_NOT_FOUND};
    } else {
        path.parts = current_directory(context, *d);
    }

    std::vector<std::string_view> pieces;
    if (!text.empty()) {
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || is_separator(text[i])) {
                pieces.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        }
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        bool last = i + 1 == pieces.size();
        std::string_view piece = pieces[i];
        if (piece.empty()) {
            // Only a directory may be written with a trailing backslash.
            if (last && use == PathUse::directory) break;
            return {std::nullopt, ERROR_PATH_NOT_FOUND};
        }
        auto canonical = canonical_component(piece, last && use == PathUse::pattern);
        if (!canonical) {
            uint16_t error = last && use != PathUse::directory ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
            return {std::nullopt, error};
        }
        if (*canonical == ".") continue;
        if (*canonical == "..") {
            if (!path.parts.empty()) path.parts.pop_back();
            continue;
        }
        path.parts.push_back(std::move(*canonical));
    }
    if (path.text().size() > kMaxDosPath) return {std::nullopt, ERROR_PATH_NOT_FOUND};
    return {std::move(path), 0};
}

std::optional<FoundChild> find_child(const DirHandle& dir, std::string_view dos_name, ChildInfo wanted) {
    // Most host names are written as the DOS name itself (this platform makes
    // them so); only when that is not there do the other spellings count.
    // Where two host names differ only in case, the one written as the DOS
    // name wins, then the first in byte order.
    auto found = [&](const std::string& name) -> std::optional<FoundChild> {
        if (wanted == ChildInfo::none) {
            if (!host::child_is_reachable(dir.get(), name)) return std::nullopt;  // links and devices stay hidden
            return FoundChild{name, {}};
        }
        auto info = host::stat_child(dir.get(), name, wanted == ChildInfo::stat_and_dos_flags);
        if (!info.ok()) return std::nullopt;
        return FoundChild{name, *info.value};
    };
    const std::string direct = host_name_of_dos(dos_name);
    if (auto dos = dos_name_of_host(direct); dos && *dos == dos_name)
        if (auto child = found(direct)) return child;
    NameIndex& index = session().directories.names();
    for (const auto& name : index.other_spellings(*dir.kept(), dos_name)) {
        if (auto child = found(name)) return child;
        if (!host::child_name_taken(dir.get(), name)) index.gone(*dir.kept(), name);
    }
    return std::nullopt;
}

uint16_t dos_error_of_errno(int err, uint16_t fallback) {
    switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EEXIST: case ENOTEMPTY: case ELOOP: return ERROR_ACCESS_DENIED;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: return ERROR_HANDLE_DISK_FULL;
    case EROFS: return ERROR_WRITE_PROTECT;
    default: return fallback;
    }
}

static LocateResult walk(const DosPath& path, size_t depth, DirHandle& dir_out) {
    Drive* d = drive(path.drive);
    if (!d) return {std::nullopt, ERROR_INVALID_DRIVE};
    if (!d->ready()) return {std::nullopt, ERROR_NOT_READY};
    DirectoryCache& cache = session().directories;
    // A directory kept by its path still has that path unless the host
    // reported a directory gone from one that is watched.
    if (depth > 0 && cache.names().directories_went()) cache.forget_all();
    DirHandle dir = cache.root(*d);
    if (!dir.valid()) return {std::nullopt, ERROR_NOT_READY};
    std::string walked;  // "\\A\\B", the key of the directory reached
    for (size_t i = 0; i < depth; ++i) {
        walked += '\\';
        walked += path.parts[i];
        if (DirHandle kept = cache.find(*d, walked); kept.valid()) {
            dir = std::move(kept);
            continue;
        }
        // Watched before the name is looked up: a rename after the look-up
        // is then reported.
        const bool watched = cache.names().watching(*dir.kept());
        auto name = find_child(dir, path.parts[i], ChildInfo::none);
        if (!name) return {std::nullopt, ERROR_PATH_NOT_FOUND};
        auto child = host::open_child_directory(dir.get(), name->host_name);
        if (!child.ok()) return {std::nullopt, ERROR_PATH_NOT_FOUND};
        if (watched) {
            dir = cache.keep(*d, walked, std::move(*child.value));
        } else {
            dir = DirHandle(std::make_shared<KeptDirectory>(std::move(*child.value)));
            cache.names().leave_unwatched(*dir.kept());
        }
    }
    dir_out = std::move(dir);
    return {Located{}, 0};
}

LocateResult locate(const DosPath& path, bool with_dos_flags) {
    DirHandle dir;
    size_t depth = path.parts.empty() ? 0 : path.parts.size() - 1;
    LocateResult result = walk(path, depth, dir);
    if (!result.located) return result;
    Located& loc = *result.located;
    loc.drive = drive(path.drive);
    if (path.parts.empty()) {
        loc.is_root = true;
        auto info = host::stat_fd(dir.get());
        if (info.ok()) loc.info = info.value;
        loc.dir = std::move(dir);
        return result;
    }
    const std::string& last = path.parts.back();
    if (auto child = find_child(dir, last, with_dos_flags ? ChildInfo::stat_and_dos_flags : ChildInfo::stat)) {
        loc.host_name = std::move(child->host_name);
        loc.info = child->info;
    } else {
        loc.host_name = host_name_of_dos(last);
    }
    loc.dir = std::move(dir);
    return result;
}

LocateResult locate_directory(const DosPath& path, DirHandle& dir_out) {
    LocateResult result = walk(path, path.parts.size(), dir_out);
    if (result.located) result.located->drive = drive(path.drive);
    return result;
}

}  // namespace win16::kernel
