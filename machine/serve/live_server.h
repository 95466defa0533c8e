// The live screen's web server: the page, its stream of updates, the input
// it sends, and a screenshot. Every request must carry the token of the
// printed address; nothing is served without it.
//
//   GET  /?token=T              the page
//   GET  /app.js?token=T, /app.css?token=T
//   GET  /events?token=T        server-sent events (page_events.h); 503 when
//                               too many pages are open
//   POST /input?token=T         lines of input (live_input.h); 204, 400 for a
//                               fault, 409 once the run has ended, 503 while
//                               too much input waits (none of it is taken)
//   GET  /screen.png?token=T    the screen now, as a PNG file
//
// Any request may be answered 408 (its line and headers came too slowly) or
// 431 (they are too large), before the token is looked at; the connection
// is closed then (guarded_server.h has the limits).
#pragma once

#include <memory>
#include <string>

#include "machine/serve/address.h"
#include "machine/serve/live_state.h"
#include "win16/result.h"

namespace machine::serve {

class LiveServer {
public:
    // Listens on `address` (port 0: a free one) and serves on threads of its
    // own. A port another process listens on is refused, never shared; the
    // error names the address and says why (listen_fault in address.h).
    static win16::Result<std::unique_ptr<LiveServer>> start(const ServeAddress& address, LiveState& state,
                                                            std::string token);
    ~LiveServer();  // stops serving and waits for the server's threads
    LiveServer(const LiveServer&) = delete;
    LiveServer& operator=(const LiveServer&) = delete;

    int port() const;

    struct Impl;

private:
    explicit LiveServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace machine::serve
