#include "numbered_keys.h"

#include <algorithm>
#include <map>

#include "text/profile_text.h"

namespace mkdist {

bool has_prefix(std::string_view key, std::string_view prefix) {
    return key.size() > prefix.size() && key[prefix.size()] == '-' &&
           win16::text::equal_ascii_nocase(key.substr(0, prefix.size()), prefix);
}

win16::Result<std::vector<const win16::text::IniEntry*>> numbered_list(const win16::text::IniDocument& doc,
                                                                        const win16::text::IniSection& section,
                                                                        std::string_view prefix) {
    std::map<int, const win16::text::IniEntry*> by_number;
    for (const auto& entry : section.entries) {
        if (!has_prefix(entry.key, prefix)) continue;
        const std::string_view digits = std::string_view(entry.key).substr(prefix.size() + 1);
        const bool plain = !digits.empty() && digits.size() <= 4 && digits[0] != '0' &&
                           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!plain)
            return doc.error_at(entry.line, "'" + entry.key + "': expected " + std::string(prefix) +
                                                "- followed by a number from 1");
        if (entry.value.empty()) return doc.error_at(entry.line, "'" + entry.key + "' has no value");
        by_number[std::stoi(std::string(digits))] = &entry;
    }
    std::vector<const win16::text::IniEntry*> list;
    int expected = 1;
    for (const auto& [number, entry] : by_number) {
        if (number != expected)
            return doc.error_at(entry->line, "'" + entry->key + "' leaves a gap: " + std::string(prefix) + "-" +
                                                 std::to_string(expected) +
                                                 " is missing, and readers stop at the first gap");
        list.push_back(entry);
        ++expected;
    }
    return list;
}

}  // namespace mkdist
