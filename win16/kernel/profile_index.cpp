#include "kernel/profile_index.h"

#include "kernel/strings_tables.h"

namespace win16::kernel {
namespace {

// The form under which names that lstrcmpi holds equal are one.
std::string folded(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '\0') break;
        out += char(ansi_lower((unsigned char)c));
    }
    return out;
}

}  // namespace

void ProfileIndex::build(const text::ProfileText& text) {
    sections_.clear();
    keys_.clear();
    // Keys count only in the first section of a name: a later one of the
    // same name is never read.
    std::unordered_map<std::string, size_t>* keys = nullptr;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const text::ProfileLine& line = text.lines[i];
        if (line.kind == text::LineKind::section) {
            auto [at, first] = sections_.try_emplace(folded(line.name), i);
            keys = first ? &keys_[i] : nullptr;
        } else if (line.kind == text::LineKind::key && keys) {
            keys->try_emplace(folded(line.name), i);
        }
    }
    built_ = true;
}

size_t ProfileIndex::section(const text::ProfileText& text, std::string_view name) {
    if (!built_) build(text);
    auto it = sections_.find(folded(name));
    return it == sections_.end() ? npos : it->second;
}

size_t ProfileIndex::key(const text::ProfileText& text, size_t header, std::string_view name) {
    if (!built_) build(text);
    auto section = keys_.find(header);
    if (section == keys_.end()) return npos;
    auto it = section->second.find(folded(name));
    return it == section->second.end() ? npos : it->second;
}

}  // namespace win16::kernel
