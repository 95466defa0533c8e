// The live screen: a run played by a person in a web browser. The session's
// screen, pixel for pixel, the drives with their disks, the transcript and
// the run's state, on a page at a local address with a random token; the
// mouse and keyboard on the page, and its drive buttons, are the user's.
//
// Any run can use it: start one, pass it as the run's front end (which puts
// the session in real time), print url(), and after the run call finish()
// with how it ended and linger() so that the page can show it. A command
// that knows more than the run's end (an installation's outcome) calls
// expect_outcome() before the run: the page then shows the run as over only
// once finish() says how.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "machine/front_end.h"
#include "machine/serve/address.h"
#include "machine/serve/live_driver.h"
#include "machine/serve/live_server.h"
#include "machine/serve/live_state.h"
#include "win16/result.h"

namespace machine::serve {

class LiveScreen : public FrontEnd {
public:
    static win16::Result<std::unique_ptr<LiveScreen>> start(const ServeAddress& address);
    ~LiveScreen() override;

    // The page's address, token and all.
    const std::string& url() const { return url_; }
    // After the run: serves its last screen while a page is open and for
    // `grace` after the last one went (a page being reloaded comes back
    // within it); returns at once when no page has been open lately.
    void linger(std::chrono::milliseconds grace);
    void expect_outcome() { driver_.set_outcome_follows(true); }
    // The run is over: `detail` says how (its fault, an outcome's reason);
    // `outcome` is an installation's ("completed", "failed", "cancelled").
    void finish(bool ok, const std::string& detail, const std::string& outcome);

    win16::Driver& driver() override { return driver_; }
    win16::Observer& observer() override { return driver_; }
    void session_started(win16::Session& session) override { driver_.set_session(&session); }
    void note(uint64_t time_ms, const std::string& text) override { driver_.note(time_ms, text); }
    void run_ended(bool ok, const std::string& message) override;

private:
    LiveScreen() : driver_(state_) {}
    LiveState state_;
    LiveDriver driver_;
    std::unique_ptr<LiveServer> server_;
    std::string url_;
};

}  // namespace machine::serve
