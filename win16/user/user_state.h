// What USER keeps per session: window classes, windows, tasks, timers, the
// focus and the active window, and the scheduler that runs the tasks.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/session_impl.h"
#include "user/scheduler.h"
#include "user/task_hooks.h"
#include "win16/session_io.h"
#include <windows.h>

namespace win16::user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    std::vector<uint8_t> class_extra;
    int window_extra = 0;
    HINSTANCE instance = 0;  // 0: a class of the system, usable by everyone
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    std::string menu_name;  // the class's menu resource: a name, or "#id"
    ATOM atom = 0;
};

struct MenuItem {
    UINT flags = 0;  // MF_*
    UINT id = 0;
    HMENU popup = 0;  // MF_POPUP: the menu it opens
    std::string text;
};

struct Menu {
    std::vector<MenuItem> items;
};

// The range, position and the user's hold of a scroll bar: a window's own
// bars and the scroll bar control keep one each.
struct ScrollBarState {
    int min = 0, max = 100, pos = 0;
    int pressed = 0;           // the part held down (a look::ScrollPart), 0 for none
    bool pressed_shown = false;  // the mouse is over the part held: it shows pressed
    int thumb_track = -1;      // while the thumb is dragged: where it is drawn (pixels from the bar's start)
};

// State a control or a dialog keeps beside its window.
struct WindowData {
    virtual ~WindowData() = default;
};

struct Window {
    HWND hwnd = 0;
    std::shared_ptr<WindowClass> cls;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND parent = 0;  // 0: a top-level window
    HWND owner = 0;
    std::vector<HWND> children;  // in Z-order, topmost first
    std::string text;
    RECT rect{};  // the window in screen coordinates
    WORD id = 0;  // a child window's id (the menu argument of CreateWindow)
    HINSTANCE instance = 0;
    WNDPROC proc = nullptr;
    std::vector<uint8_t> extra;
    // Values written with SetWindowLong, kept pointer-wide (see types.h).
    std::map<INT16, LONG_PTR> longs;
    uint32_t task = 0;  // the task that made it
    bool destroying = false;
    bool needs_paint = false;
    bool needs_erase = false;
    bool needs_frame = false;  // the frame and caption are to be painted again
    RECT update{};  // client coordinates
    HFONT font = 0;
    std::unique_ptr<WindowData> data;
    HMENU menu = 0;         // a top-level window's menu bar
    HMENU system_menu = 0;  // its own copy of the system menu, made when first asked for
    int menu_hilite = -1;   // the menu bar item shown selected
    bool system_box_hilite = false;  // the system menu box shown selected
    ScrollBarState vscroll, hscroll;
    // A child window minimized (WS_MINIMIZE) is its icon with the title
    // under it: where it goes back to when restored, and where its icon
    // stands when minimized (the top left of the icon, both in the parent's
    // client coordinates; unset: the next free place at the parent's bottom).
    RECT normal_rect{};
    std::optional<POINT> icon_position;
};

struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    UINT period = 0;  // milliseconds
    uint64_t due = 0;  // session time
    TIMERPROC proc = nullptr;
    uint32_t task = 0;
    bool pending = false;  // a WM_TIMER is waiting to be taken
};

struct UserState : kernel::Subsystem, TaskHooks {
    explicit UserState(Session::Impl& session);
    ~UserState() override;

    HTASK register_task(Task& task) override;
    void task_started(Task& task) override;
    void task_ending(Task& task) override;
    void task_gone(Task& task) override;
    LRESULT deliver_sent(SentMessage& message) override;
    bool idle() override;
    bool at_rest(bool work_done) override;
    bool driver_gave_up() override;
    bool wait_for_input(uint64_t timeout_ms) override;
    void poll() override;
    uint64_t next_timer_due() override;
    std::string describe_waiting() override;
    void paint_desktop();

    Session::Impl& session;
    Scheduler scheduler;

    std::vector<std::shared_ptr<WindowClass>> classes;
    kernel::HandleTable<std::unique_ptr<Window>> windows;
    kernel::HandleTable<std::unique_ptr<Menu>> menus{0x8000, 3000};
    // Task and instance handles stay below the module handles' range.
    kernel::HandleTable<uint32_t> task_handles{32, 1900};  // HTASK to task id; 32 and up, as WinExec reports success
    std::vector<HWND> top_level;  // Z-order, topmost first
    // Counts the changes that can give a window something to paint (an
    // invalidation, a window shown or moved to another parent), so that a
    // message poll need not walk the windows while nothing has changed.
    uint64_t paint_epoch = 1;
    void paint_may_be_due() { ++paint_epoch; }
    HWND desktop = 0;
    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
    HWND system_modal = 0;
    std::vector<Timer> timers;
    std::map<std::string, UINT> registered_messages;  // by upper-case name
    UINT next_registered_message = 0xC000;
    std::array<bool, 256> key_down{};
    POINT cursor{};
    DWORD input_serial = 0;  // numbers the mouse input waiting for its hit test
    // The last press of the left button that could begin a double-click:
    // where it went (the window, and the hit-test code of its part), when
    // and at which screen point.
    struct Press {
        HWND hwnd = 0;
        int area = 0;
        uint64_t time = 0;
        POINT at{};
    };
    std::optional<Press> last_press;
    UINT double_click_time = 0;  // milliseconds; 0 until WIN.INI has been read

    // The number of dialogs shown so far for each key, for answers files.
    std::map<std::string, int> dialog_occurrences;
    int message_box_occurrences = 0;
    std::map<std::string, std::string> template_keys;  // template bytes to "MODULE.ID"
};

UserState& start_user(Session::Impl& s);
// Inline, as GDI's: the message loop and painting come through here often.
inline UserState& state() {
    Session::Impl& s = kernel::session();
    if (!s.user) [[unlikely]]
        return start_user(s);
    return static_cast<UserState&>(*s.user);
}
// Null for a stale or unknown handle.
inline Window* window(HWND hwnd) {
    auto* slot = state().windows.get(hwnd);
    return slot ? slot->get() : nullptr;
}
inline Menu* menu(HMENU hmenu) {
    auto* slot = state().menus.get(hmenu);
    return slot ? slot->get() : nullptr;
}
Window& window_or_die(HWND hwnd);
Task* current_task();       // null on a thread that is no task
uint32_t current_task_id();

}  // namespace win16::user
