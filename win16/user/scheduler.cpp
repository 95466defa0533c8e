#include "user/scheduler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "host/processor_pin.h"
#include "kernel/session_impl.h"
#include "user/task_hooks.h"

namespace win16::user {

namespace {

// Where the tasks run on processors of their own, a turn that comes back
// within a few microseconds is taken by spinning; a longer one sleeps on the
// task's condition variable (a futex), so that a waiting task burns no
// processor while another works. On one processor a spin would only keep
// the task that has the turn from running.
constexpr int kSpinsBeforeSleep = 200;

inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace
namespace {

thread_local Task* t_task = nullptr;
thread_local int t_processor = -1;  // the one the thread is kept on

}  // namespace

Task* current_task() { return t_task; }

Scheduler::Scheduler(Session& session, TaskHooks& hooks) : session_(session), hooks_(hooks) {}

kernel::Clock& Scheduler::clock() { return session_.impl().clock; }

Scheduler::~Scheduler() { shutdown(); }

void Scheduler::shutdown() {
    terminate_all();
    reap_finished();
}

Task& Scheduler::start(const std::string& module, ProgramEntry entry, const std::string& command_line, int16_t show,
                       bool resident, const std::string& path, uint16_t module_handle) {
    auto task = std::make_unique<Task>();
    task->module_handle = module_handle;
    task->id = next_id_++;
    task->module = module;
    task->entry = std::move(entry);
    task->command_line = command_line;
    task->show = show;
    task->resident = resident;
    task->path = path;
    // A program starts where the one that started it stands.
    Task* parent = current_task();
    task->context = parent ? parent->context : kernel::new_task_context(session_.impl());
    task->context.task_id = task->id;
    task->context.doserrno = 0;
    if (!path.empty()) {
        size_t slash = path.rfind('\\');
        task->context.module_directory = slash == std::string::npos ? "" : path.substr(0, slash);
    }
    for (auto& other : tasks_)
        if (other->state != Task::State::finished && other->module_handle == module_handle) task->prev_instance = other->handle;
    Task* raw = task.get();
    tasks_.push_back(std::move(task));
    raw->handle = hooks_.register_task(*raw);
    raw->thread = std::thread([this, raw] { task_main(raw); });
    return *raw;
}

void Scheduler::task_main(Task* task) {
    wait_for_baton(task->id);
    t_task = task;
    kernel::bind_thread(&session_, &task->context);
    if (!task->terminate) {
        task->state = Task::State::running;
        hooks_.task_started(*task);
        try {
            task->exit_code = task->entry(task->handle, task->prev_instance, task->command_line.data(), task->show);
        } catch (const TaskTerminated&) {
        }
    }
    try {
        hooks_.task_ending(*task);
    } catch (const TaskTerminated&) {
    }
    // Whoever still waits for an answer from this task gets none.
    for (SentMessage* m : task->sent) {
        m->done = true;
        m->result = 0;
    }
    task->sent.clear();
    task->state = Task::State::finished;
    kernel::bind_thread(nullptr, nullptr);
    t_task = nullptr;
    give_baton(0);
}

std::condition_variable& Scheduler::signal_of(uint32_t id) {
    auto& signal = signals_[id];
    if (!signal) signal = std::make_unique<std::condition_variable>();
    return *signal;
}

void Scheduler::give_baton(uint32_t to) {
    std::condition_variable* signal;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        baton_.store(to);
        signal = &signal_of(to);
    }
    // Woken after the lock is free: the taker, which may run at once on
    // this processor, does not find it held and sleep again.
    signal->notify_one();
}

void Scheduler::wait_for_baton(uint32_t id) {
    // Most turns come back within microseconds (a message sent and answered,
    // a poll): a short spin takes them without the host's sleep and wake-up.
    const int spins = processor_.load(std::memory_order_relaxed) < 0 ? kSpinsBeforeSleep : 0;
    bool taken = false;
    for (int i = 0; i < spins && !taken; ++i) {
        // The giver's store releases what it wrote before it.
        taken = baton_.load(std::memory_order_acquire) == id;
        if (!taken) spin_pause();
    }
    if (!taken) {
        std::unique_lock<std::mutex> lock(mutex_);
        signal_of(id).wait(lock, [&] { return baton_.load() == id; });
    }
    // A thread that waited since an earlier run may be on another processor.
    const int processor = processor_.load(std::memory_order_relaxed);
    if (processor >= 0 && t_processor != processor && host::keep_on_processor(processor)) t_processor = processor;
}

void Scheduler::pass_baton(uint32_t from, uint32_t to) {
    give_baton(to);
    wait_for_baton(from);
}

bool Scheduler::in_task_thread() const { return t_task != nullptr; }

void Scheduler::wait(Task& self, std::function<bool()> ready, uint32_t switch_to) {
    auto can_go = [&self, &ready] { return self.terminate || !self.sent.empty() || ready(); };
    for (;;) {
        if (self.terminate) throw TaskTerminated{};
        if (!self.sent.empty()) {
            SentMessage* m = self.sent.front();
            self.sent.pop_front();
            ++self.in_send;
            m->result = hooks_.deliver_sent(*m);
            --self.in_send;
            m->done = true;
            // The sender goes on at once, as it does in Windows.
            Task* sender = find(m->sender);
            if (sender && sender->state == Task::State::waiting) {
                self.ready = can_go;
                self.state = Task::State::waiting;
                pass_baton(self.id, sender->id);
                self.state = Task::State::running;
            }
            continue;
        }
        if (ready()) {
            self.ready = nullptr;
            return;
        }
        self.ready = can_go;
        self.state = Task::State::waiting;
        pass_baton(self.id, switch_to ? switch_to : next_from_task());
        switch_to = 0;
        self.state = Task::State::running;
    }
}

bool Scheduler::another_task_can_run(const Task& self) {
    for (auto& t : tasks_) {
        if (t.get() == &self) continue;
        if (t->state == Task::State::starting || t->state == Task::State::yielding) return true;
        if (t->state == Task::State::waiting && t->ready && t->ready()) return true;
    }
    return false;
}

void Scheduler::yield(Task& self) {
    // A program polling between the steps of a long operation: time passes
    // and the driver may act. When no other program can run, the turn comes
    // straight back, without a trip through the host thread; the outcome is
    // the same as the scheduler's, only cheaper.
    if (!exit_requested_ && !another_task_can_run(self)) {
        clock().advance_by(1);
        hooks_.poll();
        if (!another_task_can_run(self)) {
            if (self.terminate) throw TaskTerminated{};
            return;
        }
    }
    self.ready = [] { return true; };
    self.state = Task::State::yielding;
    pass_baton(self.id, next_from_task());
    self.state = Task::State::running;
    self.ready = nullptr;
    if (self.terminate) throw TaskTerminated{};
}

LRESULT Scheduler::send(Task& self, Task& receiver, SentMessage& message) {
    message.sender = self.id;
    receiver.sent.push_back(&message);
    bool receiver_waits = receiver.state == Task::State::waiting || receiver.state == Task::State::yielding;
    wait(self, [&message] { return message.done; }, receiver_waits ? receiver.id : 0);
    return message.result;
}

void Scheduler::request_exit(bool restart) {
    exit_requested_ = true;
    restart_requested_ = restart;
}

Task* Scheduler::find(uint32_t id) {
    for (auto& t : tasks_)
        if (t->id == id) return t.get();
    return nullptr;
}

Task* Scheduler::by_handle(HTASK handle) {
    for (auto& t : tasks_)
        if (t->handle == handle && t->state != Task::State::finished) return t.get();
    return nullptr;
}

std::vector<Task*> Scheduler::tasks() {
    std::vector<Task*> out;
    for (auto& t : tasks_)
        if (t->state != Task::State::finished) out.push_back(t.get());
    return out;
}

Task* Scheduler::pick_runnable(bool& only_yielding) {
    only_yielding = false;
    if (tasks_.empty()) return nullptr;
    // Round robin from the task after the one that ran last.
    std::vector<Task*> order;
    for (auto& t : tasks_)
        if (t->id > last_run_) order.push_back(t.get());
    for (auto& t : tasks_)
        if (t->id <= last_run_) order.push_back(t.get());
    Task* yielding = nullptr;
    for (Task* t : order) {
        switch (t->state) {
        case Task::State::starting:
            return t;
        case Task::State::waiting:
            if (t->ready && t->ready()) return t;
            break;
        case Task::State::yielding:
            if (!yielding) yielding = t;
            break;
        default:
            break;
        }
    }
    only_yielding = yielding != nullptr;
    return yielding;
}

void Scheduler::reap_finished() {
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if ((*it)->state == Task::State::finished) {
            if ((*it)->thread.joinable()) (*it)->thread.join();
            hooks_.task_gone(**it);
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
}

void Scheduler::terminate_all() {
    // Newest first: a program's helpers go before the shell that started it.
    for (auto it = tasks_.rbegin(); it != tasks_.rend(); ++it) {
        Task* t = it->get();
        if (t->state == Task::State::finished) continue;
        t->terminate = true;
        pass_baton(0, t->id);
    }
}

bool Scheduler::only_residents_left() {
    return std::none_of(tasks_.begin(), tasks_.end(), [](const std::unique_ptr<Task>& t) {
        return t->state != Task::State::finished && !t->resident;
    });
}

void Scheduler::settle_residents() {
    // A shell that never stops posting to itself must not hold the run.
    constexpr int kMostTurns = 10000;
    for (int turn = 0; turn < kMostTurns; ++turn) {
        reap_finished();
        if (exit_requested_ || !only_residents_left()) return;
        bool only_yielding = false;
        Task* t = pick_runnable(only_yielding);
        if (!t || only_yielding) return;
        last_run_ = t->id;
        pass_baton(0, t->id);
    }
}

bool Scheduler::any_finished() const {
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [](const std::unique_ptr<Task>& t) { return t->state == Task::State::finished; });
}

Task* Scheduler::take_turn() {
    for (;;) {
        bool only_yielding = false;
        Task* t = pick_runnable(only_yielding);
        if (t && only_yielding) {
            // A program polls for input between the steps of a long
            // operation: time passes, and the driver may act meanwhile.
            clock().advance_by(1);
            hooks_.poll();
        }
        if (t) {
            last_run_ = t->id;
            return t;
        }
        // Every task waits. The user acts first; then time moves on.
        if (hooks_.idle()) continue;
        if (!clock().simulated() || hooks_.driver_gave_up()) return nullptr;
        uint64_t due = hooks_.next_timer_due();
        if (due == UINT64_MAX) return nullptr;
        clock().advance_to(due);
        if (clock().now() > time_limit_ms_) return nullptr;
    }
}

uint32_t Scheduler::next_from_task() {
    // What the host thread would do first stays with it; so does real time,
    // where its driver may wait for a person. A task being ended gives the
    // baton back to the host, which is ending the run.
    if (const Task* self = current_task(); self && self->terminate) return 0;
    if (!clock().simulated() || exit_requested_ || any_finished() || only_residents_left() ||
        clock().now() > time_limit_ms_)
        return 0;
    if (Task* t = take_turn()) return t->id;
    turn_taken_without_task_ = clock().now() <= time_limit_ms_;
    return 0;
}

RunOutcome Scheduler::run(uint64_t time_limit_ms) {
    // In simulated time the session runs flat out, a turn after another:
    // on the processor its host thread is on. In real time, where a person
    // and the live screen's threads take their part, the host places them.
    std::optional<host::ProcessorPin> pin;
    if (clock().simulated()) {
        if (std::optional<int> processor = host::current_processor()) {
            pin.emplace(*processor);
            if (pin->held()) processor_ = t_processor = *processor;
        }
    }
    RunOutcome outcome = run_turns(time_limit_ms);
    processor_ = t_processor = -1;
    return outcome;
}

RunOutcome Scheduler::run_turns(uint64_t time_limit_ms) {
    time_limit_ms_ = time_limit_ms;
    for (;;) {
        reap_finished();
        if (exit_requested_) {
            terminate_all();
            reap_finished();
            RunOutcome out{restart_requested_ ? RunEnd::restart : RunEnd::exit, ""};
            exit_requested_ = restart_requested_ = false;
            return out;
        }
        if (only_residents_left()) {
            settle_residents();
            if (exit_requested_ || !only_residents_left()) continue;
            if (hooks_.at_rest(true)) continue;
            terminate_all();
            reap_finished();
            return {RunEnd::finished, ""};
        }
        if (clock().now() > time_limit_ms) {
            std::string why = "the session ran out of time (" + std::to_string(time_limit_ms / 1000) +
                              " s of the session's clock): " + hooks_.describe_waiting();
            terminate_all();
            reap_finished();
            return {RunEnd::limit, why};
        }
        Task* t = turn_taken_without_task_ ? nullptr : take_turn();
        turn_taken_without_task_ = false;
        if (t) {
            pass_baton(0, t->id);
            continue;
        }
        if (clock().now() > time_limit_ms) continue;
        if (hooks_.driver_gave_up()) {
            std::string why = "the user's driver gave up: " + hooks_.describe_waiting();
            terminate_all();
            reap_finished();
            return {RunEnd::stuck, why};
        }
        uint64_t due = hooks_.next_timer_due();
        if (!clock().simulated()) {
            // A person may be at the screen: the driver waits for them until
            // the next timer is due or the time runs out, whichever is first.
            uint64_t now = clock().now();
            uint64_t until = std::min(due, time_limit_ms + 1);
            if (hooks_.wait_for_input(until > now ? until - now : 0)) continue;
            if (due != UINT64_MAX) {
                if (due > now) std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint64_t>(due - now, 50)));
                continue;
            }
        }
        std::string why = "the session can make no progress: " + hooks_.describe_waiting();
        if (hooks_.at_rest(false)) continue;
        terminate_all();
        reap_finished();
        return {RunEnd::stuck, why};
    }
}

}  // namespace win16::user
