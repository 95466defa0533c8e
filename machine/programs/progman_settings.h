// Program Manager's settings in PROGMAN.INI [Settings]: where its window is
// (Window=left top right bottom show), its options (AutoArrange=,
// MinOnRun=, SaveSettings=, 1 or 0) and the order of its group windows
// (Order=, the numbers of the [Groups] lines, the bottom window first).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace machine::progman {

struct Settings {
    RECT window{60, 28, 565, 388};
    int16_t show = SW_SHOWNORMAL;  // normal, minimized or maximized
    bool auto_arrange = true;
    bool minimize_on_use = false;
    bool save_settings = true;
    std::vector<int> order;
};

Settings read_settings();
// Writes one option (AutoArrange, MinOnRun, SaveSettings) as it is now.
void write_option(const char* key, bool on);
// The window's place and the groups' order, as Save Settings on Exit keeps them.
void write_window_and_order(const RECT& window, int16_t show, const std::vector<int>& order);

}  // namespace machine::progman
