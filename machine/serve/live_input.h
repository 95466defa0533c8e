// The page's input, one line each: what the person did with the mouse, the
// keyboard and the drives, given to the session as the platform's input.
//
//   mouse move|down|up X Y      the left button, at a screen position
//   mouse double X Y            a double-click there: two presses at once
//   key NAME [shift] [ctrl] [alt]
//                               NAME: A-Z, 0-9, Tab, Enter, Escape, Space,
//                               Backspace, Delete, Home, End, Left, Right, Up, Down,
//                               PageUp, PageDown, F1-F10; held with Shift, Ctrl
//                               (key End ctrl) or Alt (key F4 alt, key Space alt:
//                               the system menu); Alt goes with no other
//   char CODE                   a character without a key here (32-126, 160-255)
//   disk LETTER N               disk N (from 1) into a removable drive; 0 takes it out
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "win16/result.h"
#include "win16/session_io.h"

namespace machine::serve {

struct LiveInput {
    enum class Kind { mouse, double_click, key, character, disk };
    Kind kind = Kind::key;
    win16::MouseAction action = win16::MouseAction::move;
    int x = 0, y = 0;
    uint8_t virtual_key = 0;
    bool shift = false, ctrl = false, alt = false;
    uint8_t character = 0;
    char drive = 0;
    int disk = 0;
};

win16::Result<LiveInput> parse_input_line(std::string_view line);
// Every non-empty line of a request's body, or the first fault ("line 2: ...").
win16::Result<std::vector<LiveInput>> parse_input_lines(std::string_view body);

// Gives the input to the session; false when it could not be given (a
// disabled window under the mouse, a disk the drive does not have).
bool apply_input(const LiveInput& input, win16::UserInput& user);

}  // namespace machine::serve
