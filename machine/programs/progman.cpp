// PROGMAN: Program Manager as the installer meets it. Its main window of
// class "Progman" is a DDE server for application and topic "PROGMAN": it
// answers an initiate sent to it, carries out the commands CreateGroup,
// AddItem, ShowGroup, DeleteGroup and ExitProgman posted to it, acknowledges
// each execute (handing the command memory back) and answers a terminate
// with a terminate. Its groups are group files listed in PROGMAN.INI. Started
// as the shell it stays when told to exit; started otherwise it leaves once
// the conversation that told it so has ended.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/programs.h"
#include "machine/programs/progman_commands.h"
#include "machine/programs/progman_groups.h"
#include "win16/platform.h"

namespace machine {
namespace {

using progman::DdeCommand;
using progman::Group;
using progman::GroupStore;

constexpr const char* kClass = "Progman";
constexpr const char* kService = "PROGMAN";  // application and topic alike
constexpr UINT kPositiveAck = 0x8000;
constexpr int kIconPitchX = 75, kIconPitchY = 70, kIconsPerRow = 4;

void note(const std::string& text) {
    if (auto* session = win16::Session::current()) session->note("Program Manager: " + text);
}

std::string atom_name(ATOM atom) {
    char name[256] = "";
    if (atom) GlobalGetAtomName(atom, name, sizeof name);
    return name;
}

// The program of a command line: its first word.
std::string program_of(const std::string& command) { return command.substr(0, command.find(' ')); }

// "C:\LUMIVEX\RUZIZEDU.EXE" is titled RUZIZEDU.
std::string default_title(const std::string& command) {
    std::string program = program_of(command);
    size_t slash = program.find_last_of("\\:");
    if (slash != std::string::npos) program = program.substr(slash + 1);
    return program.substr(0, program.find('.'));
}

bool read_number(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return *end == 0;
}

class ProgramManager {
public:
    explicit ProgramManager(bool shell) : shell_(shell) { groups_.load(); }

    LRESULT on_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
        hwnd_ = hwnd;
        switch (msg) {
        case WM_DDE_INITIATE: return on_initiate(HWND(wparam), LOWORD(lparam), HIWORD(lparam));
        case WM_DDE_EXECUTE: on_execute(HWND(wparam), HIWORD(lparam)); return 0;
        case WM_DDE_TERMINATE: on_terminate(HWND(wparam)); return 0;
        case WM_PAINT: paint(); return 0;
        case WM_DESTROY:
            for (HWND client : clients_)
                if (IsWindow(client)) PostMessage(client, WM_DDE_TERMINATE, hwnd_, 0);
            clients_.clear();
            PostQuitMessage(0);
            return 0;
        default: return DefWindowProc(hwnd_, msg, wparam, lparam);
        }
    }

private:
    LRESULT on_initiate(HWND client, ATOM application, ATOM topic) {
        auto matches = [](ATOM atom) { return atom == 0 || lstrcmpi(atom_name(atom).c_str(), kService) == 0; };
        if (!IsWindow(client) || !matches(application) || !matches(topic)) return 0;
        // The acknowledgement carries atoms of its own, which the client
        // deletes.
        ATOM reply_application = GlobalAddAtom(kService);
        ATOM reply_topic = GlobalAddAtom(kService);
        if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
        note("DDE conversation begun");
        SendMessage(client, WM_DDE_ACK, hwnd_, MAKELPARAM(reply_application, reply_topic));
        return 0;
    }

    void on_execute(HWND client, HGLOBAL commands) {
        std::string text;
        if (const char* p = static_cast<const char*>(GlobalLock(commands))) {
            const size_t size = GlobalSize(commands);
            text.assign(p, std::find(p, p + size, '\0'));
            GlobalUnlock(commands);
        }
        std::string why;
        const bool done = carry_out(text, why);
        note(text + (done ? " carried out" : " refused: " + why));
        // The memory goes back with the acknowledgement; the client frees it.
        if (!IsWindow(client) || !PostMessage(client, WM_DDE_ACK, hwnd_, MAKELPARAM(done ? kPositiveAck : 0, commands)))
            GlobalFree(commands);
        InvalidateRect(hwnd_, nullptr, TRUE);
        if (exit_requested_) leave_when_alone();
    }

