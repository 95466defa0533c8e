// Everything one boot of Windows keeps, reached through the calling thread.
#pragma once

#include <memory>
#include <string>

#include "kernel/atoms.h"
#include "kernel/clock.h"
#include "kernel/directory_cache.h"
#include "kernel/file_table.h"
#include "kernel/global_heap.h"
#include "kernel/machine_impl.h"
#include "kernel/profile_cache.h"
#include "kernel/search_table.h"
#include "kernel/task_context.h"
#include "win16/platform.h"
#include "win16/session_io.h"

namespace win16 {
namespace kernel {
// The state a subsystem (GDI, USER, the module loader) keeps per session,
// made when the subsystem is first used.
struct Subsystem {
    virtual ~Subsystem() = default;
};
}  // namespace kernel

struct Session::Impl {
    explicit Impl(Machine& machine);

    Session* owner = nullptr;  // the session this is the state of
    std::vector<uint32_t> screen_rgb;  // the screen in RGB, as Session::screen() last gave it
    Machine& machine;
    kernel::FileTable files;
    kernel::SearchTable searches;
    kernel::GlobalHeap heap;
    kernel::AtomTable atoms;
    kernel::ProfileCache profiles;
    kernel::DirectoryCache directories;
    std::string environment_block;  // "NAME=value\0...\0\0"
    kernel::TaskContext boot_context;
    kernel::Clock clock;
    std::vector<Observer*> observers;
    Driver* driver = nullptr;
    // Destroyed in reverse order: windows go before the GDI objects they use.
    std::unique_ptr<kernel::Subsystem> gdi;
    std::unique_ptr<kernel::Subsystem> modules;
    std::unique_ptr<kernel::Subsystem> user;
};

namespace kernel {

// The session and task context of the calling thread. Calling the API from a
// thread that belongs to no session is a fault of the caller: it aborts with
// a message rather than touching some other session's state.
extern constinit thread_local Session* t_session;
[[noreturn]] void no_session();
// Inline: every API call comes through here, most of them several times.
inline Session::Impl& session() {
    if (!t_session) [[unlikely]]
        no_session();
    return t_session->impl();
}
TaskContext& task();
Drive* drive(char letter);  // null when the machine has no such drive
// Binds the calling thread (used by SessionBinding and by the task threads).
void bind_thread(Session* session, TaskContext* context);
TaskContext new_task_context(Session::Impl& session);

// The machine's local time, from UTC seconds and back.
int64_t to_local(int64_t utc);
// Tells the session's observers (the transcript, a recorder) what happened.
void notify(EventKind kind, const std::string& text);
void notify(Event event);
int64_t to_utc(int64_t local);

}  // namespace kernel
}  // namespace win16
