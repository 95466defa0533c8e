// The text of a profile file (the INI format of Windows) as a list of lines,
// each keeping its own bytes and line break, so that an edit rewrites only
// the lines it touches. Shared by the kernel's profile functions and by the
// host-side readers of the machine, answers and manifest files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win16::text {

enum class LineKind { blank, comment, section, key, other };

struct ProfileLine {
    LineKind kind = LineKind::blank;
    std::string raw;    // the line's bytes, without its line break
    std::string brk;    // "\r\n", "\n" or "" (a last line without one)
    std::string name;   // section name or key, blanks trimmed
    std::string value;  // key value, blanks trimmed, one pair of quotes removed
    int number = 0;     // 1-based line number in the text as read
};

struct ProfileText {
    std::vector<ProfileLine> lines;
};

ProfileText parse_profile(std::string_view text);
ProfileLine parse_profile_line(std::string_view raw);
std::string serialize_profile(const ProfileText& text);

// Case-insensitive comparison of ASCII letters only.
bool equal_ascii_nocase(std::string_view a, std::string_view b);

}  // namespace win16::text
