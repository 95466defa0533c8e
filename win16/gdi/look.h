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
constexpr int kScrollBar = 17;     // a scroll bar's width, and the side of its arrows and thumb
constexpr int kMenuBar = 18;       // a menu bar's height, without the line below it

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
// The system menu box shown selected (inverted), as in menu mode; a second
// call puts it back.
void invert_system_box(HDC hdc, const RECT& box);
// The frame a window being moved shows where it would go: a band of
// `thickness` pixels inside `r`, every other pixel inverted (the halftone of
// Windows 3.1). Drawn a second time at the same place, it is gone.
void invert_drag_frame(HDC hdc, const RECT& r, int thickness);

// ---- Scroll bars -----------------------------------------------------------------

// The parts of a scroll bar, from its top (or left) end.
enum class ScrollPart { none, line_up, page_up, thumb, page_down, line_down };

struct ScrollBarLayout {
    RECT line_up{}, line_down{};  // the arrow boxes
    RECT track{};                 // between the arrows
    RECT thumb{};                 // empty when the bar shows none
    int thumb_min = 0, thumb_max = 0;  // the thumb's first and last start, along the bar
};

struct ScrollBarLook {
    bool vertical = true;
    int min = 0, max = 100, pos = 0;
    int thumb_at = -1;  // >= 0: the thumb is being dragged and stands here (along the bar)
    ScrollPart pressed = ScrollPart::none;  // shown pressed (an arrow) or inverted (the track's part)
};

// Arrows square at each end (shortened when the bar is too short for
// both), and the square thumb of Windows 3.1, of the arrows' size, placed
// by the position within the range; no thumb for an empty range or a track
// too short for it. Each box's black outline is shared with its neighbour's.
ScrollBarLayout scroll_bar_layout(const RECT& bar, const ScrollBarLook& look);
ScrollPart scroll_part_at(const ScrollBarLayout& layout, bool vertical, POINT pt);
// The position of the range a thumb dragged to start at `thumb_at` stands for.
int scroll_pos_for_thumb(const ScrollBarLayout& layout, const ScrollBarLook& look, int thumb_at);
void paint_scroll_bar(HDC hdc, const RECT& bar, const ScrollBarLook& look);

// ---- Menus -------------------------------------------------------------------------

struct MenuItemLook {
    const char* text = "";  // "&File", "&Close\tAlt+F4": the part after a tab is right of the others
    bool separator = false;
    bool grayed = false;
    bool checked = false;
    bool opens_popup = false;  // an item of a popup that opens another: an arrow at its right
    bool help = false;         // MF_HELP in a menu bar: at its right end
};

// The items of a menu bar in one line, left to right (MF_HELP at the right).
std::vector<RECT> menu_bar_layout(const RECT& bar, const std::vector<MenuItemLook>& items);
// The bar, with the item `selected` (-1: none) in the selection colours,
// and the line under it.
void paint_menu_bar(HDC hdc, const RECT& bar, const std::vector<MenuItemLook>& items, int selected);
constexpr int kMenuShadow = 2;  // the shadow right of and below a popup menu
// The size of a popup menu, its frame and shadow included.
SIZE popup_menu_size(const std::vector<MenuItemLook>& items);
// Where each item is in a popup menu whose whole rectangle (frame and
// shadow) is `popup`.
std::vector<RECT> popup_menu_layout(const RECT& popup, const std::vector<MenuItemLook>& items);
// A black frame, a shadow, the items; the shadow's two outer corners are
// left as they are (what lies under the menu shows there).
void paint_popup_menu(HDC hdc, const RECT& popup, const std::vector<MenuItemLook>& items, int selected);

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

// ---- Icon titles --------------------------------------------------------------------------

// An icon's place across (SM_CXICONSPACING), and the widest its title gets.
constexpr int kIconSpacing = 75;
// A row of icons, with room for a title of two lines (SM_CYICONSPACING).
constexpr int kIconRowSpacing = 68;
constexpr int kIconTitleGap = 2;  // between an icon and the title under it
// The font of titles under icons: MS Sans Serif, 8 points.
HFONT icon_title_font();
// The box of a title under an icon: the text broken between words to fit
// the icon spacing, and a margin round it.
SIZE icon_title_size(const char* title);
// The title in its box (as icon_title_size measured it): in the caption's
// colours for the active window's icon, else in the window text colour on
// what is there.
void paint_icon_title(HDC hdc, const RECT& box, const char* title, bool active);

// ---- Icons -----------------------------------------------------------------------------

enum class StandardIcon { application, hand, question, exclamation, asterisk };
// IDI_ value of LoadIcon(NULL, ...) for each.
int icon_id(StandardIcon icon);
void paint_icon(HDC hdc, int x, int y, StandardIcon icon);

}  // namespace win16::gdi::look
