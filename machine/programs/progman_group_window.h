// A group's window inside Program Manager: an MDI document window showing
// each item of the group as its icon, from the group file, with its title
// under it. A press selects an item, the arrow keys move the selection, a
// double-click or Enter starts the item's program; minimized, the window is
// the group's icon with the group's name under it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "machine/programs/progman_groups.h"
#include "machine/programs/progman_icons.h"

namespace machine::progman {

constexpr const char* kGroupClass = "PMGroup";

// Starts a command line as Program Manager starts an item's: through
// WinExec, in the working directory when one is given, minimized when asked
// for. A program that does not start is told in a message box over `owner`.
bool start_program(HWND owner, const std::string& command, const std::string& working_dir, bool minimized);

class GroupWindow {
public:
    GroupWindow(HWND hwnd, const GroupStore& store, int number);
    ~GroupWindow();
    GroupWindow(const GroupWindow&) = delete;
    GroupWindow& operator=(const GroupWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    int number() const { return number_; }
    // The group's items changed: their icons are made again and shown.
    void refresh();
    std::optional<size_t> selected() const { return selected_; }
    // File > Open and Enter: the selected item's program starts.
    void open_selected();

    // The window's messages; the rest go to DefMDIChildProc.
    LRESULT on_message(UINT msg, WPARAM wparam, LPARAM lparam);

private:
    const Group* group() const;
    void paint();
    std::optional<size_t> item_at(POINT at) const;
    RECT item_area(size_t item) const;  // its icon and its title's box
    void select(std::optional<size_t> item);
    void move_selection(WPARAM key);
    void redraw_selection();

    HWND hwnd_;
    const GroupStore& store_;
    int number_;
    HFONT font_;
    std::vector<Icon> icons_;
    std::optional<size_t> selected_;
};

}  // namespace machine::progman
