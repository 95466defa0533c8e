// The standard controls and the dialog window class, and the state each
// keeps beside its window.
#pragma once

#include <string>

#include "user/user_state.h"

namespace win16::user {

// Room the dialog class asks for in each window, as Windows 3.1's does
// (DLGWINDOWEXTRA): the message result lives at offset 0.
constexpr int kDialogExtraBytes = 30;

struct ButtonData : WindowData {
    UINT check = 0;
    bool pressed = false;
    bool focused = false;
    bool tracking = false;  // the mouse went down on it
};

struct EditData : WindowData {
    int sel_start = 0;
    int sel_end = 0;  // the caret stands at the selection's end
    int limit = 30000;
    int scroll = 0;   // first visible character (one line) or line (several)
    bool modified = false;
    bool focused = false;
};

// The scroll bar control keeps its range and position here (SB_CTL).
struct ScrollBarData : WindowData {
    ScrollBarState bar{0, 0, 0};  // a control's range starts empty
};

struct StaticData : WindowData {
    HICON icon = 0;
};

struct DialogData : WindowData {
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    bool modal = false;
    bool ended = false;
    INT16 result = 0;
    HWND saved_focus = 0;
    WORD default_id = IDOK;
    HFONT font = 0;
    int base_x = 6;  // dialog base units of its font
    int base_y = 13;
    std::string template_key;
    int occurrence = 0;
    WORD last_command = 0;  // the last button or key command it got
    bool is_message_box = false;
    std::string message_text;
    UINT message_style = 0;
    bool announced = false;  // its showing has been told to the onlookers
};

DialogData* dialog_data(HWND hwnd);
ButtonData* button_data(HWND hwnd);
EditData* edit_data(HWND hwnd);

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT dialog_class_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT scroll_bar_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT popup_menu_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

UINT button_type(const Window& w);  // BS_* in the style's low bits
// Tells the parent of a control what happened to it.
void notify_parent(HWND control, WORD code);

}  // namespace win16::user
