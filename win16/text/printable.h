// Text read from a file, as it may be shown in a message: whatever bytes a
// file holds, the message stays one readable line.
#pragma once

#include <string>
#include <string_view>

namespace win16::text {

// Printable ASCII as it is; other bytes as \xHH; cut after `limit` bytes.
std::string printable(std::string_view text, size_t limit = 80);

// The machine's own text (ANSI, Windows-1252) for a UTF-8 terminal or file:
// its characters as UTF-8, control bytes and the bytes the code page leaves
// without a character as \xHH, so that a line stays one readable line.
std::string printable_ansi(std::string_view ansi);

}  // namespace win16::text
