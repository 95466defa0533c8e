// cpp-httplib's server, kept for its user however other clients on the
// machine behave: the library gives each connection a thread of a fixed
// pool and reads a request's headers for as long as they come, so a few
// slow clients took every thread, idle connections queued up by the
// thousand, and header lines without end grew without bound. Here:
//
//   - a thread for each connection, at most `most_connections` of them; a
//     new connection beyond takes the place of the one idle longest (idle:
//     waiting for a request or reading one), which is closed;
//   - a request's line and headers are read by this server before the
//     library sees them: they must come within `request_deadline` of the
//     request's first byte (408 otherwise; its body must come by then
//     too), and hold at most `head.longest` bytes and `head.most_lines`
//     header lines (431 otherwise); the connection is closed after either;
//   - close_connections() ends every connection at once, streams
//     included, so that serving ends when its owner says, whatever a
//     client does.
//
// The answers themselves (a page's stream of updates above all) take as
// long as they take: only reading the request has a deadline.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "machine/serve/connections.h"
#include "machine/serve/request_head.h"

namespace machine::serve {

struct ServerLimits {
    size_t most_connections = 64;
    // For the first byte of a connection's next request.
    std::chrono::milliseconds keep_alive{2000};
    std::chrono::milliseconds request_deadline{5000};
    HeadLimits head{32 * 1024, 100};
};

class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(ServerLimits limits = {});

    // Listens on host:port (port 0: a free one); the port, or -1.
    int bind(const std::string& host, int port);
    // Ends every connection now, and serves no new one.
    void close_connections() { connections_.close_all(); }
    size_t open_connections() const { return connections_.count(); }

private:
    bool process_and_close_socket(socket_t sock) override;
    bool serve_connection(int sock);

    ServerLimits limits_;
    Connections connections_;
};

}  // namespace machine::serve
