// What the host-side readers promise of their error messages: "FILE:LINE: "
// and one readable line, whatever bytes the file held.
#pragma once

#include <string>
#include <string_view>

#include "support/scratch.h"

namespace fuzz {

inline void require_one_readable_line(const std::string& message, std::string_view file, int lines) {
    require(message.rfind(std::string(file) + ":", 0) == 0, "the message names the file");
    std::string_view rest = std::string_view(message).substr(file.size() + 1);
    size_t digits = 0;
    long line = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 9)
        line = line * 10 + (rest[digits++] - '0');
    require(digits > 0 && rest.substr(digits, 2) == ": ", "the message names the line");
    require(line >= 1 && line <= (lines > 0 ? lines : 1), "the line named is one of the file's");
    for (unsigned char c : rest) require(c >= 0x20 && c < 0x7F, "the message is one line of printable text");
}

// Lines of a text as the profile reader counts them.
inline int line_count(std::string_view text) {
    int lines = 0;
    for (size_t at = 0; at < text.size(); ++lines) {
        size_t lf = text.find('\n', at);
        at = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    return lines;
}

}  // namespace fuzz
