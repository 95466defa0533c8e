// The session's side of the live screen: the driver that gives the person's
// input and publishes what the session shows at its idle moments and polls,
// and the onlooker that copies the transcript.
//
// A person watches, so a program busy with a long operation is paced: each
// of its polls takes at least `poll_pace` of wall time (12 ms unless told;
// the sample installation's copying polls about 850 times, some 10 s). The
// page sees the progress bar move and the status window's texts change,
// where the copying would otherwise be over between two looks. Only the
// live screen's runs are paced; any other run goes at full speed, on its
// simulated clock.
#pragma once

#include <chrono>
#include <string>

#include "machine/serve/live_state.h"
#include "win16/platform.h"
#include "win16/session_io.h"

namespace machine::serve {

class LiveDriver : public win16::Driver, public win16::Observer {
public:
    static constexpr std::chrono::milliseconds kPollPace{12};

    explicit LiveDriver(LiveState& state, std::chrono::milliseconds poll_pace = kPollPace)
        : state_(state), poll_pace_(poll_pace) {}
    void set_session(win16::Session* session) {
        session_ = session;
        at_rest_ = false;
    }
    // The run's end is told by whoever knows its outcome (finish()), not
    // by run_ended: an installation is over once its summary is made.
    void set_outcome_follows(bool follows) { outcome_follows_ = follows; }

    bool on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    bool wants_polls() const override { return true; }
    void on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    bool wait_for_input(uint64_t timeout_ms) override;
    bool on_rest(const win16::Snapshot& snapshot, win16::UserInput& input, bool work_done) override;
    void on_event(const win16::Event& event) override;

    void note(uint64_t time_ms, const std::string& text);
    // Publishes the last screen while the session still stands.
    void run_ended(bool ok, const std::string& message);

private:
    void publish();
    bool give_input(win16::UserInput& input);
    LiveState& state_;
    const std::chrono::milliseconds poll_pace_;
    win16::Session* session_ = nullptr;
    bool outcome_follows_ = false;
    // The machine came to rest and its screen was published, all its
    // windows there: the run's last screen, before the session ends them.
    bool at_rest_ = false;
    std::chrono::steady_clock::time_point last_published_{}, last_poll_{};
    // From the last idle moment: the window input goes to, and whether it
    // asks the person (a modal dialog or a message box), whatever timers
    // its program keeps.
    std::string idle_window_;
    bool idle_asks_ = false;
};

}  // namespace machine::serve
