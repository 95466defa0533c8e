// Strict reading of the profile-format files the host side keeps (machine,
// answers and manifest files): every line must be a section header, a key,
// a comment or blank, with no zero byte, and every error names the file and
// line at fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win16/result.h"

namespace win16::text {

struct IniEntry {
    std::string key;
    std::string value;
    int line = 0;
};

struct IniSection {
    std::string name;
    int line = 0;
    std::vector<IniEntry> entries;

    const IniEntry* find(std::string_view key) const;  // case-insensitive
};

struct IniDocument {
    std::string file;  // name used in messages
    std::vector<IniSection> sections;

    const IniSection* find(std::string_view name) const;  // case-insensitive
    // "file:line: message"
    Error error_at(int line, const std::string& message) const;
};

Result<IniDocument> parse_ini(std::string_view text, const std::string& file);
Result<IniDocument> read_ini_file(const std::string& host_path);

}  // namespace win16::text
