// The Windows 3.1 look: each thing on the screen painted into a device
// context from its state, in the colours of GetSysColor. These functions
// know nothing about windows; the window manager and the controls call them
// from their paint handlers with text, font, rectangle and state. A font of
// 0 is the system font. Rectangles are in the context's logical coordinates.
#pragma once

#include <vector>

#include "win16/gdi.h"

namespace win16::gdi::look {

// ---- Metrics (pixels) -------------------------------------------------------

constexpr int kBorder = 1;         // a thin border: one black line
constexpr int kFrame = 4;          // a thick frame: black, two of the border colour, black
constexpr int kDialogFrame = 4;    // a modal frame: black, two of the caption colour, black
constexpr int kCaptionBar = 18;    // the caption's height, without the line below it
constexpr int kCaption = kCaptionBar + 1;
constexpr int kCaptionButton = 18;  // system menu, minimize and maximize boxes (square)
constexpr int kCheckBox = 13;      // the square of a check box
constexpr int kRadioButton = 12;   // the circle of a radio button
constexpr int kCheckGap = 4;       // between a check box or radio circle and its text
constexpr int kIconSize = 32;

// ---- The desktop --------------------------------------------------------------

void paint_desktop(HDC hdc, const RECT& area);

// ---- Window frames -------------------------------------------------------------

enum class FrameKind { none, border, dialog, thick };

struct FrameStyle {
    FrameKind kind = FrameKind::border;
    bool caption = false;
    bool system_menu = false;
    bool minimize_box = false;
    bool maximize_box = false;
    bool maximized = false;  // the maximize box shows the restore arrows
    bool active = false;
};

// Where the parts of a window are, in the window's coordinates (whatever
// `window` is given in); empty rectangles for parts the style lacks.
struct FrameLayout {
    RECT client{};
    RECT caption{};  // the whole caption bar
    RECT system_menu{};
    RECT minimize{};
    RECT maximize{};
    RECT title{};  // the part of the caption bar the title is centred in
};

FrameLayout frame_layout(const RECT& window, const FrameStyle& style);
// The client area's distance from each side of the window.
RECT frame_insets(const FrameStyle& style);
// Paints everything of the window outside its client area.
void paint_frame(HDC hdc, const RECT& window, const FrameStyle& style, const char* title);

// ---- Buttons ---------------------------------------------------------------------

struct PushButtonState {
    bool pressed = false;
    bool is_default = false;  // the heavy border of the default button
    bool focused = false;
    bool enabled = true;
    COLORREF background = CLR_INVALID;  // what shows at the rounded corners; CLR_INVALID: COLOR_WINDOW
};
void paint_push_button(HDC hdc, const RECT& rect, const char* text, HFONT font, const PushButtonState& state);

enum class Check { unchecked, checked, indeterminate };

struct CheckState {
    Check check = Check::unchecked;
    bool pressed = false;  // the mouse is down on it: a heavier outline
    bool focused = false;
    bool enabled = true;
    bool text_left = false;  // BS_LEFTTEXT: the text before the box
    COLORREF background = CLR_INVALID;  // CLR_INVALID: COLOR_WINDOW
};
void paint_check_box(HDC hdc, const RECT& rect, const char* text, HFONT font, const CheckState& state);
void paint_radio_button(HDC hdc, const RECT& rect, const char* text, HFONT font, const CheckState& state);

// An etched frame with the text at its top left, the frame's top line
// through the middle of the text. The inside is left as it is.
void paint_group_box(HDC hdc, const RECT& rect, const char* text, HFONT font, bool enabled,
                     COLORREF background = CLR_INVALID);

// ---- Edit fields -------------------------------------------------------------------

struct EditState {
    const char* text = "";
    int first_visible = 0;  // single line: the first character shown
    int first_line = 0;     // multi-line: the first line shown
    int selection_start = 0, selection_end = 0;  // character positions, either order
    int caret = -1;         // the caret's character position; -1: none
    bool focused = false;   // the selection and the caret show only with the focus
    bool enabled = true;
    bool border = true;
    bool multiline = false;
    bool word_wrap = true;  // multi-line: lines break between words at the right edge
    char password = 0;      // nonzero: shown in place of every character
};

// Multi-line layout: where each visible line starts and ends in the text,
// for the control's caret movement and hit testing.
struct EditLine {
    int start = 0, end = 0;  // [start, end), line break excluded
};
// The rectangle text is drawn in, inside the border and margins.
RECT edit_text_area(const RECT& rect, bool border);
std::vector<EditLine> edit_lines(HFONT font, const char* text, int width, bool word_wrap);

void paint_edit(HDC hdc, const RECT& rect, HFONT font, const EditState& state);

// ---- Static controls ------------------------------------------------------------------

enum class TextAlign { left, center, right, left_no_wrap, simple };

struct StaticTextState {
    TextAlign align = TextAlign::left;
    bool no_prefix = false;  // SS_NOPREFIX: '&' is shown as it is
    bool enabled = true;
    COLORREF background = CLR_INVALID;  // CLR_INVALID: COLOR_WINDOW
};
void paint_static_text(HDC hdc, const RECT& rect, const char* text, HFONT font, const StaticTextState& state);

enum class StaticShape { black_rect, gray_rect, white_rect, black_frame, gray_frame, white_frame };
void paint_static_shape(HDC hdc, const RECT& rect, StaticShape shape);

// ---- Icons -----------------------------------------------------------------------------

enum class StandardIcon { application, hand, question, exclamation, asterisk };
// IDI_ value of LoadIcon(NULL, ...) for each.
int icon_id(StandardIcon icon);
void paint_icon(HDC hdc, int x, int y, StandardIcon icon);

}  // namespace win16::gdi::look
