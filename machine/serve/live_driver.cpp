#include "machine/serve/live_driver.h"

#include <algorithm>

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
    publish();
    if (give_input(input)) {
        state_.publish_state(RunState{Phase::running, "", true});
        return true;
    }
    const win16::WindowView* w = snapshot.input_window();
    state_.publish_state(RunState{Phase::waiting, w ? "\"" + w->caption + "\"" : "", true});
    return false;
}

void LiveDriver::on_poll(const win16::Snapshot&, win16::UserInput& input) {
    if (std::chrono::steady_clock::now() - last_published_ >= kPollPublishInterval) publish();
    state_.publish_state(RunState{Phase::running, "", true});
    if (state_.has_input()) give_input(input);
}

bool LiveDriver::wait_for_input(uint64_t timeout_ms) {
    state_.wait_for_input(std::chrono::milliseconds(std::clamp(timeout_ms, kShortestWaitMs, kLongestWaitMs)));
    return true;
}

void LiveDriver::on_event(const win16::Event& event) {
    state_.add_transcript(transcript_stamp(event.time_ms) + describe_event(event));
}

void LiveDriver::note(uint64_t time_ms, const std::string& text) { state_.add_transcript(transcript_stamp(time_ms) + text); }

void LiveDriver::run_ended(bool ok, const std::string& message) {
    publish();
    state_.publish_state(RunState{Phase::ended, ok ? "the program ran to its end" : message, ok});
}

}  // namespace machine::serve
