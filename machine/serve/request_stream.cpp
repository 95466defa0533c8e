/*
 * Lets the HTTP library read a request whose first bytes were already taken off the socket. Reads
 * drain pending_ up to its end, with taken_ marking the place, and go to the socket after that.
 * Waiting to read is bounded by both the request's deadline and the read timeout, while each write
 * gets a timeout of its own. After the request, take_pending hands back what was left unread.
 */
#include "machine/serve/request_stream.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace machine::serve {
namespace {

using Getname = int (*)(int, sockaddr*, socklen_t*);

// On failure ip and port keep what the caller put in them. The numeric flags keep getnameinfo from
// asking a name server.
void address_of(int socket, Getname getname, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getname(socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return;
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

}  // namespace

RequestStream::RequestStream(int socket, std::string pending, Clock::time_point read_deadline,
                             std::chrono::microseconds read_timeout, std::chrono::microseconds write_timeout)
    : socket_(socket), pending_(std::move(pending)), read_deadline_(read_deadline), read_timeout_(read_timeout),
      write_timeout_(write_timeout) {}

// The earlier of the two limits: with 2 s left to the deadline and a read timeout of 5 s, the wait
// is at most 2 s.
Clock::time_point RequestStream::read_until() const {
    return std::min(read_deadline_, Clock::now() + std::chrono::duration_cast<Clock::duration>(read_timeout_));
}

bool RequestStream::is_readable() const { return taken_ < pending_.size() || wait_readable(socket_, read_until()); }

bool RequestStream::is_writable() const {
    return wait_writable(socket_, Clock::now() + std::chrono::duration_cast<Clock::duration>(write_timeout_));
}

ssize_t RequestStream::read(char* ptr, size_t size) {
    // Bytes already here are given without a wait, even past the deadline. The answer may be
    // shorter than size, as the socket is not asked to fill it up.
    if (taken_ < pending_.size()) {
        size_t n = std::min(size, pending_.size() - taken_);
        std::memcpy(ptr, pending_.data() + taken_, n);
        taken_ += n;
        return ssize_t(n);
    }
    for (;;) {
        if (!wait_readable(socket_, read_until())) return -1;
        ssize_t n = ::recv(socket_, ptr, size, 0);
        // A socket reported readable may still have nothing to give, so the wait starts again. The
        // read timeout begins anew then, but the fixed deadline still ends the loop.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return n;
    }
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
    if (!is_writable()) return -1;
    for (;;) {
        // MSG_NOSIGNAL makes a write to a closed connection fail with EPIPE instead of raising
        // SIGPIPE, which would by default end the process. Fewer bytes than size may be sent, and
        // the count says how many.
        ssize_t n = ::send(socket_, ptr, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    address_of(socket_, ::getpeername, ip, port);
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    address_of(socket_, ::getsockname, ip, port);
}

// With 10 bytes pending and 7 taken, returns the last 3. Both fields are reset together, so a
// later read goes to the socket.
std::string RequestStream::take_pending() {
    std::string rest = pending_.substr(taken_);
    pending_.clear();
    taken_ = 0;
    return rest;
}

}  // namespace machine::serve
