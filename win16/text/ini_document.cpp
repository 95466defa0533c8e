#include "text/ini_document.h"

#include <unordered_map>

#include "text/printable.h"
#include "text/profile_text.h"
#include "text/read_text_file.h"

namespace win16::text {

const IniEntry* IniSection::find(std::string_view key) const {
    for (const auto& e : entries)
        if (equal_ascii_nocase(e.key, key)) return &e;
    return nullptr;
}

const IniSection* IniDocument::find(std::string_view name) const {
    for (const auto& s : sections)
        if (equal_ascii_nocase(s.name, name)) return &s;
    return nullptr;
}

Error IniDocument::error_at(int line, const std::string& message) const {
    return make_error(file + ":" + std::to_string(line) + ": " + message);
}

namespace {

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

}  // namespace

Result<IniDocument> parse_ini(std::string_view text, const std::string& file) {
    IniDocument doc;
    doc.file = file;
    // Where each name was first given, so that a file of many sections (or
    // keys) is read in time proportional to its length.
    std::unordered_map<std::string, int> section_lines;
    std::unordered_map<std::string, int> key_lines;
    for (const auto& line : parse_profile(text).lines) {
        // A zero byte is no text, and would end a name or path early where
        // it is handed to the host.
        if (line.raw.find('\0') != std::string::npos) return doc.error_at(line.number, "the line holds a zero byte");
        switch (line.kind) {
        case LineKind::blank:
        case LineKind::comment:
            break;
        case LineKind::section: {
            if (line.name.empty()) return doc.error_at(line.number, "empty section name");
            auto [it, added] = section_lines.emplace(folded(line.name), line.number);
            if (!added)
                return doc.error_at(line.number, "section [" + printable(line.name) + "] already began at line " +
                                                     std::to_string(it->second));
            doc.sections.push_back({line.name, line.number, {}});
            key_lines.clear();
            break;
        }
        case LineKind::key: {
            if (doc.sections.empty())
                return doc.error_at(line.number, "key '" + printable(line.name) + "' before the first [section]");
            if (line.name.empty()) return doc.error_at(line.number, "empty key name");
            auto [it, added] = key_lines.emplace(folded(line.name), line.number);
            if (!added)
                return doc.error_at(line.number, "key '" + printable(line.name) + "' already given at line " +
                                                     std::to_string(it->second));
            doc.sections.back().entries.push_back({line.name, line.value, line.number});
            break;
        }
        case LineKind::other:
            return doc.error_at(line.number, "expected [section], key=value or ;comment, found '" +
                                                 printable(line.raw) + "'");
        }
    }
    return doc;
}

Result<IniDocument> read_ini_file(const std::string& host_path) {
    auto text = read_text_file(host_path);
    if (!text) return text.error();
    return parse_ini(text.value(), host_path);
}

}  // namespace win16::text
