// Program Manager's groups as it keeps them: one group file each, listed in
// section [Groups] of PROGMAN.INI as Group1=C:\WINDOWS\MAIN.GRP, ...; every
// change is written to the group's file at once. Runs inside Program
// Manager's task, on the Win16 API.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "machine/group_file.h"
#include "win16/result.h"

namespace machine::progman {

struct Group {
    int number = 0;    // its key in [Groups]
    std::string path;  // its file (a DOS path)
    GroupFile data;
};

class GroupStore {
public:
    // The groups PROGMAN.INI lists; a file that cannot be read is left out.
    void load();

    // Makes the group of that name (in any case) the active one, creating
    // it, in `file` or in a file named after it in the Windows directory,
    // when there is none.
    win16::Result<void> create_group(const std::string& name, const std::string& file = "");
    win16::Result<void> add_item(GroupItem item);
    win16::Result<void> show_group(const std::string& name, uint16_t show);
    win16::Result<void> delete_group(const std::string& name);

    const std::vector<Group>& groups() const { return groups_; }
    const Group* active() const { return active_ ? &groups_[*active_] : nullptr; }
    // The group of a [Groups] line, by its number; null when there is none.
    const Group* by_number(int number) const;

    // What Program Manager's own windows change: an item added to a group
    // (File > New), the items moved (Arrange Icons), a group's window
    // placed (Save Settings on Exit). Each is written to the group's file.
    win16::Result<void> add_item_to(int number, GroupItem item);
    win16::Result<void> move_items(int number, const std::vector<POINT>& icons);
    win16::Result<void> place_group(int number, const GroupFile& placement);

private:
    std::optional<size_t> find(const std::string& name) const;
    std::string new_file_name(const std::string& name) const;
    int free_number() const;
    win16::Result<void> save(const Group& group) const;
    // Edits a group and writes its file; a group whose file cannot be
    // written stays as its file has it.
    win16::Result<void> change(Group& group, const std::function<void(GroupFile&)>& edit);
    Group* numbered(int number);

    std::vector<Group> groups_;
    std::optional<size_t> active_;
};

// "Group1", "group12", ...: the keys of [Groups] that name group files.
bool is_group_key(const std::string& key);

// Reads and writes whole files through the Win16 file functions.
win16::Result<std::vector<uint8_t>> read_dos_file(const std::string& path);
win16::Result<void> write_dos_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace machine::progman
