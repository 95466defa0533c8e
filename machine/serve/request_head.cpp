#include "machine/serve/request_head.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace machine::serve {

HeadScan scan_head(std::string_view bytes, const HeadLimits& limits) {
    size_t end = bytes.find("\r\n\r\n");
    std::string_view head = end == std::string_view::npos ? bytes : bytes.substr(0, end + 2);
    // Every line ends with a line feed; the first is the request line.
    size_t lines = size_t(std::count(head.begin(), head.end(), '\n'));
    size_t header_lines = lines > 0 ? lines - 1 : 0;
    if (header_lines > limits.most_lines) return {HeadScan::too_large, 0};
    if (end == std::string_view::npos)
        return {bytes.size() > limits.longest ? HeadScan::too_large : HeadScan::incomplete, 0};
    if (end + 4 > limits.longest) return {HeadScan::too_large, 0};
    return {HeadScan::complete, end + 4};
}

HeadRead read_request_head(int socket, std::string& pending, Clock::time_point deadline, const HeadLimits& limits) {
    char buf[4096];
    for (;;) {
        switch (scan_head(pending, limits).outcome) {
        case HeadScan::complete: return HeadRead::complete;
        case HeadScan::too_large: return HeadRead::too_large;
        case HeadScan::incomplete: break;
        }
        if (!wait_readable(socket, deadline)) return HeadRead::late;
        ssize_t n = ::recv(socket, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return HeadRead::closed;
        pending.append(buf, size_t(n));
    }
}

}  // namespace machine::serve
