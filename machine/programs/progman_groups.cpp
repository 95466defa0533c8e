#include "machine/programs/progman_groups.h"

#include <windows.h>
#include <win16/dosrt.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace machine::progman {
namespace {

constexpr const char* kIniFile = "PROGMAN.INI";
constexpr const char* kGroupsSection = "Groups";
constexpr size_t kMaxGroups = 40;
constexpr size_t kPathSize = 260;

class DosFile {
public:
    explicit DosFile(HFILE handle) : handle_(handle) {}
    ~DosFile() {
        if (handle_ != HFILE_ERROR) _lclose(handle_);
    }
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    HFILE get() const { return handle_; }
    bool ok() const { return handle_ != HFILE_ERROR; }

private:
    HFILE handle_;
};

bool same_name(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) == 0; }

std::string windows_directory() {
    char dir[kPathSize];
    GetWindowsDirectory(dir, sizeof dir);
    std::string s = dir;
    if (s.empty() || s.back() != '\\') s += '\\';
    return s;
}

std::string group_key(int number) { return "Group" + std::to_string(number); }

bool file_exists(const std::string& path) {
    OFSTRUCT of;
    return OpenFile(path.c_str(), &of, OF_EXIST) != HFILE_ERROR;
}

}  // namespace

bool is_group_key(const std::string& key) {
    if (key.size() < 6 || !same_name(key.substr(0, 5), "Group")) return false;
    return std::all_of(key.begin() + 5, key.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::atoi(key.c_str() + 5) > 0;
}

win16::Result<std::vector<uint8_t>> read_dos_file(const std::string& path) {
    OFSTRUCT of;
    DosFile file(OpenFile(path.c_str(), &of, OF_READ));
    if (!file.ok()) return win16::make_error(path + " cannot be opened");
    std::vector<uint8_t> bytes;
    char block[4096];
    for (;;) {
        UINT n = _lread(file.get(), block, sizeof block);
        if (n == UINT(HFILE_ERROR)) return win16::make_error(path + " cannot be read");
        if (n == 0) break;
        bytes.insert(bytes.end(), block, block + n);
    }
    return bytes;
}

namespace {

// The names a group file's new text and its old one take while it is
// replaced: the file's name with its last character made "~" or "$".
std::string beside(const std::string& path, char mark) {
    std::string name = path;
    size_t dot = name.find_last_of(".\\");
    if (dot == std::string::npos || name[dot] != '.')
        name += ".";
    else if (name.size() - dot > 3)
        name.pop_back();
    return name + mark;
}

void delete_file(const std::string& path) {
    OFSTRUCT of;
    OpenFile(path.c_str(), &of, OF_DELETE);
}

win16::Result<void> write_whole(const std::string& path, const std::vector<uint8_t>& bytes) {
    OFSTRUCT of;
    DosFile file(OpenFile(path.c_str(), &of, OF_CREATE | OF_WRITE));
    if (!file.ok()) return win16::make_error(path + " cannot be created");
    UINT n = _lwrite(file.get(), reinterpret_cast<const char*>(bytes.data()), UINT(bytes.size()));
    if (n != bytes.size()) return win16::make_error(path + " cannot be written (disk full?)");
    return {};
}

}  // namespace

// The new text goes to a file of its own first, so that a full disk or a
// crash never leaves half a group: the old file steps aside, the new one
// takes its name, and only then is the old one deleted. Program Manager
// picks up the pieces of a replacement cut short when it next starts.
win16::Result<void> write_dos_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string fresh = beside(path, '~'), old = beside(path, '$');
    delete_file(fresh);
    if (auto written = write_whole(fresh, bytes); !written) {
        delete_file(fresh);
        return written;
    }
    bool had = file_exists(path);
    if (had) {
        delete_file(old);
        if (_rename(path.c_str(), old.c_str()) != 0) {
            delete_file(fresh);
            return win16::make_error(path + " cannot be replaced");
        }
    }
    if (_rename(fresh.c_str(), path.c_str()) != 0) {
        if (had) _rename(old.c_str(), path.c_str());
        delete_file(fresh);
        return win16::make_error(path + " cannot be replaced");
    }
    if (had) delete_file(old);
    return {};
}

