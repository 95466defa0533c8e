/*
 * Waits with poll() until one socket is ready or a fixed deadline passes; an interrupted wait
 * resumes with the time that is left.
 */
#include "machine/serve/socket_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace machine::serve {
namespace {

bool wait_for(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        // Rounded up, so 0.4 ms left waits 1 ms and does not give up early. A past deadline clamps
        // to 0: one look, no wait.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{socket, events, 0};
        int ready = ::poll(&p, 1, int(std::clamp<long long>(left, 0, INT_MAX)));
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

}  // namespace

bool wait_readable(int socket, Clock::time_point deadline) { return wait_for(socket, POLLIN, deadline); }

bool wait_writable(int socket, Clock::time_point deadline) { return wait_for(socket, POLLOUT, deadline); }

}  // namespace machine::serve
