/*
 * Shows one group's items as icons with titles, keeps track of the selected one and starts its
 * program. The items are looked up in the store by group number at each use, while their icons are
 * kept here in the same order, so refresh has to follow a change to the items. Mouse and key
 * messages change the selection through select, which only marks areas for redrawing; paint does
 * the drawing later. start_program switches drive and directory just for the launch and reports a
 * failure in a message box.
 */
#include "machine/programs/progman_group_window.h"

#include <win16/dosrt.h>

#include <cstdlib>
#include <limits>

#include "machine/programs/progman_layout.h"

namespace machine::progman {
namespace {

constexpr const char* kTitle = "Program Manager";

// Without a space, find gives npos and the whole command is returned; "C:\APP.EXE /A" gives
// "C:\APP.EXE".
std::string program_of(const std::string& command) { return command.substr(0, command.find(' ')); }

// Why WinExec would not start it, as Program Manager tells it.
std::string why_not_started(const std::string& command, UINT error) {
    const std::string program = program_of(command);
    switch (error) {
    case 2:
    case 3:
        return "Cannot find file " + program +
               " (or one of its components). Check to ensure the path and filename are correct and that all required "
               "libraries are available.";
    case 0:
    case 8: return "There is not enough memory to run " + program + ". Quit one or more applications and then try again.";
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return program + " is not a Windows application, or is of a version this Windows cannot run.";
    default: return "Cannot run " + program + " (error " + std::to_string(error) + ").";
    }
}

// The current drive and directory, put back when this goes.
class KeptDirectory {
public:
    // If the directory cannot be read, dir_ stays empty and the destructor leaves the directory
    // alone.
    KeptDirectory() : drive_(_getdrive()) {
        char dir[260];
        if (_getcwd(dir, sizeof dir)) dir_ = dir;
    }
    ~KeptDirectory() {
        if (drive_ > 0) _chdrive(drive_);
        if (!dir_.empty()) _chdir(dir_.c_str());
    }
    KeptDirectory(const KeptDirectory&) = delete;
    KeptDirectory& operator=(const KeptDirectory&) = delete;

private:
    INT16 drive_;
    std::string dir_;
};

// Right and bottom lie outside: with left 10 and right 42, x = 41 is inside and 42 is not.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

bool start_program(HWND owner, const std::string& command, const std::string& working_dir, bool minimized) {
    UINT result = 0;
    {
        // The inner block ends right after WinExec, so the old directory is back before the
        // message box is shown.
        KeptDirectory kept;
        if (working_dir.size() >= 2 && working_dir[1] == ':') {
            // Clearing bit 0x20 makes a letter upper case: "d:\work" gives 'D', hence drive 4. The
            // drive is changed separately because _chdir does not change the current drive.
            const char letter = char(working_dir[0] & ~0x20);
            if (letter >= 'A' && letter <= 'Z') _chdrive(INT16(letter - 'A' + 1));
        }
        if (!working_dir.empty()) _chdir(working_dir.c_str());
        result = WinExec(command.c_str(), minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
    }
    // WinExec returns an error code below 32 when the program did not start.
    if (result >= 32) return true;
    MessageBox(owner, why_not_started(command, result).c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

GroupWindow::GroupWindow(HWND hwnd, const GroupStore& store, int number)
    : hwnd_(hwnd), store_(store), number_(number), font_(create_title_font()) {
    refresh();
}

GroupWindow::~GroupWindow() {
    if (font_) DeleteObject(font_);
}

// Null once the store no longer has the group, so callers check it. The pointer is not kept,
// because adding or deleting groups can move them in the store's vector.
const Group* GroupWindow::group() const { return store_.by_number(number_); }

void GroupWindow::refresh() {
    icons_.clear();
    const Group* g = group();
    if (g)
        for (const GroupItem& item : g->data.items) icons_.push_back(item_icon(item.icon));
    // The first item is selected to begin with, as when the group opens.
    if (!selected_ && !icons_.empty()) selected_ = 0;
    // A selection past the end falls back to the first item: with index 4 and three items left it
    // becomes 0, and with no items there is none.
    if (selected_ && *selected_ >= icons_.size()) selected_ = icons_.empty() ? std::nullopt : std::optional<size_t>(0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void GroupWindow::open_selected() {
    const Group* g = group();
    if (!g || !selected_ || *selected_ >= g->data.items.size()) return;
    // Copied, because a message box in start_program runs a message loop, during which the stored
    // items may change.
    const GroupItem item = g->data.items[*selected_];
    // The parent is the MDI client window and its parent the frame, which owns the message box.
    start_program(GetParent(GetParent(hwnd_)), item.command, item.working_dir, item.minimized);
}

RECT GroupWindow::item_area(size_t i) const {
    const Group* g = group();
    // An empty rectangle for an item that is gone, so nothing is invalidated for it.
    if (!g || i >= g->data.items.size()) return RECT{0, 0, 0, 0};
    const GroupItem& item = g->data.items[i];
    HDC hdc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(hdc, font_);
    RECT box = title_box(hdc, item.title.c_str(), POINT{item.x, item.y});
    SelectObject(hdc, old);
    ReleaseDC(hwnd_, hdc);
    RECT icon{item.x, item.y, INT16(item.x + kIconSize), INT16(item.y + kIconSize)};
    RECT both;
    UnionRect(&both, &icon, &box);
    return both;
}

std::optional<size_t> GroupWindow::item_at(POINT at) const {
    const Group* g = group();
    if (!g) return std::nullopt;
    // The last drawn is on top.
    for (size_t i = g->data.items.size(); i-- > 0;) {
        const GroupItem& item = g->data.items[i];
        const RECT icon{item.x, item.y, INT16(item.x + kIconSize), INT16(item.y + kIconSize)};
        // The icon is tested first, so a device context is fetched only when the press missed it
        // and the title has to be measured.
        if (inside(icon, at)) return i;
        HDC hdc = GetDC(hwnd_);
        HGDIOBJ old = SelectObject(hdc, font_);
        const RECT box = title_box(hdc, item.title.c_str(), POINT{item.x, item.y});
        SelectObject(hdc, old);
        ReleaseDC(hwnd_, hdc);
        if (inside(box, at)) return i;
    }
    return std::nullopt;
}

void GroupWindow::redraw_selection() {
    if (selected_) {
        RECT r = item_area(*selected_);
        InvalidateRect(hwnd_, &r, TRUE);
    }
}

void GroupWindow::select(std::optional<size_t> item) {
    if (item == selected_) return;
    // Called before and after the change: the first call marks the old item's area, the second the
    // new one's. Without the first, the old highlight would stay on screen.
    redraw_selection();
    selected_ = item;
    redraw_selection();
}

// The nearest item the arrow's way: along it first, across it less.
void GroupWindow::move_selection(WPARAM key) {
    const Group* g = group();
    if (!g || g->data.items.empty()) return;
    if (!selected_) {
        select(0);
        return;
    }
    if (key == VK_HOME || key == VK_END) {
        select(key == VK_HOME ? 0 : g->data.items.size() - 1);
        return;
    }
    // Relies on refresh having run since the items last changed, which keeps the selected index
    // within them.
    const GroupItem& from = g->data.items[*selected_];
    std::optional<size_t> best;
    long best_cost = std::numeric_limits<long>::max();
    for (size_t i = 0; i < g->data.items.size(); ++i) {
        if (i == *selected_) continue;
        // Worked for VK_RIGHT from (100,100): an item at (180,110) costs 80 + 2*10 = 100, one at
        // (140,150) costs 40 + 2*50 = 140, so the first wins although the second is nearer along
        // x.
        const long dx = g->data.items[i].x - from.x, dy = g->data.items[i].y - from.y;
        long along = 0, across = 0;
        switch (key) {
        case VK_RIGHT: along = dx, across = dy; break;
        case VK_LEFT: along = -dx, across = dy; break;
        case VK_DOWN: along = dy, across = dx; break;
        case VK_UP: along = -dy, across = dx; break;
        default: return;
        }
        // Items level with the selected one or behind it do not count; when none lies ahead, the
        // selection stays.
        if (along <= 0) continue;
        const long cost = along + 2 * std::labs(across);
        // On equal cost the item with the lower index is kept.
        if (cost < best_cost) best_cost = cost, best = i;
    }
    if (best) select(best);
}

void GroupWindow::paint() {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when the group is gone, since they validate the window;
    // otherwise WM_PAINT would keep coming.
    HDC hdc = BeginPaint(hwnd_, &ps);
    const Group* g = group();
    if (g) {
        HGDIOBJ old = SelectObject(hdc, font_);
        const bool focused = GetFocus() == hwnd_;
        // Bounded by both lists, since a paint can come after the store changed and before refresh
        // has made the icons.
        for (size_t i = 0; i < g->data.items.size() && i < icons_.size(); ++i) {
            const GroupItem& item = g->data.items[i];
            DrawIcon(hdc, item.x, item.y, icons_[i].get());
            const RECT box = title_box(hdc, item.title.c_str(), POINT{item.x, item.y});
            draw_title(hdc, item.title.c_str(), box, focused && selected_ == i);
        }
        // The font is taken out of the device context so that the destructor can delete it.
        SelectObject(hdc, old);
    }
    EndPaint(hwnd_, &ps);
}

LRESULT GroupWindow::on_message(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_PAINT: paint(); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The casts keep the sign: a coordinate word of 0xFFFF is -1, not 65535.
        const POINT at{INT16(LOWORD(lparam)), INT16(HIWORD(lparam))};
        std::optional<size_t> item = item_at(at);
        // A press on empty ground leaves the selection as it was, and a double-click there starts
        // nothing.
        if (item) select(item);
        if (msg == WM_LBUTTONDBLCLK && item) open_selected();
        return 0;
    }
    case WM_KEYDOWN:
        switch (wparam) {
        case VK_RETURN: open_selected(); return 0;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END: move_selection(wparam); return 0;
        default: break;
        }
        break;
    case WM_SETFOCUS:
    // Breaks rather than returns, so that DefMDIChildProc sees the focus change too. The area is
    // only invalidated here; paint asks GetFocus when it draws.
    case WM_KILLFOCUS: redraw_selection(); break;  // the selection shows with the focus
    default: break;
    }
    return DefMDIChildProc(hwnd_, msg, wparam, lparam);
}

}  // namespace machine::progman
