#include "machine/machine_groups.h"

#include <windows.h>

#include "machine/programs/progman_groups.h"

namespace machine {

std::vector<ListedGroup> read_machine_groups(win16::Machine& machine) {
    win16::Session session(machine);
    win16::SessionBinding bind(session);
    return read_session_groups();
}

std::vector<ListedGroup> read_session_groups() {
    std::vector<ListedGroup> listed;
    char keys[2048];
    GetPrivateProfileString("Groups", nullptr, "", keys, sizeof keys, "PROGMAN.INI");
    for (const char* key = keys; *key; key += lstrlen(key) + 1) {
        if (!progman::is_group_key(key)) continue;
        char path[260];
        GetPrivateProfileString("Groups", key, "", path, sizeof path, "PROGMAN.INI");
        ListedGroup entry{key, path};
        auto bytes = progman::read_dos_file(path);
        if (bytes) entry.group = read_group_file(*bytes);
        else entry.group = bytes.error();
        listed.push_back(std::move(entry));
    }
    return listed;
}

}  // namespace machine
