#include "machine/serve/live_driver.h"

#include <algorithm>
#include <thread>

#include "machine/transcript.h"

namespace machine::serve {
namespace {

// A busy program polls often; the page need not see every step.
constexpr auto kPollPublishInterval = std::chrono::milliseconds(40);
// However long the session may wait, it looks round at least this often;
// and it waits a little even when a timer is overdue that no program can
// take yet, rather than spin.
constexpr uint64_t kLongestWaitMs = 60 * 60 * 1000;
constexpr uint64_t kShortestWaitMs = 2;
// A session that waits with nothing due this soon waits for the person,
// whatever window is up: a program in its window with no timers. One whose
// timer comes sooner, with no modal dialog or message box up, is working
// on its timer (the font manager's setup, a program waiting for another).
constexpr uint64_t kIdleIsWaitingMs = 10 * 1000;

RunState state_of(Phase phase, std::string detail = "", bool ok = true, std::string outcome = "") {
    RunState s;
    s.phase = phase;
    s.detail = std::move(detail);
    s.ok = ok;
    s.outcome = std::move(outcome);
    return s;
}

std::string folder_name(const std::string& path) {
    std::string p = path;
    while (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    size_t slash = p.find_last_of("/\\");
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::vector<DriveView> drives_of(win16::Machine& machine) {
    std::vector<DriveView> drives;
    for (const win16::DriveSpec& d : machine.spec().drives) {
        DriveView view;
        view.letter = d.letter;
        view.kind = win16::drive_kind_name(d.kind);
        view.label = d.label;
        if (d.kind == win16::DriveKind::removable) {
            for (const win16::DiskSpec& disk : d.disks) view.disks.push_back(disk.label.empty() ? folder_name(disk.host_dir) : disk.label);
            view.inserted = machine.inserted_disk(d.letter);
        }
        drives.push_back(std::move(view));
    }
    return drives;
}

}  // namespace

void LiveDriver::publish() {
    if (!session_) return;
    state_.publish_screen(session_->screen());
    state_.publish_drives(drives_of(session_->machine()));
    last_published_ = std::chrono::steady_clock::now();
}

bool LiveDriver::give_input(win16::UserInput& input) {
    while (std::optional<LiveInput> next = state_.take_input()) {
        if (apply_input(*next, input)) return true;
        if (next->kind == LiveInput::Kind::disk && session_)
            session_->note(std::string("drive ") + next->drive + ": has no disk " + std::to_string(next->disk));
    }
    return false;
}

bool LiveDriver::on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) {
    at_rest_ = false;
    publish();
    if (give_input(input)) {
        state_.publish_state(state_of(Phase::running));
        return true;
    }
    const win16::WindowView* w = snapshot.input_window();
    idle_window_ = w ? "\"" + w->caption + "\"" : "";
    idle_asks_ = w && w->enabled && (w->is_message_box || (w->is_dialog && w->modal));
    return false;
}

void LiveDriver::on_poll(const win16::Snapshot&, win16::UserInput& input) {
    // The pace: the time since the last poll, made up to poll_pace_.
    const auto due = last_poll_ + poll_pace_;
    if (poll_pace_.count() > 0 && std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
    last_poll_ = std::chrono::steady_clock::now();
    at_rest_ = false;
    if (last_poll_ - last_published_ >= kPollPublishInterval) publish();
    state_.publish_state(state_of(Phase::running));
    if (state_.has_input()) give_input(input);
}

bool LiveDriver::wait_for_input(uint64_t timeout_ms) {
    // The state only now, when the session is known to wait: until when.
    const bool waits_for_person = idle_asks_ || timeout_ms >= kIdleIsWaitingMs;
    state_.publish_state(waits_for_person ? state_of(Phase::waiting, idle_window_) : state_of(Phase::running));
    state_.wait_for_input(std::chrono::milliseconds(std::clamp(timeout_ms, kShortestWaitMs, kLongestWaitMs)));
    return true;
}

bool LiveDriver::on_rest(const win16::Snapshot&, win16::UserInput&, bool) {
    publish();
    at_rest_ = true;
    return false;
}

void LiveDriver::on_event(const win16::Event& event) {
    state_.add_transcript(transcript_stamp(event.time_ms) + describe_event(event));
}

void LiveDriver::note(uint64_t time_ms, const std::string& text) { state_.add_transcript(transcript_stamp(time_ms) + text); }

void LiveDriver::run_ended(bool ok, const std::string& message) {
    if (!at_rest_) publish();
    // Until the outcome is told, lvsetup is still at work on the run.
    state_.publish_state(outcome_follows_ ? state_of(Phase::running)
                                          : state_of(Phase::ended, ok ? "the program ran to its end" : message, ok));
}

}  // namespace machine::serve
