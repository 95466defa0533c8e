// What the session shows and what the person sends, exchanged between the
// session's thread and the server's: the screen, the drives, the transcript,
// the run's state, and the input waiting to be given. The session publishes
// from its driver's calls, when no task draws; each page takes what it has
// not seen yet.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "machine/serve/live_input.h"
#include "machine/serve/screen_diff.h"
#include "win16/platform.h"

namespace machine::serve {

struct DriveView {
    char letter = 0;
    std::string kind;                // "fixed", "removable", "remote", "cdrom"
    std::string label;
    std::vector<std::string> disks;  // a removable drive's disks: label, or folder name
    int inserted = -1;               // the disk in it, from 0; -1: none
    bool operator==(const DriveView&) const = default;
};

enum class Phase { starting, running, waiting, ended };
const char* phase_name(Phase phase);  // "starting", "running", "waiting", "ended"

struct RunState {
    Phase phase = Phase::starting;
    std::string detail;  // what is waited for; how the run ended
    bool ok = true;
    std::string outcome;  // an installation's at its end: "completed", "failed", "cancelled"
    bool operator==(const RunState&) const = default;
};

// What one page has been sent so far.
struct PageCursor {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    uint64_t screen_version = 0, drives_version = 0, state_version = 0;
    size_t transcript_sent = 0;
};

// What became of a post of input.
enum class Queued { taken, ended, full };

struct Patch {
    PixelRect rect;
    std::vector<uint32_t> pixels;
};

struct PageUpdate {
    int width = 0, height = 0;  // set when the page gets a whole new screen
    std::vector<Patch> patches;
    std::vector<std::string> transcript;
    std::optional<std::vector<DriveView>> drives;
    std::optional<RunState> state;
};

class LiveState {
public:
    // The session's side.
    void publish_screen(const win16::ScreenPixels& screen);
    void publish_drives(std::vector<DriveView> drives);
    void publish_state(RunState state);
    void add_transcript(std::string entry);
    RunState state() const;
    // The next input, runs of mouse moves folded into their last.
    std::optional<LiveInput> take_input();
    bool has_input() const { return has_input_.load(std::memory_order_relaxed); }
    // Holds the session until input comes, the time passes, or serving stops.
    void wait_for_input(std::chrono::milliseconds timeout);

    // The server's side. All of the inputs are taken or none: none once the
    // run has ended, nor while so much waits that these would go past
    // kMostQueuedInputs (the session is busy, the page keeps sending).
    static constexpr size_t kMostQueuedInputs = 4096;
    Queued queue_input(const std::vector<LiveInput>& inputs);
    // What the page has not seen, waiting up to `timeout` for some; false
    // when serving stops.
    bool next_update(PageCursor& cursor, PageUpdate& update, std::chrono::milliseconds timeout);
    std::vector<uint8_t> screen_png() const;
    void page_opened();
    void page_closed();
    // Ends the pages' streams and the session's wait.
    void stop();
    bool stopping() const;
    // Returns once no page is open and none went in the last `grace` (a
    // page being reloaded comes back within it), or serving stops: at once
    // when no page has been open lately.
    void wait_until_unwatched(std::chrono::milliseconds grace);

private:
    using Clock = std::chrono::steady_clock;
    mutable std::mutex mutex_;
    std::condition_variable pages_;    // news for the pages
    std::condition_variable session_;  // news for the session
    std::atomic<bool> has_input_{false};
    // Written by the session's thread alone, under the lock.
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    uint64_t screen_version_ = 0;
    std::vector<DriveView> drives_;
    uint64_t drives_version_ = 0;
    RunState state_;
    uint64_t state_version_ = 1;
    std::vector<std::string> transcript_;
    std::deque<LiveInput> inputs_;
    bool stopping_ = false;
    int open_pages_ = 0;
    std::optional<Clock::time_point> last_page_went_;  // none: no page has been open
};

}  // namespace machine::serve
