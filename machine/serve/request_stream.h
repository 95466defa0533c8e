// One request's connection as the HTTP library reads and writes it: first
// the bytes already read off the socket (the head, and whatever came after
// it), then the socket, read no later than the request's deadline; written
// with a timeout for each write, for as long as the answer takes (a page's
// stream of updates lasts).
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

#include "machine/serve/socket_wait.h"

namespace machine::serve {

class RequestStream : public httplib::Stream {
public:
    RequestStream(int socket, std::string pending, Clock::time_point read_deadline,
                  std::chrono::microseconds read_timeout, std::chrono::microseconds write_timeout);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return socket_; }

    // What was read but not taken: the start of the next request.
    std::string take_pending();

private:
    Clock::time_point read_until() const;

    int socket_;
    std::string pending_;
    size_t taken_ = 0;  // of pending_: the library reads a head byte by byte
    Clock::time_point read_deadline_;
    std::chrono::microseconds read_timeout_, write_timeout_;
};

}  // namespace machine::serve
