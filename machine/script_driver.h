// The script driver, and the recorder that writes an answers file from any
// run.
#pragma once

#include <map>
#include <set>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "machine/answers.h"
#include "win16/platform.h"
#include "win16/session_io.h"

namespace machine {

// A disk of one of the machine's removable drives, as its label names it.
struct DiskChoice {
    char drive = 'A';
    int index = 0;  // from 0
    std::string label;
};
// The disk whose label a window's text names (the longest such label), as a
// person reads the sticker on the floppy the prompt asks for.
std::optional<DiskChoice> disk_named_in(const win16::Machine& machine, const win16::WindowView& w);

// Unattended runs: the script driver answers each dialog and message box
// from an answers file, and takes the default button where the file has no
// answer (or when there is no file at all). Where a window names the label
// of one of the machine's disks and the answer puts no disk in itself, it
// first puts that disk into its drive, as a patient user would.
class ScriptDriver : public win16::Driver {
public:
    // `answers` may be null: every dialog takes its default button.
    ScriptDriver(const AnswersFile* answers, win16::Session* session);
    bool on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    void set_session(win16::Session* session) {
        // Each boot has its own clock and its own windows: a handle of the
        // last boot may come back for another window.
        session_ = session;
        next_poll_ms_ = 0;
        played_.clear();
        answered_.clear();
        last_message_.clear();
    }
    bool gave_up() const override { return error_.has_value(); }
    bool wants_polls() const override;
    void on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) override;
    // Why the driver gave up, when it did.
    const std::optional<std::string>& error() const { return error_; }
    // The answers file's sections that no window of the run took.
    std::vector<const Answer*> unused() const;

private:
    bool fail(int line, const std::string& message, const std::string& origin = "");
    bool press_default(const win16::WindowView& w, win16::UserInput& input, const std::string& key);
    void insert_named_disk(const win16::WindowView& w, win16::UserInput& input);
    // Carries out an answer in its window.
    // A modeless window's answer without Result= leaves it as it is (it has
    // no default to take: its program goes on).
    bool play(const win16::WindowView& w, const Answer& a, win16::UserInput& input, const std::string& key,
              bool modeless);
    std::set<std::tuple<HWND, std::string, int>> played_;  // modeless windows answered
    // Occurrences of one dialog after which the run is taken to loop.
    static constexpr int kMaxOccurrences = 50;
    static constexpr uint64_t kPollEveryMs = 100;  // of the session's clock
    uint64_t next_poll_ms_ = 0;
    std::string last_message_;  // the first line of the last message box answered
    const AnswersFile* answers_;
    win16::Session* session_;
    std::map<std::tuple<HWND, std::string, int>, int> answered_;
    std::set<const Answer*> used_;  // across every boot
    std::optional<std::string> error_;
};

class AnswerRecorder : public win16::Observer {
public:
    explicit AnswerRecorder(win16::Machine& machine);
    void on_event(const win16::Event& e) override;
    std::string text() const { return out_.str(); }
    win16::Result<void> write(const std::string& path) const;

private:
    win16::Machine& machine_;
    std::map<char, int> disks_;  // what was in the removable drives at the last answer
    std::ostringstream out_;
};

// The key a dialog or message box is known by in answers files.
std::string answer_key(const win16::WindowView& w);

}  // namespace machine
