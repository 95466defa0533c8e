// _splitpath and _makepath of the Microsoft C runtime. Both work on the
// text alone, without asking the file system, and accept '/' as well as
// '\' as the directory separator.
#include <win16/dosrt.h>

#include <algorithm>
#include <string_view>

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Stores a component in an output of the given size, terminator included;
// a component too long for it is cut, as the runtime cuts it.
void store_component(char* out, size_t size, std::string_view component) {
    if (out == nullptr) return;
    const size_t length = std::min(component.size(), size - 1);
    std::copy_n(component.data(), length, out);
    out[length] = '\0';
}

class PathBuilder {
public:
    explicit PathBuilder(char* buffer) : buffer_(buffer) {}

    void put(char c) {
        if (length_ < _MAX_PATH - 1) buffer_[length_++] = c;
    }
    void append(std::string_view text) {
        for (char c : text) put(c);
    }
    bool ends_with_separator() const { return length_ > 0 && is_separator(buffer_[length_ - 1]); }
    void terminate() { buffer_[length_] = '\0'; }

private:
    char* buffer_;
    size_t length_ = 0;
};

std::string_view or_empty(const char* s) { return s != nullptr ? std::string_view(s) : std::string_view(); }

}  // namespace

// "C:\WINDOWS\WIN.INI" splits into "C:", "\WINDOWS\", "WIN" and ".INI". The
// drive is a letter and a colon at the start; the directory runs to the last
// separator, included; the extension starts at the last dot after it.
extern "C" void _splitpath(LPCSTR path, char* drive, char* dir, char* fname, char* ext) {
    std::string_view rest = or_empty(path);

    std::string_view drive_part;
    if (rest.size() >= 2 && is_ascii_letter(rest[0]) && rest[1] == ':') {
        drive_part = rest.substr(0, 2);
        rest.remove_prefix(2);
    }

    const size_t last_separator = rest.find_last_of("\\/");
    const std::string_view dir_part =
        last_separator == std::string_view::npos ? std::string_view() : rest.substr(0, last_separator + 1);
    rest.remove_prefix(dir_part.size());

    const size_t last_dot = rest.rfind('.');
    const std::string_view fname_part = rest.substr(0, last_dot);
    const std::string_view ext_part = last_dot == std::string_view::npos ? std::string_view() : rest.substr(last_dot);

    store_component(drive, _MAX_DRIVE, drive_part);
    store_component(dir, _MAX_DIR, dir_part);
    store_component(fname, _MAX_FNAME, fname_part);
    store_component(ext, _MAX_EXT, ext_part);
}

// Joins the components, adding the colon after the drive letter, a backslash
// after a directory that lacks a closing separator and the dot before an
// extension that lacks one. Only the drive's first character is taken, so
// "C" and "C:" give the same result. The result is cut at _MAX_PATH bytes.
extern "C" void _makepath(char* path, LPCSTR drive, LPCSTR dir, LPCSTR fname, LPCSTR ext) {
    if (path == nullptr) return;
    PathBuilder out(path);

    if (drive != nullptr && *drive != '\0') {
        out.put(*drive);
        out.put(':');
    }
    if (dir != nullptr && *dir != '\0') {
        out.append(dir);
        if (!out.ends_with_separator()) out.put('\\');
    }
    out.append(or_empty(fname));
    if (ext != nullptr && *ext != '\0') {
        if (*ext != '.') out.put('.');
        out.append(ext);
    }
    out.terminate();
}
