// Screenshots of a run: one each time a dialog or message box appears (taken
// when the session next waits for the user, so the window has painted), and
// one when the run ends: of the machine at rest, its shell's windows there,
// when it ended so. The programs started on the machine at rest (the
// installation's items, checked) have their windows taken too. Named so
// that they sort in order.
#pragma once

#include <optional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "machine/picture_writer.h"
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
    // A look at the screen costs more than a block of a file: the busy
    // program's windows are looked at now and then, as a person glances.
    bool wants_polls() const override { return inner_.wants_polls() || ++polls_asked_ % kPollEvery == 0; }
    bool gave_up() const override { return inner_.gave_up(); }
    void on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    bool wait_for_input(uint64_t timeout_ms) override { return inner_.wait_for_input(timeout_ms); }
    bool on_rest(const win16::Snapshot& snapshot, win16::UserInput& input, bool work_done) override;
    // The end's picture, unless the machine at rest gave it already; then
    // waits until every picture is written.
    void final_shot();
    int shots() const { return count_; }
    // Why the directory could not be made or a picture not written, if so.
    const std::optional<std::string>& failure() const { return failure_; }

private:
    static constexpr unsigned kPollEvery = 16;
    mutable unsigned polls_asked_ = 0;
    void take(const std::string& what);
    void shoot_new_windows(const win16::Snapshot& snapshot, bool settled);
    std::tuple<HWND, std::string, int> waiting_;
    int polls_waited_ = 0;
    win16::Driver& inner_;
    std::string directory_;
    win16::Session* session_ = nullptr;
    std::set<std::tuple<HWND, std::string, int>> seen_;
    // Once the machine has been at rest: the windows it had then, and those
    // of the programs started on it since, taken.
    bool rested_ = false;
    std::set<HWND> rest_windows_;
    std::map<std::string, int> program_windows_;  // windows taken, by program
    bool end_taken_ = false;
    int count_ = 0;
    std::optional<std::string> failure_;
    PictureWriter writer_;  // last: it finishes its pictures before the rest goes
};

}  // namespace machine