namespace {

// A group file whose replacement was cut short by a crash: its new text
// (complete, since it was written before the old file stepped aside) or its
// old one takes the file's name again. Once the file is there, what is left
// beside it is spent: a new text that never took the name (the command that
// wrote it was not carried out) or the old text it replaced.
void recover_group_file(const std::string& path) {
    const std::string fresh = beside(path, '~'), old = beside(path, '$');
    if (!file_exists(path)) {
        for (const std::string& piece : {fresh, old}) {
            auto bytes = read_dos_file(piece);
            if (bytes && read_group_file(*bytes) && _rename(piece.c_str(), path.c_str()) == 0) break;
        }
    }
    if (!file_exists(path)) return;
    for (const std::string& piece : {fresh, old})
        if (file_exists(piece)) delete_file(piece);
}

// The number of the line of [Groups] that lists `path`, if one does.
std::optional<int> listed_number(const std::string& path) {
    char keys[2048];
    GetPrivateProfileString(kGroupsSection, nullptr, "", keys, sizeof keys, kIniFile);
    for (const char* key = keys; *key; key += lstrlen(key) + 1) {
        if (!is_group_key(key)) continue;
        char listed[kPathSize];
        GetPrivateProfileString(kGroupsSection, key, "", listed, sizeof listed, kIniFile);
        if (same_name(listed, path)) return std::atoi(key + 5);
    }
    return std::nullopt;
}

}  // namespace

void GroupStore::load() {
    groups_.clear();
    active_.reset();
    char keys[2048];
    GetPrivateProfileString(kGroupsSection, nullptr, "", keys, sizeof keys, kIniFile);
    for (const char* key = keys; *key; key += lstrlen(key) + 1) {
        if (!is_group_key(key)) continue;
        int number = std::atoi(key + 5);
        char path[kPathSize];
        GetPrivateProfileString(kGroupsSection, key, "", path, sizeof path, kIniFile);
        // Listed twice (by an older Program Manager), a file is still one group.
        if (std::any_of(groups_.begin(), groups_.end(), [&](const Group& g) { return same_name(g.path, path); }))
            continue;
        recover_group_file(path);
        auto bytes = read_dos_file(path);
        if (!bytes) continue;
        auto data = read_group_file(*bytes);
        if (!data) continue;
        groups_.push_back(Group{number, path, std::move(*data)});
    }
}

std::optional<size_t> GroupStore::find(const std::string& name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (same_name(groups_[i].data.name, name)) return i;
    return std::nullopt;
}

// The group's name cut to an 8.3 name, with digits at its end when the file
// is taken.
std::string GroupStore::new_file_name(const std::string& name) const {
    std::string base;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) && base.size() < 8)
            base += char(std::toupper(static_cast<unsigned char>(c)));
    if (base.empty()) base = "GROUP";
    const std::string dir = windows_directory();
    auto taken = [&](const std::string& path) {
        return file_exists(path) ||
               std::any_of(groups_.begin(), groups_.end(), [&](const Group& g) { return same_name(g.path, path); });
    };
    std::string path = dir + base + ".GRP";
    for (int n = 1; taken(path) && n < 100; ++n) {
        std::string digits = std::to_string(n);
        path = dir + base.substr(0, 8 - digits.size()) + digits + ".GRP";
    }
    return path;
}

int GroupStore::free_number() const {
    // A listed group that could not be read keeps its number: its line stays.
    std::set<int> taken;
    for (const Group& g : groups_) taken.insert(g.number);
    char keys[2048];
    GetPrivateProfileString(kGroupsSection, nullptr, "", keys, sizeof keys, kIniFile);
    for (const char* key = keys; *key; key += lstrlen(key) + 1)
        if (is_group_key(key)) taken.insert(std::atoi(key + 5));
    int n = 1;
    while (taken.count(n)) ++n;
    return n;
}

win16::Result<void> GroupStore::save(const Group& group) const {
    auto bytes = write_group_file(group.data);
    if (!bytes) return bytes.error();
    return write_dos_file(group.path, *bytes);
}