    void on_terminate(HWND client) {
        auto it = std::find(clients_.begin(), clients_.end(), client);
        if (it != clients_.end()) clients_.erase(it);
        if (IsWindow(client)) PostMessage(client, WM_DDE_TERMINATE, hwnd_, 0);
        if (exit_requested_) leave_when_alone();
    }

    void leave_when_alone() {
        clients_.erase(std::remove_if(clients_.begin(), clients_.end(), [](HWND c) { return !IsWindow(c); }),
                       clients_.end());
        if (clients_.empty()) DestroyWindow(hwnd_);
    }

    bool carry_out(const std::string& text, std::string& why) {
        auto commands = progman::parse_dde_commands(text);
        if (!commands) {
            why = commands.error().message;
            return false;
        }
        for (const DdeCommand& command : *commands) {
            auto result = carry_out(command);
            if (!result) {
                why = command.name + ": " + result.error().message;
                return false;
            }
        }
        return true;
    }

    win16::Result<void> carry_out(const DdeCommand& c) {
        const auto& args = c.arguments;
        auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
        auto is = [&](const char* name) { return lstrcmpi(c.name.c_str(), name) == 0; };
        if (is("CreateGroup")) {
            if (args.empty() || args.size() > 2) return win16::make_error("takes a name and perhaps a file");
            return groups_.create_group(args[0], arg(1));
        }
        if (is("AddItem")) return add_item(args);
        if (is("ShowGroup")) {
            long show = 0;
            if (args.size() != 2 || !read_number(args[1], show) || show < 1 || show > 8)
                return win16::make_error("takes a name and a show command from 1 to 8");
            return groups_.show_group(args[0], uint16_t(show));
        }
        if (is("DeleteGroup")) {
            if (args.size() != 1) return win16::make_error("takes a name");
            return groups_.delete_group(args[0]);
        }
        if (is("ExitProgman")) {
            // Groups are saved as they change; the shell does not exit.
            if (args.size() > 1) return win16::make_error("takes one argument at the most");
            if (!shell_) exit_requested_ = true;
            return {};
        }
        return win16::make_error("unknown command");
    }

    // AddItem(CmdLine [, Name [, IconPath [, IconIndex [, xPos, yPos [, DefDir
    // [, HotKey [, fMinimize]]]]]]])
    win16::Result<void> add_item(const std::vector<std::string>& args) {
        if (args.empty() || args[0].empty() || args.size() > 9) return win16::make_error("takes a command line first");
        const Group* group = groups_.active();
        if (!group) return win16::make_error("no group to add the item to");
        GroupItem item;
        item.command = args[0];
        item.title = args.size() > 1 && !args[1].empty() ? args[1] : default_title(args[0]);
        item.icon_path = args.size() > 2 && !args[2].empty() ? args[2] : program_of(args[0]);
        long number = 0;
        if (args.size() > 3 && !args[3].empty()) {
            if (!read_number(args[3], number) || number < 0 || number > 0xFFFF) return win16::make_error("bad icon index");
            item.icon_index = uint16_t(number);
        }
        const size_t place = group->data.items.size();
        item.x = int16_t(10 + int(place % kIconsPerRow) * kIconPitchX);
        item.y = int16_t(40 + int(place / kIconsPerRow) * kIconPitchY);
        if (args.size() > 5 && !args[4].empty()) {
            long x = 0, y = 0;
            if (!read_number(args[4], x) || !read_number(args[5], y)) return win16::make_error("bad position");
            item.x = int16_t(x);
            item.y = int16_t(y);
        }
        if (args.size() > 6) item.working_dir = args[6];
        if (args.size() > 7 && !args[7].empty()) {
            if (!read_number(args[7], number) || number < 0 || number > 0xFFFF) return win16::make_error("bad shortcut key");
            item.hotkey = uint16_t(number);
        }
        if (args.size() > 8 && !args[8].empty()) {
            if (!read_number(args[8], number)) return win16::make_error("bad minimize flag");
            item.minimized = number != 0;
        }
        return groups_.add_item(std::move(item));
    }

