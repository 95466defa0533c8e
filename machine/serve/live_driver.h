// The session's side of the live screen: the driver that gives the person's
// input and publishes what the session shows at its idle moments and polls,
// and the onlooker that copies the transcript.
#pragma once

#include <chrono>
#include <string>

#include "machine/serve/live_state.h"
#include "win16/platform.h"
#include "win16/session_io.h"

namespace machine::serve {

class LiveDriver : public win16::Driver, public win16::Observer {
public:
    explicit LiveDriver(LiveState& state) : state_(state) {}
    void set_session(win16::Session* session) { session_ = session; }

    bool on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    bool wants_polls() const override { return true; }
    void on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    bool wait_for_input(uint64_t timeout_ms) override;
    void on_event(const win16::Event& event) override;

    void note(uint64_t time_ms, const std::string& text);
    // Publishes the last screen while the session still stands.
    void run_ended(bool ok, const std::string& message);

private:
    void publish();
    bool give_input(win16::UserInput& input);
    LiveState& state_;
    win16::Session* session_ = nullptr;
    std::chrono::steady_clock::time_point last_published_{};
};

}  // namespace machine::serve
