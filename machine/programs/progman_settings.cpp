/*
 * Reads Program Manager's saved state into a Settings value and writes it back through the private
 * profile functions. Values that are missing or do not parse fall back to defaults, so reading has
 * no failure to report. The window line and the group order are written as the space-separated
 * numbers that read_settings parses.
 */
#include "machine/programs/progman_settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace machine::progman {
namespace {

constexpr const char* kIni = "PROGMAN.INI";
constexpr const char* kSection = "Settings";

// A missing key gives the fallback; a nonzero number counts as on.
bool option(const char* key, bool fallback) {
    return GetPrivateProfileInt(kSection, key, fallback ? 1 : 0, kIni) != 0;
}

}  // namespace

Settings read_settings() {
    Settings s;
    char text[256];
    GetPrivateProfileString(kSection, "Window", "60 28 565 388 1", text, sizeof text, kIni);
    int l = 60, t = 28, r = 565, b = 388, show = SW_SHOWNORMAL;
    const int read = std::sscanf(text, "%d %d %d %d %d", &l, &t, &r, &b, &show);
    // The four edges stand or fall together: a partial or empty rectangle is replaced whole. With
    // exactly four numbers the place is kept and only the show state defaults.
    if (read < 4 || r <= l || b <= t) l = 60, t = 28, r = 565, b = 388;
    // Normal, minimized or maximized, as it was left; nothing that hides it.
    if (read < 5 || (show != SW_SHOWNORMAL && show != SW_SHOWMINIMIZED && show != SW_SHOWMAXIMIZED))
        show = SW_SHOWNORMAL;
    s.window = RECT{INT16(l), INT16(t), INT16(r), INT16(b)};
    s.show = int16_t(show);
    s.auto_arrange = option("AutoArrange", true);
    s.minimize_on_use = option("MinOnRun", false);
    s.save_settings = option("SaveSettings", true);
    GetPrivateProfileString(kSection, "Order", "", text, sizeof text, kIni);
    for (char* p = text; *p;) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        // No number was found, so the rest is dropped: "3 1 x 2" gives 3, 1. Without this the loop
        // would never advance.
        if (end == p) break;
        if (n > 0) s.order.push_back(int(n));
        p = end;
    }
    return s;
}

void write_option(const char* key, bool on) { WritePrivateProfileString(kSection, key, on ? "1" : "0", kIni); }

void write_window_and_order(const RECT& window, int16_t show, const std::vector<int>& order) {
    const std::string place = std::to_string(window.left) + " " + std::to_string(window.top) + " " +
                              std::to_string(window.right) + " " + std::to_string(window.bottom) + " " +
                              std::to_string(show);
    WritePrivateProfileString(kSection, "Window", place.c_str(), kIni);
    std::string numbers;
    // The leading space is harmless, as strtol skips it.
    for (int n : order) numbers += " " + std::to_string(n);
    WritePrivateProfileString(kSection, "Order", numbers.c_str(), kIni);
}

}  // namespace machine::progman
