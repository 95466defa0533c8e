// Fixtures for platform and program tests that need tasks: a fresh machine,
// a session on it, a programmatic driver that plays the user, and a log of
// the session's events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_machine.h"
#include "win16/platform.h"
#include "win16/session_io.h"

namespace lvtest {

// Plays the user with the test's own functions.
class TestDriver : public win16::Driver {
public:
    std::function<bool(const win16::Snapshot&, win16::UserInput&)> idle;
    std::function<void(const win16::Snapshot&, win16::UserInput&)> poll;
    std::function<bool(uint64_t)> wait;  // wait_for_input, when set

    bool on_idle(const win16::Snapshot& s, win16::UserInput& in) override { return idle ? idle(s, in) : false; }
    bool wants_polls() const override { return bool(poll); }
    void on_poll(const win16::Snapshot& s, win16::UserInput& in) override {
        if (poll) poll(s, in);
    }
    bool wait_for_input(uint64_t timeout_ms) override { return wait ? wait(timeout_ms) : false; }
};

// An event as it was, with the window it concerned copied.
struct LoggedEvent {
    win16::EventKind kind;
    uint64_t time_ms;
    std::string text;
    std::optional<win16::WindowView> window;
    int result;
    int command;
};

class EventLog : public win16::Observer {
public:
    void on_event(const win16::Event& e) override;
    std::vector<LoggedEvent> events;
    std::vector<const LoggedEvent*> of(win16::EventKind kind) const;
    bool contains(win16::EventKind kind, const std::string& text_part) const;
};

// One step of a user the test plays: it runs once, at an idle moment, with
// the snapshot of the screen; false gives no input then.
using IdleStep = std::function<bool(const win16::Snapshot&, win16::UserInput&)>;

class TaskTest : public ::testing::Test {
protected:
    explicit TaskTest(machine::NewMachineOptions options = {},
                      const std::function<void(win16::MachineSpec&)>& adjust = {});
    ~TaskTest() override;

    // Runs `body` as the WinMain of a new program, then the session until
    // the program (and whatever it started) has ended.
    win16::Session::RunResult run_program(std::function<void()> body, const std::string& module = "");
    // Runs `body` as the WinMain of the program in a file on the machine's
    // drives (an NE module such as the setup program), started as WinExec
    // starts it: its module, resources and file name are the file's.
    win16::Session::RunResult run_program_file(const std::string& dos_command_line, std::function<void()> body);
    // Starts another program in the same session, to run alongside.
    uint16_t start_program(std::function<void()> body, const std::string& module, bool resident = false);
    // Registers a program under its module name for WinExec.
    static void register_body(const std::string& module, std::function<void()> body);
    // The steps, one at each idle moment of the session, in turn.
    void play(std::vector<IdleStep> steps);

    TempMachine machine_;
    std::unique_ptr<win16::Session> session_;
    TestDriver driver_;
    EventLog log_;
};

// The first visible window of a snapshot whose caption is `caption`, or null.
const win16::WindowView* find_window(const win16::Snapshot& s, const std::string& caption);

}  // namespace lvtest
