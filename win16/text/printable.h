// Text read from a file, as it may be shown in a message: whatever bytes a
// file holds, the message stays one readable line.
#pragma once

#include <string>
#include <string_view>

namespace win16::text {

// Printable ASCII as it is; other bytes as \xHH; cut after `limit` bytes.
std::string printable(std::string_view text, size_t limit = 80);

}  // namespace win16::text
