// What the scheduler asks of the window manager: it knows tasks and time,
// USER knows windows, messages, timers and the user.
#pragma once

#include <cstdint>
#include <string>

#include "win16/user.h"

namespace win16::user {

struct Task;
struct SentMessage;

class TaskHooks {
public:
    virtual ~TaskHooks() = default;
    virtual HTASK register_task(Task& task) = 0;
    virtual void task_started(Task& task) = 0;
    // On the task's own thread, before it ends: its windows, timers, memory.
    virtual void task_ending(Task& task) = 0;
    virtual void task_gone(Task& task) = 0;
    virtual LRESULT deliver_sent(SentMessage& message) = 0;
    virtual bool idle() = 0;  // true when the driver gave input
    // Nothing happens without the user: the session's work is done and what
    // stays has settled (`work_done`), or the work waits for input. True when
    // the driver gave the session more to do (a program started, input).
    virtual bool at_rest(bool work_done) = 0;
    virtual bool driver_gave_up() = 0;
    // Real time only: the driver waits for a person, at most `timeout_ms`;
    // false when it does not wait.
    virtual bool wait_for_input(uint64_t timeout_ms) = 0;
    virtual void poll() = 0;
    virtual uint64_t next_timer_due() = 0;  // UINT64_MAX: no timer
    virtual std::string describe_waiting() = 0;
};

}  // namespace win16::user
