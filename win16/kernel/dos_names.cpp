#include "kernel/dos_names.h"

#include <array>
#include <cstdint>

#include "text/code_page.h"

namespace win16::kernel {
namespace {

// Code page 437, characters 0x80 to 0xFF, as Unicode code points.
constexpr std::array<uint16_t, 128> kOemHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

bool is_name_character(unsigned char c, bool allow_wildcards) {
    if (c < 0x20) return false;
    if (c >= 0x80) return c != 0xFF;  // 0xFF is a blank in code page 437
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (allow_wildcards && (c == '*' || c == '?')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(char(c)) != std::string_view::npos;
}

// The character devices of MS-DOS: whatever the extension or directory,
// these names are the devices, never files. This machine has no devices to
// open under them, so they name nothing (a write to NUL would vanish).
bool is_device_name(std::string_view name) {
    for (std::string_view device : {"CON", "AUX", "NUL", "PRN", "CLOCK$", "COM1", "COM2", "COM3", "COM4", "LPT1",
                                    "LPT2", "LPT3"})
        if (name == device) return true;
    return false;
}

std::optional<unsigned char> oem_of_code_point(uint32_t cp) {
    if (cp < 0x80) return (unsigned char)cp;
    for (size_t i = 0; i < kOemHigh.size(); ++i)
        if (kOemHigh[i] == cp) return (unsigned char)(0x80 + i);
    return std::nullopt;
}

}  // namespace

bool has_wildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

std::optional<std::string> canonical_component(std::string_view text, bool allow_wildcards) {
    if (text == "." || text == "..") return std::string(text);
    // A trailing dot names the same file as the name without it.
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    size_t dot = text.find('.');
    std::string_view name = text.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (name.empty() || ext.find('.') != std::string_view::npos) return std::nullopt;
    auto fold = [allow_wildcards](std::string_view part, size_t limit) -> std::optional<std::string> {
        std::string out;
        for (char ch : part) {
            unsigned char c = dos_upper((unsigned char)ch);
            if (!is_name_character(c, allow_wildcards)) return std::nullopt;
            if (out.size() < limit) out += char(c);
        }
        return out;
    };
    auto n = fold(name, 8);
    auto e = fold(ext, 3);
    if (!n || !e || is_device_name(*n)) return std::nullopt;
    return e->empty() ? *n : *n + "." + *e;
}

std::string fcb_form(std::string_view canonical) {
    std::string fcb(11, ' ');
    if (canonical == "." || canonical == "..") {
        for (size_t i = 0; i < canonical.size(); ++i) fcb[i] = '.';
        return fcb;
    }
    size_t dot = canonical.find('.');
    auto fill = [&fcb](std::string_view part, size_t start, size_t width) {
        for (size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                for (size_t j = i; j < width; ++j) fcb[start + j] = '?';
                return;
            }
            fcb[start + i] = part[i];
        }
    };
    fill(canonical.substr(0, dot), 0, 8);
    if (dot != std::string_view::npos) fill(canonical.substr(dot + 1), 8, 3);
    return fcb;
}

bool fcb_matches(std::string_view pattern_fcb, std::string_view name_fcb) {
    if (pattern_fcb.size() != 11 || name_fcb.size() != 11) return false;
    for (size_t i = 0; i < 11; ++i)
        if (pattern_fcb[i] != '?' && pattern_fcb[i] != name_fcb[i]) return false;
    return true;
}

std::optional<std::string> dos_name_of_host(std::string_view host_name) {
    std::string oem;
    for (size_t i = 0; i < host_name.size();) {
        unsigned char c = (unsigned char)host_name[i];
        uint32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < host_name.size()) {
            cp = ((c & 0x1F) << 6) | (host_name[i + 1] & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < host_name.size()) {
            cp = ((c & 0x0F) << 12) | ((host_name[i + 1] & 0x3F) << 6) | (host_name[i + 2] & 0x3F);
            len = 3;
        } else {
            return std::nullopt;
        }
        auto o = oem_of_code_point(cp);
        if (!o) return std::nullopt;
        oem += char(*o);
        i += len;
    }
    // A name longer than 8.3 would be cut to another file's name: such host
    // files stay out of sight.
    size_t dot = oem.find('.');
    size_t name_len = dot == std::string::npos ? oem.size() : dot;
    size_t ext_len = dot == std::string::npos ? 0 : oem.size() - dot - 1;
    if (name_len > 8 || ext_len > 3 || (dot != std::string::npos && ext_len == 0)) return std::nullopt;
    auto canonical = canonical_component(oem, false);
    if (!canonical || *canonical == "." || *canonical == "..") return std::nullopt;
    return canonical;
}

std::string host_name_of_dos(std::string_view dos_name) {
    std::string out;
    for (char ch : dos_name) {
        unsigned char c = (unsigned char)ch;
        text::append_utf8(out, c < 0x80 ? c : kOemHigh[c - 0x80]);
    }
    return out;
}

}  // namespace win16::kernel
