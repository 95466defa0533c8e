/*
 * At each poll, looks for the status window, builds its line from two texts and the measured bar,
 * and prints it if it differs from the last one, which shown_ keeps. The poll then goes on to the
 * wrapped driver, and idle calls go straight there. The pixels come from the session, so nothing
 * is drawn until one is set.
 */
#include "machine/progress_line.h"

namespace machine {
namespace {

constexpr uint32_t kBarBlue = 0x0000FF;
// The status window's controls: the group, the action, the bar.
constexpr int kGroupLine = 202;
constexpr int kActionLine = 102;
constexpr int kBar = 103;
constexpr size_t kWidth = 79;

}  // namespace

int bar_percentage(const std::function<uint32_t(int, int)>& pixel, const win16::ScreenRect& bar) {
    // The inside of the bar: one pixel in from its frame, on its top row.
    int left = bar.left + 1, right = bar.right - 1, y = bar.top + 1;
    // Also keeps the division below from a width of zero.
    if (right <= left || y >= bar.bottom) return -1;
    int blue = 0;
    for (int x = left; x < right; ++x) blue += (pixel(x, y) & 0xFFFFFF) == kBarBlue;
    // Rounds down: a bar from x 10 to 112 has 100 inside pixels, so 37 blue ones give 37.
    return blue * 100 / (right - left);
}

ProgressLine::ProgressLine(win16::Driver& inner, std::FILE* out) : inner_(inner), out_(out) {}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::show(const win16::Snapshot& snapshot) {
    if (!session_) return;
    for (const auto& w : snapshot.windows) {
        const win16::ControlView* group = w.control(kGroupLine);
        const win16::ControlView* action = w.control(kActionLine);
        const win16::ControlView* bar = w.control(kBar);
        if (!w.is_dialog || w.modal || !group || !action || !bar) continue;
        int percent = bar_percentage([this](int x, int y) { return session_->screen_pixel(x, y); }, bar->rect);
        std::string line = group->text + " | " + action->text;
        if (percent >= 0) line += " | " + std::to_string(percent) + "%";
        // A wrapped line could not be redrawn, as the carriage return goes back only to the start
        // of the last row.
        if (line.size() > kWidth) line.resize(kWidth);
        if (line == shown_) return;
        shown_ = line;
        std::fprintf(out_, "\r\x1b[K%s", line.c_str());
        std::fflush(out_);
        return;
    }
}

bool ProgressLine::on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) {
    return inner_.on_idle(snapshot, input);
}

void ProgressLine::on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) {
    show(snapshot);
    if (inner_.wants_polls()) inner_.on_poll(snapshot, input);
}

void ProgressLine::finish() {
    if (shown_.empty()) return;
    std::fprintf(out_, "\r\x1b[K");
    std::fflush(out_);
    shown_.clear();
}

}  // namespace machine
