// Where each section and key of a parsed profile file is, by name, so that
// reading a key costs the same in a section of 20,000 keys as in one of ten.
// Names are matched as the profile functions match them, as lstrcmpi does:
// through the ANSI case mapping, up to the first zero byte. The index is
// made on first use and made again on the first use after an edit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text/profile_text.h"

namespace win16::kernel {

class ProfileIndex {
public:
    static constexpr size_t npos = std::string::npos;

    // The line of the first header of the section, or npos.
    size_t section(const text::ProfileText& text, std::string_view name);
    // The line of the first key of the name in the section whose first
    // header is at `header` (as section() gives it), or npos.
    size_t key(const text::ProfileText& text, size_t header, std::string_view name);
    // After any change to the lines.
    void invalidate() { built_ = false; }

private:
    void build(const text::ProfileText& text);

    bool built_ = false;
    std::unordered_map<std::string, size_t> sections_;
    std::unordered_map<size_t, std::unordered_map<std::string, size_t>> keys_;  // by header line
};

}  // namespace win16::kernel