win16::Result<void> GroupStore::create_group(const std::string& name, const std::string& file) {
    if (name.empty()) return win16::make_error("a group needs a name");
    if (auto existing = find(name)) {
        active_ = existing;
        return {};
    }
    if (groups_.size() >= kMaxGroups) return win16::make_error("there are too many groups");
    Group group;
    if (file.empty()) {
        group.path = new_file_name(name);
    } else {
        // A bare file name lies in the Windows directory; the full path is
        // the one the file system makes of it.
        std::string path = file.find_first_of("\\:") == std::string::npos ? windows_directory() + file : file;
        OFSTRUCT of;
        if (OpenFile(path.c_str(), &of, OF_PARSE) == HFILE_ERROR) return win16::make_error(file + " is no file name");
        char ansi[sizeof of.szPathName];
        OemToAnsi(of.szPathName, ansi);
        group.path = ansi;
    }
    for (const Group& other : groups_)
        if (same_name(other.path, group.path)) return win16::make_error(group.path + " holds the group " + other.data.name);
    group.data.name = name;
    const int offset = int(groups_.size() % 8) * 20;
    group.data.left = int16_t(10 + offset);
    group.data.top = int16_t(10 + offset);
    group.data.right = int16_t(group.data.left + 320);
    group.data.bottom = int16_t(group.data.top + 200);
    // Never minimized: its icon goes where there is room.
    group.data.min_x = group.data.min_y = -1;
    // Listed first: a machine switched off before the file is written lists
    // a group that is not there, which is passed over, rather than leaving
    // a file of a group that nobody lists, under the name a new one needs.
    // The group made again in that file takes the line that lists it, so
    // that the file is listed once however often its making was cut short.
    const std::optional<int> listed = listed_number(group.path);
    group.number = listed ? *listed : free_number();
    const std::string key = group_key(group.number);
    if (!listed && !WritePrivateProfileString(kGroupsSection, key.c_str(), group.path.c_str(), kIniFile))
        return win16::make_error(std::string(kIniFile) + " cannot be written: the group would not be listed");
    if (auto saved = save(group); !saved) {
        if (!listed) WritePrivateProfileString(kGroupsSection, key.c_str(), nullptr, kIniFile);
        return saved;
    }
    groups_.push_back(std::move(group));
    active_ = groups_.size() - 1;
    return {};
}

win16::Result<void> GroupStore::change(Group& group, const std::function<void(GroupFile&)>& edit) {
    const GroupFile before = group.data;
    edit(group.data);
    if (auto saved = save(group); !saved) {
        group.data = before;
        return saved;
    }
    return {};
}

Group* GroupStore::numbered(int number) {
    for (Group& g : groups_)
        if (g.number == number) return &g;
    return nullptr;
}

win16::Result<void> GroupStore::add_item(GroupItem item) {
    if (!active_) return win16::make_error("no group to add the item to");
    return change(groups_[*active_], [&](GroupFile& g) { g.items.push_back(std::move(item)); });
}

const Group* GroupStore::by_number(int number) const {
    for (const Group& g : groups_)
        if (g.number == number) return &g;
    return nullptr;
}

win16::Result<void> GroupStore::add_item_to(int number, GroupItem item) {
    Group* group = numbered(number);
    if (!group) return win16::make_error("there is no such group");
    return change(*group, [&](GroupFile& g) { g.items.push_back(std::move(item)); });
}

win16::Result<void> GroupStore::move_items(int number, const std::vector<POINT>& icons) {
    Group* group = numbered(number);
    if (!group) return win16::make_error("there is no such group");
    if (icons.size() != group->data.items.size()) return win16::make_error("not every item has a place");
    return change(*group, [&](GroupFile& g) {
        for (size_t i = 0; i < icons.size(); ++i) {
            g.items[i].x = icons[i].x;
            g.items[i].y = icons[i].y;
        }
    });
}

win16::Result<void> GroupStore::place_group(int number, const GroupFile& placement) {
    Group* group = numbered(number);
    if (!group) return win16::make_error("there is no such group");
    const GroupFile& now = group->data;
    if (now.show == placement.show && now.left == placement.left && now.top == placement.top &&
        now.right == placement.right && now.bottom == placement.bottom && now.min_x == placement.min_x &&
        now.min_y == placement.min_y)
        return {};  // as its file has it already
    return change(*group, [&](GroupFile& g) {
        g.show = placement.show;
        g.left = placement.left, g.top = placement.top, g.right = placement.right, g.bottom = placement.bottom;
        g.min_x = placement.min_x, g.min_y = placement.min_y;
    });
}

win16::Result<void> GroupStore::show_group(const std::string& name, uint16_t show) {
    auto i = find(name);
    if (!i) return win16::make_error("there is no group " + name);
    active_ = i;
    return change(groups_[*i], [&](GroupFile& g) { g.show = show; });
}

win16::Result<void> GroupStore::delete_group(const std::string& name) {
    auto i = find(name);
    if (!i) return win16::make_error("there is no group " + name);
    OFSTRUCT of;
    OpenFile(groups_[*i].path.c_str(), &of, OF_DELETE);
    WritePrivateProfileString(kGroupsSection, group_key(groups_[*i].number).c_str(), nullptr, kIniFile);
    groups_.erase(groups_.begin() + std::ptrdiff_t(*i));
    active_.reset();
    return {};
}

}  // namespace machine::progman
