// The text of resources is 8-bit ANSI (Windows-1252). A script is read in
// that code page unless it says "#pragma code_page(65001)": then it is UTF-8,
// and every character of its strings must exist in Windows-1252.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rc16 {

inline constexpr int code_page_ansi = 1252;
inline constexpr int code_page_utf8 = 65001;

bool code_page_supported(int code_page);
// The Windows-1252 bytes of `text` in `code_page`; nothing when a character
// has no Windows-1252 form or the UTF-8 is malformed.
std::optional<std::string> to_ansi(std::string_view text, int code_page);

}  // namespace rc16
