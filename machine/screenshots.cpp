#include "machine/screenshots.h"

#include <cstdio>
#include <filesystem>

#include "machine/script_driver.h"

namespace machine {
namespace {

constexpr int kPollsBeforeShot = 5;

std::string file_safe(const std::string& s) {
    std::string out;
    for (char c : s) out += (std::isalnum((unsigned char)c) || c == '.' || c == '-') ? c : '_';
    return out.substr(0, 40);
}

}  // namespace

ScreenshotDriver::ScreenshotDriver(win16::Driver& inner, std::string directory)
    : inner_(inner), directory_(std::move(directory)) {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) failure_ = directory_ + ": cannot be made (" + ec.message() + ")";
    else if (!std::filesystem::is_directory(directory_, ec)) failure_ = directory_ + ": is not a directory";
}

void ScreenshotDriver::take(const std::string& what) {
    if (!session_ || failure_) return;
    char name[32];
    std::snprintf(name, sizeof name, "%03d-", ++count_);
    std::string path = (std::filesystem::path(directory_) / (name + file_safe(what) + ".png")).string();
    // The screen is copied now and written while the run goes on.
    auto capture = session_->capture_screen();
    if (!capture) {
        --count_;
        failure_ = capture.error().message;
        return;
    }
    writer_.write(std::move(capture.value()), std::move(path));
}

// A window is taken the first time it is on top of the others: one that
// appears behind a prompt (the progress window behind a disk prompt) is
// taken once the prompt has gone. At the polls of a busy program the window
// may not be drawn in full yet (a progress bar is drawn after the next block
// written): it is taken a few polls later.
void ScreenshotDriver::shoot_new_windows(const win16::Snapshot& snapshot, bool settled) {
    if (snapshot.windows.empty()) return;
    const win16::WindowView& w = snapshot.windows.front();
    if (!w.is_dialog && !w.is_message_box) return;
    std::string key = answer_key(w);
    auto id = std::make_tuple(w.hwnd, key, w.occurrence);
    if (seen_.count(id)) return;
    if (!settled && (waiting_ != id || ++polls_waited_ < kPollsBeforeShot)) {
        if (waiting_ != id) polls_waited_ = 0;
        waiting_ = id;
        return;
    }
    seen_.insert(id);
    take(key + "-" + std::to_string(w.occurrence));
}

bool ScreenshotDriver::on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) {
    shoot_new_windows(snapshot, true);
    // A program started on the machine at rest: its window, as it came up.
    if (rested_ && !snapshot.windows.empty()) {
        const win16::WindowView& w = snapshot.windows.front();
        if (!w.is_dialog && !w.is_message_box && rest_windows_.insert(w.hwnd).second)
            take(w.program + "-" + std::to_string(program_windows_[w.program]++));
    }
    return inner_.on_idle(snapshot, input);
}

bool ScreenshotDriver::on_rest(const win16::Snapshot& snapshot, win16::UserInput& input, bool work_done) {
    if (work_done)
        for (const auto& w : snapshot.windows) rest_windows_.insert(w.hwnd);
    if (inner_.on_rest(snapshot, input, work_done)) {
        rested_ |= work_done;
        return true;
    }
    // The session ends now: its windows go with it.
    take("end");
    end_taken_ = true;
    return false;
}

void ScreenshotDriver::on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) {
    // A modeless window (the progress of a long operation) appears while
    // its program is busy: taken at the program's polls, once it has moved.
    shoot_new_windows(snapshot, false);
    // Asked for by the wrapped driver, or by this one alone.
    if (inner_.wants_polls()) inner_.on_poll(snapshot, input);
}

void ScreenshotDriver::final_shot() {
    if (!end_taken_) take("end");
    end_taken_ = true;
    if (auto failed = writer_.finish(); failed && !failure_) failure_ = failed;
}

}  // namespace machine
