// Tasks and the cooperative scheduler. Every task runs its program on a host
// thread of its own, but only the holder of the baton runs: a task gives it
// up only where Windows 3.1 switches tasks (waiting for a message, yielding,
// sending to another task's window), and the scheduler hands it on in a fixed
// order, so every run is repeatable. Between tasks the driver gives input and
// simulated time moves on; the task that gives the baton up takes that turn
// itself and hands the baton straight to the next task, since every trip
// through another thread costs a wake-up. The host thread that runs the
// session holds the baton for what only it does: ending tasks, ending the
// run, and waiting in real time for a person.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel/clock.h"
#include "kernel/task_context.h"
#include "win16/platform.h"
#include "win16/user.h"

namespace win16::user {

class TaskHooks;

// Thrown inside a task to end it where it stands (the session is ending).
struct TaskTerminated {};

struct SentMessage {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    uint32_t sender = 0;
    bool done = false;
    LRESULT result = 0;
};

// A message in a task's queue. Mouse input the user gave outside any
// capture waits there with its screen position until the task takes it:
// then the window under it is found by hit-testing (WM_NCHITTEST), as
// Windows finds it when a program takes the input.
struct QueuedMessage {
    MSG msg{};
    bool hit_test = false;  // msg.hwnd is the top-level window under msg.pt
    uint64_t input_time = 0;  // when the user gave the input (session clock)
};

struct Task {
    enum class State { starting, running, waiting, yielding, finished };

    uint32_t id = 0;
    HTASK handle = 0;       // also the instance handle of the program
    HINSTANCE prev_instance = 0;
    std::string module;     // upper case
    std::string command_line;
    std::string path;       // DOS path of the program file, or ""
    uint16_t module_handle = 0;  // its module
    int16_t show = SW_SHOWNORMAL;
    bool resident = false;  // a shell or driver: the session does not wait for it
    ProgramEntry entry;

    std::thread thread;
    kernel::TaskContext context;
    std::deque<QueuedMessage> posted;
    std::deque<SentMessage*> sent;
    int in_send = 0;  // sent messages being answered now
    bool quit = false;
    int16_t quit_code = 0;
    MSG last_message{};
    // The paint epoch at which none of its windows had anything to paint.
    uint64_t nothing_to_paint_at = 0;

    State state = State::starting;
    std::function<bool()> ready;  // while waiting: whether it can go on
    bool terminate = false;
    int16_t exit_code = 0;
};

enum class RunEnd { finished, restart, exit, stuck, limit };

struct RunOutcome {
    RunEnd end = RunEnd::finished;
    std::string message;
};

class Scheduler {
public:
    Scheduler(Session& session, class TaskHooks& hooks);
    ~Scheduler();

    Task& start(const std::string& module, ProgramEntry entry, const std::string& command_line, int16_t show,
                bool resident, const std::string& path, uint16_t module_handle);

    // On the session's host thread: runs tasks until no program but the
    // residents is left, Windows exits, or nothing can make progress.
    RunOutcome run(uint64_t time_limit_ms);

    // On a task's thread.
    void wait(Task& self, std::function<bool()> ready, uint32_t switch_to = 0);
    void yield(Task& self);
    LRESULT send(Task& self, Task& receiver, SentMessage& message);
    // Ends every task (on the host thread).
    void shutdown();
    // Windows is to exit (or restart) once the calling task has unwound.
    void request_exit(bool restart);

    Task* find(uint32_t id);
    Task* by_handle(HTASK handle);
    std::vector<Task*> tasks();
    kernel::Clock& clock();
    bool in_task_thread() const;

private:
    RunOutcome run_turns(uint64_t time_limit_ms);
    void task_main(Task* task);
    void give_baton(uint32_t to);
    void wait_for_baton(uint32_t id);
    void pass_baton(uint32_t from, uint32_t to);
    Task* pick_runnable(bool& only_yielding);
    // The turn between tasks, on whichever thread holds the baton: the next
    // task to run, after the driver's input or the simulated clock's move
    // where every task waits; null when none can run without the host's own
    // part (real time, the time limit, no progress).
    Task* take_turn();
    // A task giving the baton up: whom to give it to, 0 for the host thread.
    uint32_t next_from_task();
    bool any_finished() const;
    bool another_task_can_run(const Task& self);
    void reap_finished();
    void terminate_all();
    bool only_residents_left();
    // The session's work is done: the programs that stay (the shell) do
    // what they have in hand, their windows made and painted, without input
    // and without time passing.
    void settle_residents();

    Session& session_;
    TaskHooks& hooks_;
    // The baton: who may run. Each thread waits on a signal of its own, so
    // that passing the baton wakes the one thread that takes it.
    std::condition_variable& signal_of(uint32_t id);  // with mutex_ held
    std::mutex mutex_;
    std::map<uint32_t, std::unique_ptr<std::condition_variable>> signals_;
    std::atomic<uint32_t> baton_{0};  // 0: the host thread
    // While run() keeps the session on one processor, that processor: each
    // task's thread goes there when it takes its turn.
    std::atomic<int> processor_{-1};
    uint32_t next_id_ = 1;
    uint32_t last_run_ = 0;
    std::vector<std::unique_ptr<Task>> tasks_;
    bool exit_requested_ = false;
    bool restart_requested_ = false;
    uint64_t time_limit_ms_ = UINT64_MAX;
    // A task took a turn that found nothing to run, the driver asked: the
    // host goes on from there rather than ask the driver again.
    bool turn_taken_without_task_ = false;
};

// WinExec, with the choice of a resident task (one that does not keep the
// session's run going, as the shell).
unsigned exec_program(const char* command_line, unsigned show, bool resident);

}  // namespace win16::user
