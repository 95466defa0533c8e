// The C runtime's MS-DOS services: searches, attributes, times, drives and
// directories. Paths here are in the OEM character set already.
#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/dos_files.h"
#include "kernel/dos_names.h"
#include "kernel/session_impl.h"
#include "win16/dosrt.h"
#include "win16/kernel.h"

using namespace win16::kernel;

namespace {

UINT fail(uint16_t error) {
    task().doserrno = int16_t(error);
    return error;
}

INT16 fail_minus_one(uint16_t error) {
    task().doserrno = int16_t(error);
    return -1;
}

// ---- find first / find next ----------------------------------------------

// Layout of find_t.reserved: a mark, the search context, the rank and the
// directory-entry form of the last name returned.
constexpr char kSearchMark = 'S';
struct SearchCursor {
    uint16_t context = 0;
    uint8_t rank = 0;  // 0 ".", 1 "..", 2 an ordinary name
    std::string last_fcb;
};

void store_cursor(find_t* f, const SearchCursor& c) {
    std::memset(f->reserved, 0, sizeof f->reserved);
    f->reserved[0] = kSearchMark;
    f->reserved[1] = char(c.context & 0xFF);
    f->reserved[2] = char(c.context >> 8);
    f->reserved[3] = char(c.rank);
    std::memcpy(f->reserved + 4, c.last_fcb.data(), std::min<size_t>(11, c.last_fcb.size()));
}

bool load_cursor(const find_t* f, SearchCursor& c) {
    if (f->reserved[0] != kSearchMark) return false;
    c.context = uint16_t(uint8_t(f->reserved[1]) | (uint8_t(f->reserved[2]) << 8));
    c.rank = uint8_t(f->reserved[3]);
    c.last_fcb.assign(f->reserved + 4, 11);
    return true;
}

struct Candidate {
    uint8_t rank;
    std::string fcb;
    std::string name;
    win16::host::FileInfo info;
};

bool attributes_admit(uint8_t entry, uint8_t wanted) {
    // Read-only and archive files are always found; hidden, system and
    // directory entries only when the search asks for them.
    return (entry & (_A_HIDDEN | _A_SYSTEM | _A_SUBDIR) & ~wanted) == 0;
}

UINT search_from(find_t* f, const SearchContext& ctx, uint16_t context_id, const SearchCursor* after) {
    DosPath dir_path{ctx.drive, ctx.directory};
    DirHandle dir;
    LocateResult r = locate_directory(dir_path, dir);
    if (!r.located) return fail(r.error == ERROR_NOT_READY ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND);

    std::vector<Candidate> candidates;
    bool in_subdirectory = !ctx.directory.empty();
    if (in_subdirectory && (ctx.attributes & _A_SUBDIR)) {
        auto self = win16::host::stat_fd(dir.get());
        if (self.ok()) {
            candidates.push_back({0, fcb_form("."), ".", *self.value});
            candidates.push_back({1, fcb_form(".."), "..", *self.value});
        }
    }
    auto entries = win16::host::list_directory(dir.get());
    if (entries.ok()) {
        for (auto& e : *entries.value) {
            auto dos = dos_name_of_host(e.name);
            if (!dos) continue;
            candidates.push_back({2, fcb_form(*dos), *dos, e.info});
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.name < b.name;
    });
    for (const auto& c : candidates) {
        if (after && (c.rank < after->rank || (c.rank == after->rank && c.fcb <= after->last_fcb))) continue;
        if (!fcb_matches(ctx.pattern_fcb, c.fcb)) continue;
        uint8_t attributes = attributes_of(c.info);
        if (!attributes_admit(attributes, ctx.attributes)) continue;
        DosDateTime stamp = dos_time_of_utc(c.info.mtime);
        f->attrib = char(attributes);
        f->wr_date = stamp.date;
        f->wr_time = stamp.time;
        f->size = c.info.is_dir ? 0 : int32_t(c.info.size);
        std::strncpy(f->name, c.name.c_str(), sizeof f->name - 1);
        f->name[sizeof f->name - 1] = 0;
        store_cursor(f, {context_id, c.rank, c.fcb});
        return 0;
    }
    return fail(ERROR_NO_MORE_FILES);
}

// ---- paths -------------------------------------------------------------

ParsedPath parse(LPCSTR text, PathUse use) { return parse_dos_path(text ? text : "", task(), use); }

uint16_t file_info(const DosPath& path, win16::host::FileInfo& info) {
    LocateResult r = locate(path);
    if (!r.located) return r.error;
    if (!r.located->info) return ERROR_FILE_NOT_FOUND;
    info = *r.located->info;
    return 0;
}

bool is_program_name(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    return ext == ".EXE" || ext == ".COM" || ext == ".BAT";
}

void fill_stat(struct _stat* st, const DosPath& path, const win16::host::FileInfo& info) {
    std::memset(st, 0, sizeof *st);
    st->st_dev = st->st_rdev = uint16_t(path.drive - 'A');
    st->st_mode = uint16_t((info.is_dir ? _S_IFDIR | _S_IEXEC : _S_IFREG) | _S_IREAD);
    if (info.writable) st->st_mode |= _S_IWRITE;
    if (!path.parts.empty() && is_program_name(path.parts.back())) st->st_mode |= _S_IEXEC;
    st->st_nlink = 1;
    st->st_size = info.is_dir ? 0 : int32_t(info.size);
    // The runtime's times pass through DOS: two-second steps.
    st->st_atime = st->st_mtime = st->st_ctime = int32_t(info.mtime - (to_local(info.mtime) & 1));
}

int drive_letter_of_number(int number) {  // 0 = current, 1 = A
    return number == 0 ? task().current_drive : 'A' + number - 1;
}

}  // namespace

