// The installation's progress on one line of a terminal: the group being
// installed, the file, and a percentage read from the status window as a
// person reads it (the bar's blue part on the screen). The status window's
// bar starts again for every group; given the install script's plan (what
// each group installs), the line shows the share of the whole installation
// instead. Wraps the driver that plays the user; prints only when the line
// changes, and never shows less done than it showed before (a bar covered
// by a disk prompt reads as empty).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "win16/platform.h"
#include "win16/session_io.h"

namespace machine {

// The bytes each group of an install script installs (GroupTotalBytes), by
// group number 1 to 7; an empty plan has none.
struct ProgressPlan {
    uint64_t group_bytes[8] = {};
    bool empty() const;
};
// The plan of an install script's text.
ProgressPlan progress_plan_of(const std::string& script_text);

class ProgressLine : public win16::Driver {
public:
    ProgressLine(win16::Driver& inner, std::FILE* out, ProgressPlan plan = {});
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
    void note_choices(const win16::Snapshot& snapshot);
    int whole_percentage(int group_percent) const;
    win16::Driver& inner_;
    std::FILE* out_;
    ProgressPlan plan_;
    win16::Session* session_ = nullptr;
    std::string shown_;
    // The groups the options dialog was left with, in the order they are
    // installed; the group being installed, by its place there.
    std::vector<int> groups_;
    std::string group_text_;
    int group_at_ = -1;
    int percent_ = 0;  // the most shown so far
};

// The percentage a progress bar shows: the share of its inside, on its top
// row, in the bar's blue, as `pixel` gives the screen; -1 for no bar.
int bar_percentage(const std::function<uint32_t(int, int)>& pixel, const win16::ScreenRect& bar);

}  // namespace machine
