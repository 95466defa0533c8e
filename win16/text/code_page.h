// The machine's ANSI code page, Windows-1252, as Unicode: for what shows
// the machine's text outside it (the screen's fonts, the live page, the
// installation report).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win16::text {

// The character of an ANSI byte; 0 for the five bytes the code page leaves
// without one.
uint32_t unicode_of_ansi(uint8_t byte);

// A character of the Basic Multilingual Plane as UTF-8.
void append_utf8(std::string& out, uint32_t code);

// ANSI text as UTF-8; a byte without a character becomes U+FFFD.
std::string ansi_to_utf8(std::string_view ansi);

// UTF-8 text (a command line's) in the ANSI code page; none when it is no
// UTF-8 or holds a character the code page lacks (or a zero byte).
std::optional<std::string> utf8_to_ansi(std::string_view utf8);

}  // namespace win16::text
