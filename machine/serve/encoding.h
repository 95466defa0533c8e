// The text forms the page is sent: JSON strings from the platform's ANSI
// text, and base64 for pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/code_page.h"

namespace machine::serve {

// Windows-1252 text as UTF-8.
using win16::text::ansi_to_utf8;

// A JSON string literal, quotes and all, of ANSI text.
std::string json_string(std::string_view ansi);
std::string base64(const std::vector<uint8_t>& bytes);

}  // namespace machine::serve
