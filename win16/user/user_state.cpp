#include "user/user_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kernel/modules.h"
#include "user/controls.h"
#include "user/input.h"
#include "user/painting.h"
#include "user/snapshot.h"
#include "user/window_manager.h"

namespace win16::user {

UserState::UserState(Session::Impl& s) : session(s), scheduler(*s.owner, *this) {
    register_system_classes(*this);
    auto desk = std::make_unique<Window>();
    // Not through state(): this object is not the session's yet.
    for (auto& c : classes)
        if (c->name == "#32769") desk->cls = c;
    desk->proc = DefWindowProc;
    desk->style = WS_VISIBLE;
    desk->rect = RECT{0, 0, INT16(s.machine.spec().screen_width), INT16(s.machine.spec().screen_height)};
    Window* raw = desk.get();
    desktop = windows.add(std::move(desk));
    raw->hwnd = desktop;
}

void UserState::paint_desktop() {
    // The screen starts as the desktop shows it, before any window.
    paint_desktop_area(RECT{0, 0, INT16(session.machine.spec().screen_width), INT16(session.machine.spec().screen_height)});
}

UserState::~UserState() {
    // The programs end while everything they may touch still exists.
    scheduler.shutdown();
}

HTASK UserState::register_task(Task& task) {
    HTASK handle = task_handles.add(task.id);
    if (task.module_handle) kernel::bind_instance(handle, task.module_handle);
    return handle;
}

void UserState::task_started(Task& task) {
    std::string text = task.path.empty() ? task.module : task.path;
    if (!task.command_line.empty()) text += " " + task.command_line;
    kernel::notify(EventKind::program_started, text);
}

void UserState::task_ending(Task& task) {
    // What the task leaves behind goes with it: windows, timers, memory,
    // atoms, open files.
    std::vector<HWND> own;
    for (HWND h : top_level)
        if (Window* w = window(h); w && w->task == task.id) own.push_back(h);
    for (HWND h : own) DestroyWindow(h);
    std::vector<HWND> stray;
    windows.for_each([&](uint16_t h, std::unique_ptr<Window>& w) {
        if (w && w->task == task.id && h != desktop && !w->parent) stray.push_back(h);
    });
    for (HWND h : stray) DestroyWindow(h);
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.task == task.id; }),
                 timers.end());
    session.heap.release_owned_by(task.id);
    session.atoms.release_added_by(task.id);
    std::vector<int16_t> files;
    session.files.for_each([&](int16_t h, kernel::OpenFileEntry& e) {
        if (e.owner_task == task.id) files.push_back(h);
    });
    for (int16_t h : files) _lclose(h);
    task.posted.clear();
}

void UserState::task_gone(Task& task) {
    task_handles.remove(task.handle);
    kernel::unbind_instance(task.handle);
    if (task.module_handle) kernel::release_module(task.module_handle);
    kernel::notify(EventKind::program_ended, task.module + " (exit code " + std::to_string(task.exit_code) + ")");
}

LRESULT UserState::deliver_sent(SentMessage& message) {
    Window* w = window(message.hwnd);
    if (!w) return 0;
    return call_proc(*w, message.message, message.wparam, message.lparam);
}

bool UserState::idle() {
    if (!session.driver) return false;
    Snapshot snap = make_snapshot();
    InputActions input;
    return session.driver->on_idle(snap, input);
}

bool UserState::at_rest(bool work_done) {
    if (!session.driver) return false;
    Snapshot snap = make_snapshot();
    InputActions input;
    return session.driver->on_rest(snap, input, work_done);
}

bool UserState::driver_gave_up() { return session.driver && session.driver->gave_up(); }
bool UserState::wait_for_input(uint64_t timeout_ms) {
    return session.driver && session.driver->wait_for_input(timeout_ms);
}

void UserState::poll() {
    if (!session.driver || !session.driver->wants_polls()) return;
    Snapshot snap = make_snapshot();
    InputActions input;
    session.driver->on_poll(snap, input);
}

uint64_t UserState::next_timer_due() {
    uint64_t due = UINT64_MAX;
    for (const Timer& t : timers) due = std::min(due, t.due);
    return due;
}

std::string UserState::describe_waiting() {
    std::string out;
    for (HWND h : top_level) {
        Window* w = window(h);
        if (!w || !visible_chain(*w)) continue;
        if (!out.empty()) out += "; ";
        std::string program = module_of_task(w->task);
        out += (program.empty() ? "the system" : program) + " waits for input in " +
               (w->data && dynamic_cast<DialogData*>(w->data.get()) ? "dialog" : "window") + " \"" + w->text + "\"";
        if (auto* dd = dynamic_cast<DialogData*>(w->data.get()); dd && !dd->template_key.empty())
            out += " (" + dd->template_key + ")";
        else
            out += " (class " + class_name_of(*w) + ")";
    }
    if (out.empty()) {
        for (Task* t : scheduler.tasks()) {
            if (!out.empty()) out += "; ";
            out += t->module + " waits for a message and has no visible window";
        }
    }
    return out.empty() ? "no program runs" : out;
}

UserState& start_user(Session::Impl& s) {
    s.user = std::make_unique<UserState>(s);
    static_cast<UserState&>(*s.user).paint_desktop();
    return static_cast<UserState&>(*s.user);
}

Window& window_or_die(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) {
        std::fprintf(stderr, "win16: no window %u\n", unsigned(hwnd));
        std::abort();
    }
    return *w;
}

}  // namespace win16::user
