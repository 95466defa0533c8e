// A request's line and headers, read off its socket before the HTTP library
// sees any of it, so that a client can neither take longer than the
// request's deadline nor send more than the caps: the library itself reads
// headers for as long as they come.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "machine/serve/socket_wait.h"

namespace machine::serve {

struct HeadLimits {
    size_t longest = 0;     // bytes, from the request line to the blank line after the headers
    size_t most_lines = 0;  // header lines
};

struct HeadScan {
    enum Outcome { incomplete, complete, too_large } outcome = incomplete;
    size_t size = 0;  // complete: the head's bytes, its blank line included
};
// What the bytes a request starts with hold.
HeadScan scan_head(std::string_view bytes, const HeadLimits& limits);

enum class HeadRead { complete, closed, late, too_large };
// Reads onto `pending` (which may hold bytes already) until it holds a
// whole head, the client closes, `deadline` passes, or the head goes beyond
// the limits. It may read past the head: the rest stays in `pending`.
HeadRead read_request_head(int socket, std::string& pending, Clock::time_point deadline, const HeadLimits& limits);

}  // namespace machine::serve
