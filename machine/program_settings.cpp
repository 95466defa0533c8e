#include "machine/program_settings.h"

#include <cstdlib>
#include <strings.h>

#include "text/printable.h"

namespace machine {
namespace {

struct KnownKey {
    const char* section_prefix;  // upper case
    const char* key;
    bool (*valid)(const std::string&);
    const char* meaning;
};

bool is_yes_no(const std::string& v) { return v == "yes" || v == "no"; }

bool is_number_up_to(const std::string& v, unsigned long limit) {
    if (v.empty() || v.size() > 9) return false;
    for (char c : v)
        if (c < '0' || c > '9') return false;
    return std::strtoul(v.c_str(), nullptr, 10) <= limit;
}

bool is_version(const std::string& v) { return parse_font_manager_version(v).has_value(); }
bool is_duration(const std::string& v) { return is_number_up_to(v, 3600); }
bool is_status(const std::string& v) { return is_number_up_to(v, 65535); }
bool is_report(const std::string& v) { return v == "after-window" || v == "before-window" || v == "never"; }
bool is_restart(const std::string& v) { return v == "no" || v == "once"; }

const KnownKey kKnown[] = {
    {"DRIVER.QFM", "version", is_version, "the font manager's version, MAJOR.MINOR (for example 3.1)"},
    {"DRIVER.QFM", "up", is_yes_no, "whether the font manager reports itself up: yes or no"},
    {"PROGRAM.QFMSETUP", "duration", is_duration, "the seconds its work takes, 0 to 3600"},
    {"PROGRAM.QFMSETUP", "status", is_status, "the status it reports, 0 (installed) to 65535"},
    {"PROGRAM.QFMSETUP", "report", is_report,
     "when it reports: after-window (its window gone first), before-window, or never"},
    {"PROGRAM.QFMSETUP", "restart", is_restart, "whether it restarts Windows half way: no, or once"},
};

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// The font manager's driver loads as QFM, QFM16 or QFM32: one set of keys.
bool section_matches(const std::string& section_upper, const char* prefix) {
    std::string p = prefix;
    if (p == "DRIVER.QFM") return section_upper == "DRIVER.QFM" || section_upper == "DRIVER.QFM16" ||
                                  section_upper == "DRIVER.QFM32";
    return section_upper == p;
}

}  // namespace

std::optional<std::string> check_program_setting(const std::string& section, const std::string& key,
                                                 const std::string& value) {
    std::string s = upper(section);
    bool known_section = false;
    for (const KnownKey& k : kKnown) {
        if (!section_matches(s, k.section_prefix)) continue;
        known_section = true;
        if (key != k.key) continue;
        if (k.valid(value)) return std::nullopt;
        return key + " is " + k.meaning + ", not '" + win16::text::printable(value) + "'";
    }
    // The names come from the file: its bytes are shown so that the message
    // stays one readable line.
    using win16::text::printable;
    if (!known_section) return "no outside program of the machine is named by [" + printable(section) + "]";
    return "unknown key '" + printable(key) + "' in [" + printable(section) + "]";
}

std::string program_setting(const win16::MachineSpec& spec, const std::string& section, const std::string& key,
                            const std::string& fallback) {
    for (const auto& settings : spec.program_settings) {
        if (strcasecmp(settings.section.c_str(), section.c_str()) != 0) continue;
        for (const auto& [k, v] : settings.values)
            if (k == key) return v;
    }
    return fallback;
}

std::string current_setting(const std::string& section, const std::string& key, const std::string& fallback) {
    win16::Session* session = win16::Session::current();
    if (!session) return fallback;
    return program_setting(session->machine().spec(), section, key, fallback);
}

void set_program_setting(win16::MachineSpec& spec, const std::string& section, const std::string& key,
                         const std::string& value) {
    for (auto& settings : spec.program_settings) {
        if (strcasecmp(settings.section.c_str(), section.c_str()) != 0) continue;
        for (auto& [k, v] : settings.values)
            if (k == key) {
                v = value;
                return;
            }
        settings.values.emplace_back(key, value);
        return;
    }
    spec.program_settings.push_back({section, {{key, value}}});
}

std::optional<uint16_t> parse_font_manager_version(const std::string& text) {
    size_t dot = text.find('.');
    std::string major = text.substr(0, dot);
    std::string minor = dot == std::string::npos ? "0" : text.substr(dot + 1);
    if (!is_number_up_to(major, 255) || !is_number_up_to(minor, 255)) return std::nullopt;
    return uint16_t(std::strtoul(major.c_str(), nullptr, 10) | (std::strtoul(minor.c_str(), nullptr, 10) << 8));
}

}  // namespace machine
