#include "machine/serve/guarded_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include "machine/serve/connection_workers.h"
#include "machine/serve/request_stream.h"

namespace machine::serve {
namespace {

// The library listens with a backlog of 5: a connection beyond the backlog
// waits for its client to try again, a second later, however fast the
// server takes connections. The system's most (4096 by default) lets a
// crowd of connections queue instead.
constexpr int kBacklog = SOMAXCONN;
// After a refusal, what the client still sends is read and dropped for a
// while, so that the refusal reaches it rather than a reset.
constexpr auto kLingerAfterRefusal = std::chrono::milliseconds(100);
constexpr size_t kMostDroppedAfterRefusal = 64 * 1024;

std::chrono::microseconds duration_of(time_t sec, time_t usec) {
    return std::chrono::seconds(sec) + std::chrono::microseconds(usec);
}

void refuse(int sock, const std::string& status, const std::string& why) {
    std::string body = why + "\n";
    std::string text = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // Small enough for the socket's buffer: never waits on the client.
    if (::send(sock, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) return;
    ::shutdown(sock, SHUT_WR);
    char buf[4096];
    size_t dropped = 0;
    const Clock::time_point until = Clock::now() + kLingerAfterRefusal;
    while (dropped < kMostDroppedAfterRefusal && wait_readable(sock, until)) {
        ssize_t n = ::recv(sock, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) break;
        dropped += size_t(n);
    }
}

}  // namespace

GuardedServer::GuardedServer(ServerLimits limits) : limits_(limits) {
    // The library's own options add SO_REUSEPORT, with which a second
    // process listens on the same port and the system hands each new
    // connection to either: pages of one run would reach the other and be
    // refused for its token. SO_REUSEADDR alone lets a port be taken again
    // while old connections linger, and never by two listeners at once.
    set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The library owns what this returns (and deletes it).
    new_task_queue = [this] {
        return new ConnectionWorkers(limits_.most_connections, [this] { return connections_.close_oldest_idle(); });
    };
}

int GuardedServer::bind(const std::string& host, int port) {
    int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    if (bound > 0) ::listen(svr_sock_, kBacklog);
    return bound > 0 ? bound : -1;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    bool ok = serve_connection(sock);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

bool GuardedServer::serve_connection(int sock) {
    std::unique_ptr<Connections::Tracked> tracked = connections_.track(sock);
    if (!tracked) return false;
    std::string pending;  // what came after the last request: the next one's start
    for (size_t served = 0; served < keep_alive_max_count_; ++served) {
        tracked->idle();
        if (svr_sock_ == INVALID_SOCKET) return true;
        if (pending.empty() && !wait_readable(sock, Clock::now() + limits_.keep_alive)) return true;
        const Clock::time_point deadline = Clock::now() + limits_.request_deadline;
        switch (read_request_head(sock, pending, deadline, limits_.head)) {
        case HeadRead::complete: break;
        case HeadRead::closed: return true;
        case HeadRead::late:
            refuse(sock, "408 Request Timeout", "The request took too long to come.");
            return false;
        case HeadRead::too_large:
            refuse(sock, "431 Request Header Fields Too Large", "The request's headers are too large.");
            return false;
        }
        tracked->busy();
        RequestStream stream(sock, std::move(pending), deadline, duration_of(read_timeout_sec_, read_timeout_usec_),
                             duration_of(write_timeout_sec_, write_timeout_usec_));
        bool connection_closed = false;
        bool ok = process_request(stream, served + 1 == keep_alive_max_count_, connection_closed, nullptr);
        pending = stream.take_pending();
        if (!ok || connection_closed) return ok;
    }
    return true;
}

}  // namespace machine::serve
