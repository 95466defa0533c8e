// Clients that try to keep a web server from its user, on real sockets to
// loopback: ones that drip a request's header lines and never end it,
// ones that connect and say nothing, and one that sends header lines
// without end. None of them knows the live screen's token.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lvtest {

// A socket, closed with this.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket();
    Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A connection to 127.0.0.1:port; not valid() when none could be made.
Socket connect_loopback(int port);
// Sends all of `data`; false when the peer stopped taking it (closed, reset,
// or took nothing for 10 s).
bool send_all(int fd, std::string_view data);
// What the peer sends until it closes, or `limit` passes.
std::string read_until_closed(int fd, std::chrono::milliseconds limit);
// What the peer sends until it holds `wanted`, closes, or `limit` passes.
std::string read_until_text(int fd, std::string_view wanted, std::chrono::milliseconds limit);
// Whether the peer has closed the connection (waiting up to `limit` for it).
bool closed_by_peer(int fd, std::chrono::milliseconds limit);

// Clients that each start a request and send one more header line every
// `interval`, never ending it, and connect again whenever the server
// closes on them.
class Drippers {
public:
    Drippers(int port, int count, std::chrono::milliseconds interval = std::chrono::seconds(1));
    ~Drippers();  // they stop, at once
    Drippers(const Drippers&) = delete;
    Drippers& operator=(const Drippers&) = delete;
    // Waits until each has sent its request line and a header (up to `limit`).
    bool wait_until_connected(std::chrono::milliseconds limit);

private:
    void drip(int port, std::chrono::milliseconds interval);
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    int started_ = 0;
    std::vector<std::thread> threads_;
};

// `count` connections that never send a byte.
std::vector<Socket> idle_connections(int port, int count);

// One request whose header lines never end: `lines` of them, as fast as
// the server takes them.
struct Flood {
    size_t sent = 0;        // bytes the server took before it stopped taking them
    size_t size = 0;        // bytes the flood had
    std::string reply;      // what the server said, if anything
};
Flood flood_headers(int port, size_t lines);

// The peak resident memory of this process so far, in bytes.
size_t peak_resident_bytes();

}  // namespace lvtest
