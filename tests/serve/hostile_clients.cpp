#include "serve/hostile_clients.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace lvtest {

using Clock = std::chrono::steady_clock;

Socket::~Socket() {
    if (fd_ >= 0) ::close(fd_);
}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Socket connect_loopback(int port) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.valid()) return s;
    // A server that stops reading must not hold a sender for ever.
    timeval limit{10, 0};
    setsockopt(s.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return Socket();
    return s;
}

bool send_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(size_t(n));
    }
    return true;
}

std::string read_until_closed(int fd, std::chrono::milliseconds limit) { return read_until_text(fd, {}, limit); }

std::string read_until_text(int fd, std::string_view wanted, std::chrono::milliseconds limit) {
    std::string text;
    auto until = Clock::now() + limit;
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, size_t(n));
        if (!wanted.empty() && text.find(wanted) != std::string::npos) break;
    }
    return text;
}

bool closed_by_peer(int fd, std::chrono::milliseconds limit) {
    auto until = Clock::now() + limit;
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, int(std::max<long long>(left, 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) return !(n < 0 && (errno == EINTR || errno == EAGAIN));
        // A reply before the close: read on.
    }
}

Drippers::Drippers(int port, int count, std::chrono::milliseconds interval) {
    for (int i = 0; i < count; ++i) threads_.emplace_back([this, port, interval] { drip(port, interval); });
}

Drippers::~Drippers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool Drippers::wait_until_connected(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return started_ >= int(threads_.size()); });
}

void Drippers::drip(int port, std::chrono::milliseconds interval) {
    bool counted = false;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        Socket s = connect_loopback(port);
        bool ok = s.valid() && send_all(s.fd(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip-0: 0\r\n");
        lock.lock();
        if (ok && !counted) {
            counted = true;
            ++started_;
            changed_.notify_all();
        }
        for (int line = 1; ok && !stopping_; ++line) {
            changed_.wait_for(lock, interval, [&] { return stopping_; });
            if (stopping_) break;
            lock.unlock();
            std::string text = "X-Drip-" + std::to_string(line) + ": " + std::to_string(line) + "\r\n";
            // The server answered (a refusal) or closed: start again.
            ok = !closed_by_peer(s.fd(), std::chrono::milliseconds(0)) && send_all(s.fd(), text);
            lock.lock();
        }
        if (!ok && !stopping_) changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return stopping_; });
    }
}

std::vector<Socket> idle_connections(int port, int count) {
    std::vector<Socket> sockets;
    for (int i = 0; i < count; ++i) {
        Socket s = connect_loopback(port);
        if (s.valid()) sockets.push_back(std::move(s));
    }
    return sockets;
}

Flood flood_headers(int port, size_t lines) {
    Flood flood;
    Socket s = connect_loopback(port);
    if (!s.valid()) return flood;
    const std::string start = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string line = "X-Flood: 1\r\n";
    constexpr size_t kLinesAtOnce = 4096;
    std::string chunk;
    for (size_t i = 0; i < kLinesAtOnce; ++i) chunk += line;
    flood.size = start.size() + lines * line.size();
    if (!send_all(s.fd(), start)) return flood;
    flood.sent = start.size();
    for (size_t left = lines; left > 0;) {
        size_t now = std::min(left, kLinesAtOnce);
        std::string_view part(chunk.data(), now * line.size());
        if (!send_all(s.fd(), part)) break;
        flood.sent += part.size();
        left -= now;
    }
    flood.reply = read_until_closed(s.fd(), std::chrono::seconds(5));
    return flood;
}

size_t peak_resident_bytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            size_t kb = 0;
            status >> kb;
            return kb * 1024;
        }
    }
    return 0;
}

}  // namespace lvtest
