// The profile functions, with the rules of Windows 3.1: section and key names
// match without regard to case, the first section and the first key of a
// name win, an empty value reads as the default, a missing section is added
// at the end of the file, and WIN.INI is cached until it is flushed.
#include <cstring>
#include <string>

#include "kernel/dos_files.h"
#include "kernel/dos_path.h"
#include "kernel/profile_cache.h"
#include "kernel/session_impl.h"
#include "win16/kernel.h"

using namespace win16::kernel;
using win16::text::LineKind;
using win16::text::ProfileLine;
using win16::text::ProfileText;

namespace {

std::string win_ini_name() { return session().machine.spec().windows_dir + "\\WIN.INI"; }

// A name without a path names a file of the Windows directory.
std::optional<DosPath> profile_path(LPCSTR file) {
    std::string name(file ? file : "");
    if (name.empty()) return std::nullopt;
    AnsiToOemBuff(name.data(), name.data(), UINT(name.size()));
    if (name.find_first_of("\\/:") == std::string::npos) name = session().machine.spec().windows_dir + "\\" + name;
    ParsedPath parsed = parse_dos_path(name, task(), PathUse::file);
    return parsed.path;
}

CachedProfile* open_profile(LPCSTR file) {
    auto path = profile_path(file);
    if (!path) return nullptr;
    // WIN.INI's own path, worked out once: every profile call asks.
    ProfileCache& cache = session().profiles;
    if (!cache.win_ini_key) {
        auto win_ini = profile_path(win_ini_name().c_str());
        cache.win_ini_key = win_ini ? win_ini->text() : std::string();
    }
    return &cached_profile(*path, *cache.win_ini_key == path->text());
}

size_t section_end(const ProfileText& text, size_t header) {
    size_t i = header + 1;
    while (i < text.lines.size() && text.lines[i].kind != LineKind::section) ++i;
    return i;
}

// Copies a string into the caller's buffer, cut to nSize - 1 characters.
INT16 copy_out(const std::string& value, LPSTR out, INT16 size) {
    size_t n = value.size() < size_t(size - 1) ? value.size() : size_t(size - 1);
    std::memcpy(out, value.data(), n);
    out[n] = 0;
    return INT16(n);
}

// A list of names, each with its terminator and one more at the end; cut to
// the buffer as Windows cuts it (the return is then nSize - 2).
INT16 copy_list(const std::vector<std::string>& names, LPSTR out, INT16 size) {
    if (size < 2) {
        if (size == 1) out[0] = 0;
        return 0;
    }
    size_t pos = 0, room = size_t(size) - 1;  // the last byte is the list's end
    for (const auto& name : names) {
        if (pos + name.size() + 1 > room) {
            // What fits of this name, then the two zero bytes that end the
            // buffer. The names before may have filled it up to its last
            // byte already: nothing of this one fits then.
            if (pos + 1 < room) std::memcpy(out + pos, name.data(), room - 1 - pos);
            out[size - 2] = 0;
            out[size - 1] = 0;
            return INT16(size - 2);
        }
        std::memcpy(out + pos, name.c_str(), name.size() + 1);
        pos += name.size() + 1;
    }
    out[pos] = 0;
    return INT16(pos);
}

std::string without_trailing_blanks(LPCSTR text) {
    std::string s(text ? text : "");
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

INT16 get_string(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, INT16 size, LPCSTR file) {
    if (!out || size <= 0) return 0;
    std::string fallback = without_trailing_blanks(def);
    CachedProfile* profile = open_profile(file);
    if (!profile || !profile->exists) {
        if (!section || !key) return copy_list({}, out, size);
        return copy_out(fallback, out, size);
    }
    const ProfileText& text = profile->text;
    if (!section) {
        std::vector<std::string> names;
        for (const auto& line : text.lines)
            if (line.kind == LineKind::section) names.push_back(line.name);
        return copy_list(names, out, size);
    }
    size_t header = profile->index.section(text, section);
    if (!key) {
        std::vector<std::string> names;
        if (header != std::string::npos)
            for (size_t i = header + 1; i < section_end(text, header); ++i)
                if (text.lines[i].kind == LineKind::key) names.push_back(text.lines[i].name);
        return copy_list(names, out, size);
    }
    size_t line = header == std::string::npos ? header : profile->index.key(text, header, key);
    if (line == std::string::npos || text.lines[line].value.empty()) return copy_out(fallback, out, size);
    return copy_out(text.lines[line].value, out, size);
}

ProfileLine new_line(const std::string& raw) {
    ProfileLine line = win16::text::parse_profile_line(raw);
    line.brk = "\r\n";
    return line;
}

// Gives a last line without a line break its break, before lines follow it.
void end_with_break(ProfileText& text, size_t index) {
    if (index < text.lines.size() && text.lines[index].brk.empty()) text.lines[index].brk = "\r\n";
}

// True when the text changed. A key given a new value keeps its line and its
// name; every other change moves lines, and the index is made again.
bool edit(CachedProfile& profile, LPCSTR section, LPCSTR key, LPCSTR value) {
    ProfileText& text = profile.text;
    size_t header = profile.index.section(text, section);
    if (header == std::string::npos) {
        if (!key || !value) return false;  // nothing to delete
        profile.index.invalidate();
        if (!text.lines.empty()) {
            end_with_break(text, text.lines.size() - 1);
            if (text.lines.back().kind != LineKind::blank) text.lines.push_back(new_line(""));
        }
        text.lines.push_back(new_line(std::string("[") + section + "]"));
        text.lines.push_back(new_line(std::string(key) + "=" + value));
        return true;
    }
    size_t end = section_end(text, header);
    if (!key) {
        profile.index.invalidate();
        text.lines.erase(text.lines.begin() + long(header), text.lines.begin() + long(end));
        return true;
    }
    size_t line = profile.index.key(text, header, key);
    if (!value) {
        if (line == std::string::npos) return false;
        profile.index.invalidate();
        text.lines.erase(text.lines.begin() + long(line));
        return true;
    }
    std::string raw = std::string(key) + "=" + value;
    if (line != std::string::npos) {
        std::string brk = text.lines[line].brk;
        text.lines[line] = new_line(raw);
        text.lines[line].brk = brk.empty() ? "" : brk;
        return true;
    }
    // A new key goes after the section's last key (or its header), before
    // the blank lines and comments that end the section.
    profile.index.invalidate();
    size_t after = header;
    for (size_t i = header + 1; i < end; ++i)
        if (text.lines[i].kind == LineKind::key || text.lines[i].kind == LineKind::other) after = i;
    end_with_break(text, after);
    text.lines.insert(text.lines.begin() + long(after + 1), new_line(raw));
    return true;
}

BOOL write_string(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    CachedProfile* profile = open_profile(file);
    if (!profile) return FALSE;
    if (!section) {
        // The three NULLs ask for the cached copy to be written.
        if (profile->dirty && !write_profile(*profile)) return FALSE;
        return TRUE;
    }
    std::string what = profile->path.text() + " [" + section + "] ";
    what += !key ? std::string("(section deleted)") : std::string(key) + (value ? "=" + std::string(value) : " (deleted)");
    // A file held in memory is written later; one that can never be written
    // (read-only, on a read-only drive) does not take the change now, rather
    // than fail without a word when it is written back.
    if (profile->held_in_memory) {
        if (uint16_t refusal = dos_replace_refusal(profile->path)) {
            notify(win16::EventKind::profile_write_failed, what + " (" + profile_write_reason(refusal) + ")");
            return FALSE;
        }
    }
    if (!edit(*profile, section, key, value)) return TRUE;
    profile->dirty = true;
    profile->unwritten.push_back(std::move(what));
    if (profile->held_in_memory) return TRUE;
    if (write_profile(*profile)) return TRUE;
    // What did not reach the disk is not in the file: the next read sees the file as it is.
    forget_profile(*profile);
    return FALSE;
}

UINT get_int(LPCSTR section, LPCSTR key, INT16 def, LPCSTR file) {
    char text[32];
    if (get_string(section, key, "", text, sizeof text, file) == 0) return UINT(def);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '-') return 0;  // Windows 3.1 reads no negative numbers
    if (*p < '0' || *p > '9') return 0;
    uint32_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) n = n * 10 + uint32_t(*p - '0');
    return UINT(n);
}

}  // namespace

extern "C" {

INT16 GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              INT16 nSize, LPCSTR lpFileName) {
    return get_string(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, lpFileName);
}

INT16 GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                       INT16 nSize) {
    return get_string(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, win_ini_name().c_str());
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    return write_string(lpAppName, lpKeyName, lpString, lpFileName);
}

BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
    return write_string(lpAppName, lpKeyName, lpString, win_ini_name().c_str());
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT16 nDefault, LPCSTR lpFileName) {
    return get_int(lpAppName, lpKeyName, nDefault, lpFileName);
}

UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT16 nDefault) {
    return get_int(lpAppName, lpKeyName, nDefault, win_ini_name().c_str());
}

}  // extern "C"
