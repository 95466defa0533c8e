// Waiting on one socket, with poll(): a server's descriptors may be beyond
// what select() can watch.
#pragma once

#include <chrono>

namespace machine::serve {

using Clock = std::chrono::steady_clock;

// Whether the socket can be read (data, its end, or an error to read) before
// `deadline`.
bool wait_readable(int socket, Clock::time_point deadline);
// Whether the socket can be written (or has an error to tell) before `deadline`.
bool wait_writable(int socket, Clock::time_point deadline);

}  // namespace machine::serve