    // The groups as a list: each name, and its items' titles below it.
    void paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd_, &ps);
        SetBkMode(hdc, TRANSPARENT);
        INT16 y = 6;
        for (const auto& group : groups_.groups()) {
            TextOut(hdc, 8, y, group.data.name.c_str(), INT16(group.data.name.size()));
            y = INT16(y + 18);
            for (const auto& item : group.data.items) {
                TextOut(hdc, 28, y, item.title.c_str(), INT16(item.title.size()));
                y = INT16(y + 16);
            }
            y = INT16(y + 6);
        }
        EndPaint(hwnd_, &ps);
    }

    bool shell_;
    bool exit_requested_ = false;
    HWND hwnd_ = 0;
    GroupStore groups_;
    std::vector<HWND> clients_;
};

thread_local ProgramManager* t_program_manager;

LRESULT progman_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (!t_program_manager) return DefWindowProc(hwnd, msg, wparam, lparam);
    return t_program_manager->on_message(hwnd, msg, wparam, lparam);
}

// Where PROGMAN.INI keeps the window: "left top right bottom show".
struct WindowPlace {
    RECT rect;
    int16_t show;
};

WindowPlace window_place() {
    char text[64];
    GetPrivateProfileString("Settings", "Window", "60 28 565 388 1", text, sizeof text, "PROGMAN.INI");
    int l = 60, t = 28, r = 565, b = 388, show = SW_SHOWNORMAL;
    const int read = std::sscanf(text, "%d %d %d %d %d", &l, &t, &r, &b, &show);
    if (read < 4 || r <= l || b <= t) l = 60, t = 28, r = 565, b = 388;
    // Normal, minimized or maximized, as it was left; nothing that hides it.
    if (read < 5 || (show != SW_SHOWNORMAL && show != SW_SHOWMINIMIZED && show != SW_SHOWMAXIMIZED))
        show = SW_SHOWNORMAL;
    return {RECT{INT16(l), INT16(t), INT16(r), INT16(b)}, int16_t(show)};
}

int16_t progman_main(uint16_t instance, uint16_t previous, char*, int16_t show) {
    if (previous) {
        // One Program Manager at a time: the running one comes forward.
        if (HWND running = FindWindow(kClass, nullptr)) ShowWindow(running, SW_SHOWNORMAL);
        return 0;
    }
    ProgramManager program(win16::current_task_is_resident());
    // The window outlives the program when the session ends the task where
    // it stands: its last messages then find no program to go to.
    struct Bound {
        explicit Bound(ProgramManager& p) { t_program_manager = &p; }
        ~Bound() { t_program_manager = nullptr; }
    } bound(program);
    WNDCLASS wc{};
    wc.lpfnWndProc = progman_proc;
    wc.hInstance = instance;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    const WindowPlace place = window_place();
    const RECT& r = place.rect;
    HWND hwnd = CreateWindow(kClass, "Program Manager", WS_OVERLAPPEDWINDOW, r.left, r.top, INT16(r.right - r.left),
                             INT16(r.bottom - r.top), 0, 0, instance, nullptr);
    if (!hwnd) return 1;
    // Started as usual (the shell, an icon's double-click), it comes up as
    // PROGMAN.INI says it was left; a start that asks for less (minimized,
    // say) has its way.
    ShowWindow(hwnd, show == SW_SHOWNORMAL ? place.show : show);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

}  // namespace

void register_program_manager() { win16::register_program("PROGMAN", progman_main); }

}  // namespace machine
