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

// What the bytes a request starts with hold, looked at as they come: each
// byte once, however thinly a client spreads them over its packets.
class HeadScanner {
public:
    enum Outcome { incomplete, complete, too_large };
    explicit HeadScanner(const HeadLimits& limits) : limits_(limits) {}
    // `bytes`: all that came so far, what the last call had at its start.
    Outcome scan(std::string_view bytes);

private:
    HeadLimits limits_;
    size_t scanned_ = 0;      // bytes looked at, before the head's end
    size_t line_feeds_ = 0;   // among them
};

enum class HeadRead { complete, closed, late, too_large };
// Reads onto `pending` (which may hold bytes already) until it holds a
// whole head, the client closes, `deadline` passes, or the head goes beyond
// the limits. It may read past the head: the rest stays in `pending`.
HeadRead read_request_head(int socket, std::string& pending, Clock::time_point deadline, const HeadLimits& limits);

}  // namespace machine::serve
