#include "dos_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace mkdist {
namespace {

constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
constexpr std::array<std::string_view, 6> kBaseDirectories = {"WINDOWSDIR", "WINDOWSSYSDIR", ".",
                                                               "PFB_DIR",    "PFM_DIR",       "TEMP_DIR"};
constexpr std::array<std::string_view, 4> kInstallerDirectories = {"WINDOWSDIR", "WINDOWSSYSDIR", ".",
                                                                   "TEMP_DIR"};
constexpr std::array<std::string_view, 13> kDevices = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3",
                                                       "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$", "CONFIG$"};

bool is_name_char(char c, bool wildcards) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (wildcards && (c == '*' || c == '?')) return true;
    return kPunctuation.find(c) != std::string_view::npos;
}

bool is_name(std::string_view name, bool wildcards) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    const auto ok = [&](char c) { return is_name_char(c, wildcards); };
    if (!std::all_of(base.begin(), base.end(), ok) || !std::all_of(ext.begin(), ext.end(), ok)) return false;
    return std::find(kDevices.begin(), kDevices.end(), base) == kDevices.end();
}

}  // namespace

bool is_dos_name(std::string_view name) { return is_name(name, false); }
bool is_dos_pattern(std::string_view pattern) { return is_name(pattern, true); }

std::string compressed_name(std::string_view name) {
    std::string disk_name(name);
    if (!disk_name.empty()) disk_name.back() = '_';
    return disk_name;
}

bool is_directory_field(std::string_view field) {
    if (std::find(kBaseDirectories.begin(), kBaseDirectories.end(), field) != kBaseDirectories.end()) return true;
    if (!field.starts_with(".\\")) return false;
    std::string_view rest = field.substr(2);
    for (;;) {
        const std::size_t slash = rest.find('\\');
        if (!is_dos_name(rest.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        rest = rest.substr(slash + 1);
    }
}

bool is_installer_directory(std::string_view field) {
    return std::find(kInstallerDirectories.begin(), kInstallerDirectories.end(), field) !=
           kInstallerDirectories.end();
}

bool is_root_path(std::string_view path) {
    if (!path.starts_with("\\") || path.size() == 1) return false;
    std::string_view rest = path.substr(1);
    for (;;) {
        const std::size_t slash = rest.find('\\');
        if (!is_dos_name(rest.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        rest = rest.substr(slash + 1);
    }
}

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace mkdist
