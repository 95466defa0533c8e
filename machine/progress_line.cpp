/*
 * Turns the status window into one terminal line. At idles the options dialog's boxes settle which
 * groups will be installed, in install order; at polls show() reads the group, the action and the
 * bar's pixels, weighs the bar by the plan's byte counts and prints the line if it changed. Both
 * hooks then hand the snapshot to the wrapped driver. Until a session is set nothing is shown,
 * since the pixels come from it.
 */
#include "machine/progress_line.h"

#include <algorithm>

#include "text/profile_text.h"

namespace machine {
namespace {

constexpr uint32_t kBarBlue = 0x0000FF;
// The status window's controls: the group, the action, the bar.
constexpr int kGroupLine = 202;
constexpr int kActionLine = 102;
constexpr int kBar = 103;
// One less than the usual 80 columns, so that the line does not wrap and the carriage return in
// show() can still rewrite it.
constexpr size_t kWidth = 79;
// The options dialog and its boxes: the viewer, the samples, the printer.
constexpr const char* kOptionsDialog = "DAZEVUV.3";
constexpr int kViewerBox = 211, kSamplesBox = 204, kPrinterBox = 201;
// The groups in the order the setup program installs them, and their
// section names by number.
constexpr int kInstallOrder[] = {2, 3, 4, 7, 5, 6};
constexpr const char* kSections[] = {"", "InstallPgm", "ViewerPgm", "Qfm", "PrintDrv", "SampleArt", "ReadMeFile", "HelpFile"};

}  // namespace

bool ProgressPlan::empty() const {
    return std::all_of(std::begin(group_bytes), std::end(group_bytes), [](uint64_t b) { return b == 0; });
}

ProgressPlan progress_plan_of(const std::string& script_text) {
    ProgressPlan plan;
    int group = 0;
    for (const auto& line : win16::text::parse_profile(script_text).lines) {
        using win16::text::LineKind;
        if (line.kind == LineKind::section) {
            // A section that is not in the table leaves group at 0, so its GroupTotalBytes is not
            // taken for the group before it.
            group = 0;
            for (int g = 1; g <= 7; ++g)
                if (win16::text::equal_ascii_nocase(line.name, kSections[g])) group = g;
        } else if (line.kind == LineKind::key && group && win16::text::equal_ascii_nocase(line.name, "GroupTotalBytes")) {
            uint64_t n = 0;
            for (char c : line.value) {
                // Reading stops at the first character that is no digit: "1200 x" gives 1200, an
                // empty value 0. The bound is tested before each multiplication, so n ends at 10 *
                // 2^40 + 9 at the most and cannot overflow.
                if (c < '0' || c > '9' || n > (uint64_t(1) << 40)) break;
                n = n * 10 + uint64_t(c - '0');
            }
            plan.group_bytes[group] = n;
        }
    }
    return plan;
}

int bar_percentage(const std::function<uint32_t(int, int)>& pixel, const win16::ScreenRect& bar) {
    // The inside of the bar: one pixel in from its frame, on its top row.
    int left = bar.left + 1, right = bar.right - 1, y = bar.top + 1;
    // A bar with no inside gives -1, which also keeps the division below from dividing by zero.
    // With left 10 and right 112 the columns 11 to 110 are counted: 100 pixels, of which 37 blue
    // give 37.
    if (right <= left || y >= bar.bottom) return -1;
    int blue = 0;
    for (int x = left; x < right; ++x) blue += (pixel(x, y) & 0xFFFFFF) == kBarBlue;
    return blue * 100 / (right - left);
}

ProgressLine::ProgressLine(win16::Driver& inner, std::FILE* out, ProgressPlan plan)
    : inner_(inner), out_(out), plan_(plan) {}

void ProgressLine::note_choices(const win16::Snapshot& snapshot) {
    for (const auto& w : snapshot.windows) {
        if (w.dialog_key != kOptionsDialog) continue;
        auto checked = [&](int id) {
            const win16::ControlView* c = w.control(id);
            return c && c->visible && c->check == 1;
        };
        // Built anew at each idle that shows the dialog, so the last state seen holds. With only
        // the samples box clear, the groups are 2, 3, 4, 7, 6.
        groups_.clear();
        for (int g : kInstallOrder) {
            if ((g == 2 && !checked(kViewerBox)) || (g == 5 && !checked(kSamplesBox)) || (g == 4 && !checked(kPrinterBox)))
                continue;
            groups_.push_back(g);
        }
    }
}

int ProgressLine::whole_percentage(int group_percent) const {
    if (plan_.empty() || groups_.empty() || group_at_ < 0 || size_t(group_at_) >= groups_.size()) return group_percent;
    uint64_t total = 0, before = 0;
    for (size_t i = 0; i < groups_.size(); ++i) {
        total += plan_.group_bytes[groups_[i]];
        if (int(i) < group_at_) before += plan_.group_bytes[groups_[i]];
    }
    if (total == 0) return group_percent;
    // Earlier groups count in full, the present one by its bar. With groups of 600 and 400 bytes
    // and the second at 50, done is 600 + 200 and the result 80. A negative percentage is raised
    // to 0 before it becomes unsigned.
    uint64_t done = before + plan_.group_bytes[groups_[size_t(group_at_)]] * uint64_t(std::max(group_percent, 0)) / 100;
    return int(std::min<uint64_t>(100, done * 100 / total));
}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::show(const win16::Snapshot& snapshot) {
    if (!session_) return;
    for (const auto& w : snapshot.windows) {
        const win16::ControlView* group = w.control(kGroupLine);
        const win16::ControlView* action = w.control(kActionLine);
        const win16::ControlView* bar = w.control(kBar);
        if (!w.is_dialog || w.modal || !group || !action || !bar) continue;
        int percent = bar_percentage([this](int x, int y) { return session_->screen_pixel(x, y); }, bar->rect);
        if (group->text != group_text_) {
            // The next group: its bar starts again, the whole goes on.
            group_text_ = group->text;
            // The place in groups_ is found only by counting changes of the group's text; it
            // starts at -1, so the first text seen makes it 0.
            ++group_at_;
            if (plan_.empty() || groups_.empty()) percent_ = 0;
        }
        if (percent >= 0) percent_ = std::max(percent_, whole_percentage(percent));
        std::string line = group->text + " | " + action->text;
        if (percent >= 0) line += " | " + std::to_string(percent_) + "%";
        if (line.size() > kWidth) line.resize(kWidth);
        if (line == shown_) return;
        shown_ = line;
        std::fprintf(out_, "\r\x1b[K%s", line.c_str());
        std::fflush(out_);
        return;
    }
}

bool ProgressLine::on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) {
    note_choices(snapshot);
    return inner_.on_idle(snapshot, input);
}

void ProgressLine::on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) {
    show(snapshot);
    // This class asks for polls on its own account, so the wrapped driver gets them only if it
    // wants them too.
    if (inner_.wants_polls()) inner_.on_poll(snapshot, input);
}

void ProgressLine::finish() {
    if (shown_.empty()) return;
    std::fprintf(out_, "\r\x1b[K");
    std::fflush(out_);
    shown_.clear();
}

}  // namespace machine
