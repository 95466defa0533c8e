// How the user and the onlookers meet a session: the window tree a driver
// sees, the input it can give, and the events a transcript records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win16/types.h"

namespace win16 {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct ControlView {
    HWND hwnd = 0;
    int id = 0;
    std::string class_name;  // "button", "edit", "static" or a program's own class
    std::string kind;        // "push", "default push", "check box", "radio", "group", "edit", "text", ...
    std::string text;
    uint32_t style = 0;
    int check = -1;  // buttons with a check: 0, 1 or 2; -1 otherwise
    bool enabled = true;
    bool visible = true;
    bool focused = false;
    bool is_default = false;  // the default push button
    ScreenRect rect;
};

struct WindowView {
    HWND hwnd = 0;
    std::string program;     // module name of the task that owns it
    bool resident = false;   // that task is the shell or a program of the boot
    std::string class_name;
    std::string caption;
    bool is_dialog = false;
    bool is_message_box = false;
    std::string dialog_key;  // "MODULE.ID" of the template, or "" when unknown
    int occurrence = 0;      // how many dialogs of this key came before it
    std::string message_text;  // a message box's text
    uint16_t message_style = 0;  // a message box's MB_* style
    std::vector<ControlView> controls;
    bool enabled = true;
    bool active = false;
    bool modal = false;
    bool system_modal = false;
    ScreenRect rect;

    const ControlView* control(int id) const;
    // The push button that Enter presses, or null.
    const ControlView* default_button() const;
};

struct Snapshot {
    std::vector<WindowView> windows;  // visible top-level windows, topmost first
    HWND active = 0;
    HWND focus = 0;
    uint64_t time_ms = 0;

    const WindowView* find(HWND hwnd) const;
    // The window input goes to: a system-modal window, else the active one.
    const WindowView* input_window() const;
};

enum class MouseAction { move, left_down, left_up };

// What a person can do. Each call posts the input a person's mouse or
// keyboard would produce; the programs react when they next take messages.
// False when the action is impossible (a disabled control, say).
class UserInput {
public:
    virtual ~UserInput() = default;
    virtual bool click(HWND control) = 0;
    // A key, with Shift or Ctrl held (GetKeyState sees them while the
    // program takes the key). F10, and Alt (VK_MENU) alone, come as the
    // system keys they are.
    virtual bool press_key(uint8_t virtual_key, bool shift = false, bool ctrl = false) = 0;
    // The key with Alt held (Alt with a mnemonic, say): the system keys
    // that the dialog manager takes.
    virtual bool press_alt_key(uint8_t virtual_key) = 0;
    // A character typed into the window with the focus. Letters, digits
    // and space come as their keys; the others as the character alone.
    virtual bool type_char(uint8_t ch) = 0;
    // The mouse at a screen position: moved there, or its left button
    // pressed or let go there. The window that captured the mouse takes it;
    // otherwise the window under it, found as Windows finds it (WM_NCHITTEST:
    // a group box lets the control beneath it have it), in its client area
    // or in its frame (caption, system menu box, menu bar, scroll bars).
    virtual bool mouse(MouseAction action, int x, int y) = 0;
    // Focuses an edit field, selects its text and types over it.
    virtual bool type_text(HWND edit, const std::string& text) = 0;
    // The Close command of a window's system menu.
    virtual bool close(HWND window) = 0;
    // Puts disk `index` (0 is the first) into a removable drive; -1 takes it out.
    virtual bool insert_disk(char drive, int index) = 0;
};

// Plays the user. Asked whenever every task waits for input and no timer
// is due; and, when it wants them, at every poll of a program that runs a
// long operation and checks for input between its steps.
class Driver {
public:
    virtual ~Driver() = default;
    // True when the driver gave input; false when it has nothing to give.
    virtual bool on_idle(const Snapshot& snapshot, UserInput& input) = 0;
    virtual bool wants_polls() const { return false; }
    // True once the driver can no longer play the user (its answers do not
    // fit the run): the session then ends at once, rather than waiting on
    // timers for input that will never come.
    virtual bool gave_up() const { return false; }
    // In real time, when on_idle gave nothing: a driver that a person plays
    // holds the session here, without spinning, until input may have come or
    // `timeout_ms` has passed (the next timer, the time limit). True when it
    // waited, and on_idle is asked again; false (the default) when it has
    // nothing to wait for.
    virtual bool wait_for_input(uint64_t timeout_ms) {
        (void)timeout_ms;
        return false;
    }
    virtual void on_poll(const Snapshot& snapshot, UserInput& input) {
        (void)snapshot;
        (void)input;
    }
    // Nothing more happens without the user: the session's work is done
    // (`work_done`: only the shell and the programs of the boot are left,
    // and these have settled), or what is left of it waits for input that
    // the driver did not give and no timer is due. The machine at rest, its
    // windows all there: the last moment before the session ends. True when
    // the driver gave the session more to do (input, or a program it
    // started), and the session goes on; false (the default) ends it.
    virtual bool on_rest(const Snapshot& snapshot, UserInput& input, bool work_done) {
        (void)snapshot;
        (void)input;
        (void)work_done;
        return false;
    }
};

enum class EventKind {
    program_started,
    program_ended,
    dialog_shown,
    dialog_closed,
    message_box_shown,
    message_box_closed,
    beep,
    windows_restart,
    windows_exit,
    file_created,
    file_deleted,
    file_renamed,  // "OLD -> NEW"
    attributes_set,
    directory_created,
    profile_written,
    profile_write_failed,  // an entry the disk did not take
    input,    // what the driver did
    note,     // a remark of the driver (an unanswered dialog, ...)
    menu_chosen,   // the user chose an item of a menu
    window_moved,  // the user moved a window
};

const char* event_kind_name(EventKind kind);

struct Event {
    EventKind kind = EventKind::note;
    uint64_t time_ms = 0;
    std::string text;        // the event in words (path, program, entry, ...)
    const WindowView* window = nullptr;  // dialogs and message boxes
    int result = 0;          // what a dialog or message box returned
    int command = 0;         // the command that closed it (a button id), 0 if none
};

class Observer {
public:
    virtual ~Observer() = default;
    virtual void on_event(const Event& event) = 0;
};

}  // namespace win16
