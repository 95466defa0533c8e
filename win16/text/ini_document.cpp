#include "text/ini_document.h"

#include <fstream>
#include <sstream>

#include "text/profile_text.h"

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

Result<IniDocument> parse_ini(std::string_view text, const std::string& file) {
    IniDocument doc;
    doc.file = file;
    for (const auto& line : parse_profile(text).lines) {
        switch (line.kind) {
        case LineKind::blank:
        case LineKind::comment:
            break;
        case LineKind::section:
            if (line.name.empty()) return doc.error_at(line.number, "empty section name");
            if (const IniSection* s = doc.find(line.name))
                return doc.error_at(line.number, "section [" + line.name + "] already began at line " +
                                                     std::to_string(s->line));
            doc.sections.push_back({line.name, line.number, {}});
            break;
        case LineKind::key:
            if (doc.sections.empty())
                return doc.error_at(line.number, "key '" + line.name + "' before the first [section]");
            if (line.name.empty()) return doc.error_at(line.number, "empty key name");
            if (const IniEntry* e = doc.sections.back().find(line.name))
                return doc.error_at(line.number, "key '" + line.name + "' already given at line " +
                                                     std::to_string(e->line));
            doc.sections.back().entries.push_back({line.name, line.value, line.number});
            break;
        case LineKind::other:
            return doc.error_at(line.number, "expected [section], key=value or ;comment, found '" +
                                                 line.raw + "'");
        }
    }
    return doc;
}

Result<IniDocument> read_ini_file(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    if (!in) return make_error(host_path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parse_ini(text.str(), host_path);
}

}  // namespace win16::text
