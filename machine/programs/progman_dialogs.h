// Program Manager's dialogs: Run (File > Run), and New Program Object with
// the properties of the new group or item (File > New). Each returns what
// the user asked for, or nothing when it was cancelled.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace machine::progman {

struct RunRequest {
    std::string command;
    bool minimized = false;
};
std::optional<RunRequest> ask_run(HWND owner);

enum class NewObject { group, item };
// Program Item when the group windows have a group to take it, else
// Program Group, is chosen to begin with.
std::optional<NewObject> ask_new_object(HWND owner, bool item_first);

struct GroupProperties {
    std::string description;
    std::string file;  // "": named after the description
};
std::optional<GroupProperties> ask_group_properties(HWND owner);

struct ItemProperties {
    std::string description;
    std::string command;
    std::string working_dir;
    bool minimized = false;
};
std::optional<ItemProperties> ask_item_properties(HWND owner);

}  // namespace machine::progman