extern "C" {

UINT _dos_findfirst(LPCSTR path, UINT attrib, struct find_t* fileinfo) {
    std::memset(fileinfo, 0, sizeof *fileinfo);
    ParsedPath parsed = parse(path, PathUse::pattern);
    if (!parsed.path) return fail(parsed.error == ERROR_FILE_NOT_FOUND ? ERROR_NO_MORE_FILES : parsed.error);
    DosPath p = *parsed.path;
    if (p.parts.empty()) return fail(ERROR_NO_MORE_FILES);
    Drive* d = drive(p.drive);
    if (!d->ready()) return fail(ERROR_NOT_READY);
    if (attrib == _A_VOLID) {
        // The volume label, the only entry such a search finds.
        std::string label = d->label();
        if (label.empty()) return fail(ERROR_NO_MORE_FILES);
        fileinfo->attrib = _A_VOLID;
        std::strncpy(fileinfo->name, label.c_str(), sizeof fileinfo->name - 1);
        return 0;
    }
    SearchContext ctx;
    ctx.drive = p.drive;
    ctx.pattern_fcb = fcb_form(p.parts.back());
    p.parts.pop_back();
    // A directory of a disk image that could not be read lists nothing:
    // its disk is damaged.
    if (d->image() && d->damaged(below_root(p))) return fail(ERROR_READ_FAULT);
    ctx.directory = p.parts;
    ctx.attributes = uint8_t(attrib);
    uint16_t id = session().searches.intern(ctx);
    return search_from(fileinfo, ctx, id, nullptr);
}

UINT _dos_findnext(struct find_t* fileinfo) {
    SearchCursor cursor;
    if (!load_cursor(fileinfo, cursor)) return fail(ERROR_NO_MORE_FILES);
    const SearchContext* ctx = session().searches.get(cursor.context);
    if (!ctx) return fail(ERROR_NO_MORE_FILES);
    SearchContext copy = *ctx;
    return search_from(fileinfo, copy, cursor.context, &cursor);
}

UINT _dos_getfileattr(LPCSTR path, UINT* attrib) {
    ParsedPath parsed = parse(path, PathUse::file);
    if (!parsed.path) return fail(parsed.error);
    uint8_t a = 0;
    if (uint16_t err = dos_attributes(*parsed.path, a)) return fail(err);
    *attrib = a;
    return 0;
}

UINT _dos_setfileattr(LPCSTR path, UINT attrib) {
    ParsedPath parsed = parse(path, PathUse::file);
    if (!parsed.path) return fail(parsed.error);
    if (uint16_t err = dos_set_attributes(*parsed.path, uint8_t(attrib))) return fail(err);
    return 0;
}

UINT _dos_getftime(INT16 handle, UINT* date, UINT* time) {
    DosDateTime stamp;
    if (uint16_t err = dos_handle_time(handle, stamp)) return fail(err);
    *date = stamp.date;
    *time = stamp.time;
    return 0;
}

UINT _dos_setftime(INT16 handle, UINT date, UINT time) {
    if (uint16_t err = dos_set_handle_time(handle, DosDateTime{date, time})) return fail(err);
    return 0;
}

UINT _dos_getdiskfree(UINT drive_number, struct diskfree_t* space) {
    Drive* d = drive(char(drive_letter_of_number(int(drive_number))));
    if (!d) return fail(ERROR_INVALID_DRIVE);
    if (!d->ready()) return fail(ERROR_NOT_READY);
    space->total_clusters = uint16_t(d->total_clusters());
    space->avail_clusters = uint16_t(d->free_clusters());
    space->sectors_per_cluster = uint16_t(d->sectors_per_cluster());
    space->bytes_per_sector = uint16_t(Drive::kBytesPerSector);
    return 0;
}

void _dos_getdrive(UINT* drive_number) { *drive_number = UINT(task().current_drive - 'A' + 1); }

void _dos_setdrive(UINT drive_number, UINT* numdrives) {
    if (drive_number >= 1 && drive_number <= 26 && drive(char('A' + drive_number - 1)))
        task().current_drive = char('A' + drive_number - 1);
    if (numdrives) *numdrives = 26;  // LASTDRIVE=Z
}

INT16 _getdrive(void) { return INT16(task().current_drive - 'A' + 1); }

INT16 _chdrive(INT16 drive_number) {
    if (drive_number < 1 || drive_number > 26 || !drive(char('A' + drive_number - 1)))
        return fail_minus_one(ERROR_INVALID_DRIVE);
    // Selecting a drive does not touch its disk: an empty floppy drive can be
    // made current; what fails is the first access to it.
    task().current_drive = char('A' + drive_number - 1);
    return 0;
}

char* _getdcwd(INT16 drive_number, char* buffer, INT16 maxlen) {
    Drive* d = drive(char(drive_letter_of_number(drive_number)));
    if (!d || !buffer || maxlen <= 0) {
        task().doserrno = ERROR_INVALID_DRIVE;
        return nullptr;
    }
    DosPath path{d->letter(), current_directory(task(), *d)};
    std::string text = path.text();
    if (text.size() + 1 > size_t(maxlen)) return nullptr;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

char* _getcwd(char* buffer, INT16 maxlen) { return _getdcwd(0, buffer, maxlen); }

INT16 _chdir(LPCSTR dirname) {
    ParsedPath parsed = parse(dirname, PathUse::directory);
    if (!parsed.path) return fail_minus_one(parsed.error);
    DirHandle dir;
    LocateResult r = locate_directory(*parsed.path, dir);
    if (!r.located) return fail_minus_one(r.error == ERROR_NOT_READY ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND);
    TaskContext& ctx = task();
    Drive* d = drive(parsed.path->drive);
    size_t index = size_t(d->letter() - 'A');
    ctx.cwd[index] = parsed.path->parts;
    ctx.cwd_generation[index] = d->generation();
    return 0;
}

INT16 _mkdir(LPCSTR dirname) {
    ParsedPath parsed = parse(dirname, PathUse::directory);
    if (!parsed.path) return fail_minus_one(parsed.error);
    uint16_t err = dos_make_directory(*parsed.path);
    return err ? fail_minus_one(err) : 0;
}

INT16 _rmdir(LPCSTR dirname) {
    ParsedPath parsed = parse(dirname, PathUse::directory);
    if (!parsed.path) return fail_minus_one(parsed.error);
    uint16_t err = dos_remove_directory(*parsed.path);
    return err ? fail_minus_one(err) : 0;
}

INT16 _unlink(LPCSTR filename) {
    ParsedPath parsed = parse(filename, PathUse::file);
    if (!parsed.path) return fail_minus_one(parsed.error);
    uint16_t err = dos_delete(*parsed.path);
    return err ? fail_minus_one(err) : 0;
}

INT16 _rename(LPCSTR oldname, LPCSTR newname) {
    ParsedPath from = parse(oldname, PathUse::file);
    ParsedPath to = parse(newname, PathUse::file);
    if (!from.path) return fail_minus_one(from.error);
    if (!to.path) return fail_minus_one(to.error);
    uint16_t err = dos_rename(*from.path, *to.path);
    return err ? fail_minus_one(err) : 0;
}

INT16 _access(LPCSTR path, INT16 mode) {
    ParsedPath parsed = parse(path, PathUse::directory);
    if (!parsed.path) return fail_minus_one(parsed.error);
    win16::host::FileInfo info;
    if (parsed.path->is_root()) {
        DirHandle dir;
        LocateResult r = locate_directory(*parsed.path, dir);
        if (!r.located) return fail_minus_one(r.error);
        return 0;
    }
    if (uint16_t err = file_info(*parsed.path, info)) return fail_minus_one(err);
    if ((mode & 2) && !info.is_dir && drive(parsed.path->drive)->read_only())
        return fail_minus_one(drive(parsed.path->drive)->write_refusal());
    if ((mode & 2) && !info.is_dir && !info.writable) return fail_minus_one(ERROR_ACCESS_DENIED);
    return 0;
}

INT16 _stat(LPCSTR path, struct _stat* buffer) {
    ParsedPath parsed = parse(path, PathUse::directory);
    if (!parsed.path) return fail_minus_one(parsed.error);
    win16::host::FileInfo info;
    if (parsed.path->is_root()) {
        DirHandle dir;
        LocateResult r = locate_directory(*parsed.path, dir);
        if (!r.located) return fail_minus_one(r.error);
        auto root = win16::host::stat_fd(dir.get());
        if (!root.ok()) return fail_minus_one(ERROR_PATH_NOT_FOUND);
        info = *root.value;
    } else if (uint16_t err = file_info(*parsed.path, info)) {
        return fail_minus_one(err);
    }
    fill_stat(buffer, *parsed.path, info);
    return 0;
}

INT16 _fstat(INT16 handle, struct _stat* buffer) {
    OpenFileEntry* entry = session().files.get(handle);
    if (!entry) return fail_minus_one(ERROR_INVALID_HANDLE);
    auto info = win16::host::stat_fd(entry->fd.get());
    if (!info.ok()) return fail_minus_one(ERROR_INVALID_HANDLE);
    ParsedPath parsed = parse_dos_path(entry->path, task(), PathUse::file);
    fill_stat(buffer, parsed.path ? *parsed.path : DosPath{entry->drive, {}}, *info.value);
    return 0;
}

char* _fullpath(char* buffer, LPCSTR path, size_t maxlen) {
    if (!buffer || !path) return nullptr;
    std::string text = path;
    char letter = task().current_drive;
    if (text.size() >= 2 && text[1] == ':') {
        letter = char(dos_upper((unsigned char)text[0]));
        text.erase(0, 2);
    }
    Drive* d = drive(letter);
    if (!d) return nullptr;
    // The runtime keeps the caller's spelling of the names; only "." and ".."
    // are resolved against the drive's current directory.
    std::vector<std::string> parts;
    if (text.empty() || (text[0] != '\\' && text[0] != '/')) parts = current_directory(task(), *d);
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\\' && text[i] != '/') continue;
        std::string piece = text.substr(start, i - start);
        start = i + 1;
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(piece);
    }
    std::string out{letter, ':'};
    for (const auto& p : parts) out += "\\" + p;
    if (parts.empty()) out += "\\";
    if (out.size() + 1 > maxlen) return nullptr;
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return buffer;
}

INT16 intdos(const union REGS* in, union REGS* out) {
    *out = *in;
    out->x.cflag = 0;
    auto refuse = [out](uint16_t error) {
        out->x.cflag = 1;
        out->x.ax = error;
        return INT16(error);
    };
    uint8_t function = in->h.ah;
    if (function == 0x44 && in->h.al == 0x0A) {
        // Is the handle on a remote drive? Bit 15 of DX says so.
        OpenFileEntry* entry = session().files.get(INT16(in->x.bx));
        if (!entry) return refuse(ERROR_INVALID_HANDLE);
        Drive* d = drive(entry->drive);
        out->x.dx = uint16_t((d && d->remote()) ? 0x8000 : 0);
        return INT16(out->x.ax);
    }
    if (function == 0x44 && (in->h.al == 0x09 || in->h.al == 0x08)) {
        Drive* d = drive(char(drive_letter_of_number(in->h.bl)));
        if (!d) return refuse(ERROR_INVALID_DRIVE);
        if (in->h.al == 0x09) {
            out->x.dx = uint16_t(d->remote() ? 0x1000 : 0);  // bit 12: remote
        } else {
            if (d->remote()) return refuse(ERROR_INVALID_FUNCTION);
            out->x.ax = d->removable() ? 0 : 1;
        }
        return INT16(out->x.ax);
    }
    if (function == 0x19) {
        out->h.al = uint8_t(task().current_drive - 'A');
        return INT16(out->x.ax);
    }
    if (function == 0x0E) {
        _chdrive(INT16(in->h.dl + 1));
        out->h.al = 26;
        return INT16(out->x.ax);
    }
    if (function == 0x30) {
        out->x.ax = 0x0005;  // MS-DOS 5.0
        return INT16(out->x.ax);
    }
    if (function == 0x36) {
        diskfree_t space;
        if (_dos_getdiskfree(in->h.dl, &space) != 0) {
            out->x.ax = 0xFFFF;
            return INT16(out->x.ax);
        }
        out->x.ax = space.sectors_per_cluster;
        out->x.bx = space.avail_clusters;
        out->x.cx = space.bytes_per_sector;
        out->x.dx = space.total_clusters;
        return INT16(out->x.ax);
    }
    return refuse(ERROR_INVALID_FUNCTION);
}

int32_t _time(int32_t* timer) {
    int32_t now = int32_t(session().machine.impl().now());
    if (timer) *timer = now;
    return now;
}

struct tm16* _localtime(const int32_t* timer) {
    thread_local struct tm16 result;
    if (!timer) return nullptr;
    BrokenDownTime t = break_down(to_local(*timer));
    result.tm_sec = int16_t(t.second);
    result.tm_min = int16_t(t.minute);
    result.tm_hour = int16_t(t.hour);
    result.tm_mday = int16_t(t.day);
    result.tm_mon = int16_t(t.month - 1);
    result.tm_year = int16_t(t.year - 1900);
    result.tm_wday = int16_t(t.weekday);
    result.tm_yday = int16_t(t.yearday);
    result.tm_isdst = 0;
    return &result;
}

char* _ctime(const int32_t* timer) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    thread_local char text[64];  // 26 for any date DOS can hold
    struct tm16* t = _localtime(timer);
    if (!t) return nullptr;
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %02d:%02d:%02d %d\n", days[t->tm_wday], months[t->tm_mon],
                  t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec, t->tm_year + 1900);
    return text;
}

}  // extern "C"
