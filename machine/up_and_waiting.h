// A program run on a machine that comes up in a window of its own and waits
// there for its user, with no dialog or message box left to answer, has
// done what it was run for (the viewer opened with a document, say): the
// unattended user has nothing to do but look. Wraps the driver that plays
// the user and notes, when the session comes to rest that way, the program
// and its window, so that the run ends there as a success.
#pragma once

#include <optional>
#include <string>

#include "win16/session_io.h"

namespace machine {

class UpAndWaiting : public win16::Driver {
public:
    explicit UpAndWaiting(win16::Driver& inner) : inner_(inner) {}

    bool on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) override {
        return inner_.on_idle(snapshot, input);
    }
    bool on_rest(const win16::Snapshot& snapshot, win16::UserInput& input, bool work_done) override;
    bool wants_polls() const override { return inner_.wants_polls(); }
    void on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) override { inner_.on_poll(snapshot, input); }
    bool gave_up() const override { return inner_.gave_up(); }
    bool wait_for_input(uint64_t timeout_ms) override { return inner_.wait_for_input(timeout_ms); }

    // 'RUZIZEDU is up in its window "Lumivex - WELCOME.LVD"', when the
    // session ended with a program waiting so.
    const std::optional<std::string>& up() const { return up_; }

private:
    win16::Driver& inner_;
    std::optional<std::string> up_;
};

}  // namespace machine
