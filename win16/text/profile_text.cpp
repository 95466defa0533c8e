#include "text/profile_text.h"

namespace win16::text {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (is_blank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// 'string' and "string" read without their quotes, so that a value can keep
// leading or trailing blanks.
std::string_view unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

ProfileLine parse_profile_line(std::string_view raw) {
    ProfileLine line;
    line.raw = std::string(raw);
    std::string_view rest = trim(raw);
    if (rest.empty()) {
        line.kind = LineKind::blank;
    } else if (rest.front() == ';') {
        line.kind = LineKind::comment;
    } else if (rest.front() == '[' && rest.find(']') != std::string_view::npos) {
        line.kind = LineKind::section;
        line.name = std::string(trim(rest.substr(1, rest.find(']') - 1)));
    } else if (auto eq = rest.find('='); eq != std::string_view::npos) {
        line.kind = LineKind::key;
        line.name = std::string(trim(rest.substr(0, eq)));
        line.value = std::string(unquote(trim(rest.substr(eq + 1))));
    } else {
        line.kind = LineKind::other;
    }
    return line;
}

ProfileText parse_profile(std::string_view text) {
    ProfileText result;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        std::string_view raw;
        std::string brk;
        if (lf == std::string_view::npos) {
            raw = text.substr(pos);
            pos = text.size();
        } else {
            raw = text.substr(pos, lf - pos);
            pos = lf + 1;
            brk = "\n";
            if (!raw.empty() && raw.back() == '\r') {
                raw.remove_suffix(1);
                brk = "\r\n";
            }
        }
        ProfileLine line = parse_profile_line(raw);
        line.brk = std::move(brk);
        line.number = ++number;
        result.lines.push_back(std::move(line));
    }
    return result;
}

std::string serialize_profile(const ProfileText& text) {
    std::string out;
    for (const auto& line : text.lines) {
        out += line.raw;
        out += line.brk;
    }
    return out;
}

bool equal_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace win16::text
