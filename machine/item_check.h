// Starts the Program Manager items an installation added, one after the
// other, on the machine at rest after its last restart, as a person
// double-clicks them: each program's window is looked at (its caption and
// texts) and closed again; a message box it shows is the error it told, and
// is answered as the run answers every message box. Wraps the driver that
// plays the user.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "machine/install_record.h"
#include "win16/platform.h"
#include "win16/session_io.h"

namespace machine {

class ItemChecker : public win16::Driver {
public:
    // `before`: the items there before the installation, not to be started.
    explicit ItemChecker(std::vector<InstallSummary::Item> before) : before_(std::move(before)) {}
    void set_inner(win16::Driver& inner) { inner_ = &inner; }
    void set_session(win16::Session* session) { session_ = session; }

    bool on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    bool on_rest(const win16::Snapshot& snapshot, win16::UserInput& input, bool work_done) override;
    bool wants_polls() const override { return inner_->wants_polls(); }
    void on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) override {
        inner_->on_poll(snapshot, input);
    }
    bool gave_up() const override { return inner_->gave_up(); }
    bool wait_for_input(uint64_t timeout_ms) override { return inner_->wait_for_input(timeout_ms); }

    // Each item started, in the order of the groups, once the machine has
    // been at rest.
    const std::vector<InstallSummary::ItemStart>& starts() const { return starts_; }

private:
    void note(const std::string& text);
    // The current item's program has ended (or the run has): what it did.
    void finish_current();

    std::vector<InstallSummary::Item> before_;
    win16::Driver* inner_ = nullptr;
    win16::Session* session_ = nullptr;
    std::optional<std::vector<InstallSummary::Item>> items_;  // read at the first rest
    size_t next_ = 0;
    std::optional<size_t> current_;  // into starts_: the item whose program runs
    std::set<HWND> rest_windows_;    // the windows at rest, before it started
    std::set<HWND> closed_;
    std::vector<InstallSummary::ItemStart> starts_;
};

}  // namespace machine
