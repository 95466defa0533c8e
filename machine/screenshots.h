// Screenshots of a run: one each time a dialog or message box appears (taken
// when the session next waits for the user, so the window has painted), and
// one when the run ends. Named so that they sort in order.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "win16/platform.h"
#include "win16/session_io.h"

namespace machine {

class ScreenshotDriver : public win16::Driver {
public:
    ScreenshotDriver(win16::Driver& inner, std::string directory);
    // A new boot's windows are new, even where their handles repeat the last
    // boot's.
    void set_session(win16::Session* session) {
        session_ = session;
        seen_.clear();
        waiting_ = {};
        polls_waited_ = 0;
    }
    bool on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    bool wants_polls() const override { return true; }
    bool gave_up() const override { return inner_.gave_up(); }
    void on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    bool wait_for_input(uint64_t timeout_ms) override { return inner_.wait_for_input(timeout_ms); }
    void final_shot();
    int shots() const { return count_; }
    // Why the directory could not be made or a picture not written, if so.
    const std::optional<std::string>& failure() const { return failure_; }

private:
    void take(const std::string& what);
    void shoot_new_windows(const win16::Snapshot& snapshot, bool settled);
    std::tuple<HWND, std::string, int> waiting_;
    int polls_waited_ = 0;
    win16::Driver& inner_;
    std::string directory_;
    win16::Session* session_ = nullptr;
    std::set<std::tuple<HWND, std::string, int>> seen_;
    int count_ = 0;
    std::optional<std::string> failure_;
};

}  // namespace machine
