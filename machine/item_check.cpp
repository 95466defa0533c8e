#include "machine/item_check.h"

#include <windows.h>

#include "machine/script_driver.h"

namespace machine {

void ItemChecker::note(const std::string& text) {
    if (session_) session_->note(text);
}

void ItemChecker::finish_current() {
    if (!current_) return;
    InstallSummary::ItemStart& item = starts_[*current_];
    if (!item.started && item.error.empty()) item.error = "it ended without showing a window";
    note("Program Manager item \"" + item.title + "\": " +
         (item.started ? "started, window \"" + item.window + "\"" : "not started") +
         (item.error.empty() ? "" : (item.started ? "; told \"" : ": \"") + item.error + "\""));
    current_.reset();
}

bool ItemChecker::on_rest(const win16::Snapshot& snapshot, win16::UserInput& input, bool work_done) {
    if (!work_done) {
        // The item's program waits for input the checker cannot give (it
        // shows no window): the run ends here, and says why.
        if (current_ && !starts_[*current_].started && starts_[*current_].error.empty())
            starts_[*current_].error = "it waits for input without showing a window";
        finish_current();
        return inner_->on_rest(snapshot, input, work_done);
    }
    finish_current();
    if (!items_) items_ = items_added(before_, program_manager_items_here());
    rest_windows_.clear();
    for (const auto& w : snapshot.windows) rest_windows_.insert(w.hwnd);
    while (next_ < items_->size()) {
        const InstallSummary::Item& item = (*items_)[next_++];
        InstallSummary::ItemStart start;
        start.title = item.title;
        start.command = item.command;
        starts_.push_back(start);
        // As Program Manager starts an item: its command line, through WinExec.
        auto started = session_ ? session_->start_program_file(item.command, SW_SHOWNORMAL)
                                : win16::Result<uint16_t>(win16::make_error("no session"));
        if (!started) {
            starts_.back().error = started.error().message;
            current_ = starts_.size() - 1;
            finish_current();
            continue;
        }
        current_ = starts_.size() - 1;
        note("Program Manager item \"" + item.title + "\" started: " + item.command);
        return true;
    }
    return inner_->on_rest(snapshot, input, work_done);
}

bool ItemChecker::on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) {
    if (!current_) return inner_->on_idle(snapshot, input);
    InstallSummary::ItemStart& item = starts_[*current_];
    // What came up since the program started, topmost first.
    for (const win16::WindowView& w : snapshot.windows) {
        if (rest_windows_.count(w.hwnd)) continue;
        if (w.is_message_box) {
            // Told once, then answered as every message box of the run is.
            if (item.error.empty()) {
                item.error = w.message_text;
                item.error_key = answer_key(w) + "-" + std::to_string(w.occurrence);
            }
            return inner_->on_idle(snapshot, input);
        }
        if (closed_.count(w.hwnd)) continue;
        if (!item.started) {
            item.started = true;
            item.window = w.caption;
            for (const auto& c : w.controls)
                if (c.visible && !c.text.empty()) item.shows.push_back(c.text);
        }
        // Seen: closed as its user closes it, from its system menu.
        closed_.insert(w.hwnd);
        if (input.close(w.hwnd)) return true;
    }
    return inner_->on_idle(snapshot, input);
}

}  // namespace machine
