#include "machine/serve/request_head.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace machine::serve {

HeadScanner::Outcome HeadScanner::scan(std::string_view bytes) {
    // The blank line's end may have begun in what was looked at before.
    const size_t end = bytes.find("\r\n\r\n", scanned_ < 3 ? 0 : scanned_ - 3);
    const size_t upto = end == std::string_view::npos ? bytes.size() : end + 4;
    line_feeds_ += size_t(std::count(bytes.begin() + std::min(scanned_, upto), bytes.begin() + upto, '\n'));
    scanned_ = upto;
    // Every line ends with a line feed: the request line's first, a whole
    // head's blank line's last.
    const size_t not_headers = end == std::string_view::npos ? 1 : 2;
    const size_t header_lines = line_feeds_ > not_headers ? line_feeds_ - not_headers : 0;
    if (header_lines > limits_.most_lines || upto > limits_.longest)
        return too_large;
    return end == std::string_view::npos ? incomplete : complete;
}

HeadRead read_request_head(int socket, std::string& pending, Clock::time_point deadline, const HeadLimits& limits) {
    HeadScanner scanner(limits);
    char buf[4096];
    for (;;) {
        switch (scanner.scan(pending)) {
        case HeadScanner::complete: return HeadRead::complete;
        case HeadScanner::too_large: return HeadRead::too_large;
        case HeadScanner::incomplete: break;
        }
        if (!wait_readable(socket, deadline)) return HeadRead::late;
        ssize_t n = ::recv(socket, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return HeadRead::closed;
        pending.append(buf, size_t(n));
    }
}

}  // namespace machine::serve
