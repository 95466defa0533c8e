// The installation's progress on one line of a terminal: the group being
// installed, the file, and the percentage the progress bar shows, read from
// the status window as a person reads it (the bar's blue part on the
// screen). Wraps the driver that plays the user; prints only when the line
// changes.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "win16/platform.h"
#include "win16/session_io.h"

namespace machine {

class ProgressLine : public win16::Driver {
public:
    ProgressLine(win16::Driver& inner, std::FILE* out);
    ~ProgressLine() override;
    void set_session(win16::Session* session) { session_ = session; }

    bool on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    bool wants_polls() const override { return true; }
    void on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    bool gave_up() const override { return inner_.gave_up(); }
    bool wait_for_input(uint64_t timeout_ms) override { return inner_.wait_for_input(timeout_ms); }
    bool on_rest(const win16::Snapshot& snapshot, win16::UserInput& input, bool work_done) override {
        return inner_.on_rest(snapshot, input, work_done);
    }

    // Ends the line, if one was printed.
    void finish();

private:
    void show(const win16::Snapshot& snapshot);
    win16::Driver& inner_;
    std::FILE* out_;
    win16::Session* session_ = nullptr;
    std::string shown_;
};

// The percentage a progress bar shows: the share of its inside, on its top
// row, in the bar's blue, as `pixel` gives the screen; -1 for no bar.
int bar_percentage(const std::function<uint32_t(int, int)>& pixel, const win16::ScreenRect& bar);

}  // namespace machine
