// The session seen from the host: starting programs, running, the driver and
// the observers; and the program-start and exit calls of the API.
#include <map>
#include <optional>
#include <mutex>

#include "gdi/display.h"
#include "kernel/dos_path.h"
#include "kernel/modules.h"
#include "kernel/search_path.h"
#include "user/window_manager.h"

namespace win16 {
namespace {

std::mutex registry_mutex;

std::map<std::string, ProgramEntry>& registry() {
    static std::map<std::string, ProgramEntry> programs;
    return programs;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// Binds the calling thread to the session for a while, as its host thread.
class HostBinding {
public:
    explicit HostBinding(Session& s) : previous_(Session::current()), previous_context_(kernel_context()) {
        if (previous_ != &s) kernel::bind_thread(&s, &s.impl().boot_context);
    }
    ~HostBinding() {
        if (previous_ != Session::current()) kernel::bind_thread(previous_, previous_context_);
    }

private:
    static kernel::TaskContext* kernel_context() { return Session::current() ? &kernel::task() : nullptr; }
    Session* previous_;
    kernel::TaskContext* previous_context_;
};

}  // namespace

void register_program(const std::string& module, ProgramEntry entry) {
    std::lock_guard<std::mutex> lock(registry_mutex);
    registry()[upper(module)] = std::move(entry);
}

const ProgramEntry* find_program(const std::string& module) {
    std::lock_guard<std::mutex> lock(registry_mutex);
    auto it = registry().find(upper(module));
    return it == registry().end() ? nullptr : &it->second;
}

const char* event_kind_name(EventKind kind) {
    switch (kind) {
    case EventKind::program_started: return "program started";
    case EventKind::program_ended: return "program ended";
    case EventKind::dialog_shown: return "dialog shown";
    case EventKind::dialog_closed: return "dialog closed";
    case EventKind::message_box_shown: return "message box";
    case EventKind::message_box_closed: return "message box closed";
    case EventKind::beep: return "beep";
    case EventKind::windows_restart: return "Windows restart";
    case EventKind::windows_exit: return "Windows exit";
    case EventKind::file_created: return "file created";
    case EventKind::file_deleted: return "file deleted";
    case EventKind::file_renamed: return "file renamed";
    case EventKind::attributes_set: return "attributes set";
    case EventKind::directory_created: return "directory created";
    case EventKind::profile_written: return "profile written";
    case EventKind::profile_write_failed: return "profile write failed";
    case EventKind::input: return "input";
    case EventKind::note: return "note";
    case EventKind::menu_chosen: return "menu chosen";
    case EventKind::window_moved: return "window moved";
    }
    return "event";
}

Result<uint16_t> Session::start_program(const std::string& module, const std::string& command_line, int16_t show,
                                        bool resident) {
    HostBinding bind(*this);
    const ProgramEntry* entry = find_program(module);
    if (!entry) return make_error("no program named " + module + " is known to the platform");
    uint16_t handle = kernel::add_fileless_module(module);
    user::Task& t = user::state().scheduler.start(upper(module), *entry, command_line, show, resident, "", handle);
    return uint16_t(t.handle);
}

Result<uint16_t> Session::start_program_file(const std::string& command_line, int16_t show, bool resident) {
    HostBinding bind(*this);
    UINT result = user::exec_program(command_line.c_str(), UINT(show), resident);
    if (result < 32) return make_error("WinExec error " + std::to_string(result) + " for " + command_line);
    return uint16_t(result);
}

Session::RunResult Session::run(uint64_t time_limit_ms) {
    HostBinding bind(*this);
    user::RunOutcome out = user::state().scheduler.run(time_limit_ms);
    RunResult r;
    r.message = out.message;
    switch (out.end) {
    case user::RunEnd::finished: r.end = End::finished; break;
    case user::RunEnd::restart: r.end = End::restart; break;
    case user::RunEnd::exit: r.end = End::exit; break;
    case user::RunEnd::stuck: r.end = End::stuck; break;
    case user::RunEnd::limit: r.end = End::limit; break;
    }
    return r;
}

void Session::set_driver(Driver* driver) { impl_->driver = driver; }

void Session::add_observer(Observer* observer) { impl_->observers.push_back(observer); }

void Session::remove_observer(Observer* observer) {
    auto& list = impl_->observers;
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

void Session::set_simulated_time(bool simulated) { impl_->clock.set_simulated(simulated); }

uint64_t Session::now_ms() { return impl_->clock.now(); }

namespace {

// What a picture of `window` takes: its rectangle, or the whole screen
// (nullopt) for window 0. With the session bound.
Result<std::optional<RECT>> picture_area(uint16_t window) {
    user::state();  // the desktop is painted from the first moment
    if (!window) return std::optional<RECT>();
    user::Window* w = user::window(window);
    if (!w) return make_error("no window " + std::to_string(window) + " to take a picture of");
    return std::optional<RECT>(w->rect);
}

}  // namespace

Result<void> Session::write_screenshot(const std::string& host_path, uint16_t window) {
    HostBinding bind(*this);
    auto area = picture_area(window);
    if (!area) return area.error();
    if (!gdi::write_png(host_path, *area ? &**area : nullptr)) return make_error(host_path + ": cannot be written");
    return {};
}

Result<ScreenCapture> Session::capture_screen(uint16_t window) {
    HostBinding bind(*this);
    auto area = picture_area(window);
    if (!area) return area.error();
    ScreenCapture capture = gdi::capture(*area ? &**area : nullptr);
    if (capture.indices.empty()) return make_error("no picture of an empty part of the screen");
    return capture;
}

ScreenPixels Session::screen() {
    HostBinding bind(*this);
    user::state();  // the desktop is painted from the first moment
    // The framebuffer holds palette indices: the colours they stand for.
    const gdi::Framebuffer& fb = gdi::screen();
    impl_->screen_rgb.resize(fb.pixels.size());
    for (size_t i = 0; i < fb.pixels.size(); ++i) impl_->screen_rgb[i] = gdi::rgb_of(fb.pixels[i]);
    return ScreenPixels{fb.width, fb.height, impl_->screen_rgb.data()};
}

uint32_t Session::screen_pixel(int x, int y) {
    HostBinding bind(*this);
    user::state();
    const gdi::Framebuffer& fb = gdi::screen();
    if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return 0;
    return fb.rgb(x, y);
}

void Session::note(const std::string& text) {
    HostBinding bind(*this);
    kernel::notify(EventKind::note, text);
}

}  // namespace win16

using namespace win16;
using namespace win16::user;

extern "C" {

UINT WinExec(LPCSTR lpszCmdLine, UINT fuCmdShow) { return exec_program(lpszCmdLine, fuCmdShow, false); }

}  // extern "C"

namespace win16::user {

unsigned exec_program(const char* lpszCmdLine, unsigned fuCmdShow, bool resident) {
    std::string line = lpszCmdLine ? lpszCmdLine : "";
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return 2;
    size_t end = line.find(' ', start);
    std::string program = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t args_at = end == std::string::npos ? std::string::npos : line.find_first_not_of(' ', end);
    std::string args = args_at == std::string::npos ? "" : line.substr(args_at);
    std::string oem = program;
    AnsiToOemBuff(oem.data(), oem.data(), UINT(oem.size()));
    // A name without an extension is a program file with .EXE.
    std::string file = oem;
    if (file.find('.', file.find_last_of("\\/:") == std::string::npos ? 0 : file.find_last_of("\\/:")) == std::string::npos)
        file += ".EXE";
    kernel::ModuleLoad load = kernel::load_module_file(file, false);
    uint16_t module = load.module;
    std::string path;
    std::string name;
    if (load.error == 2 && kernel::is_bare_name(oem)) {
        // A registered program may also be started by its name alone.
        name = upper(file.substr(0, file.find('.')));
        if (!find_program(name)) return 2;
        module = kernel::add_fileless_module(name);
    } else if (load.error) {
        return load.error;
    } else {
        kernel::LoadedModule* m = kernel::find_module(module);
        if (m->ne && m->ne->is_library()) {
            kernel::release_module(module);
            return 11;  // a library is no program
        }
        name = m->name;
        path = m->path;
    }
    const ProgramEntry* entry = find_program(name);
    if (!entry) {
        kernel::notify(EventKind::note, "WinExec: " + path + " is a Windows program the platform cannot run (module " + name + ")");
        kernel::release_module(module);
        return 11;
    }
    Task& t = state().scheduler.start(name, *entry, args, INT16(fuCmdShow), resident, path, module);
    return t.handle;
}

}  // namespace win16::user

extern "C" {

BOOL ExitWindows(DWORD dwReturnCode, UINT reserved) {
    (void)reserved;
    std::vector<HWND> windows = state().top_level;
    for (HWND h : windows)
        if (IsWindow(h) && !SendMessage(h, WM_QUERYENDSESSION, 0, 0)) return FALSE;
    for (HWND h : windows)
        if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, TRUE, 0);
    bool restart = LOWORD(dwReturnCode) == EW_RESTARTWINDOWS;
    kernel::notify(restart ? EventKind::windows_restart : EventKind::windows_exit, "");
    state().scheduler.request_exit(restart);
    if (current_task()) throw TaskTerminated{};
    return TRUE;
}

}  // extern "C"
