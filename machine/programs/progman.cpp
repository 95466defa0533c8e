// PROGMAN: Program Manager, as Windows 3.1 has it and the installer meets
// it. Its window of class "Progman" has the menu bar of Program Manager
// (File, Options, Window, Help) and an MDI client holding a window for each
// group of PROGMAN.INI, placed and shown as the group's file says, with its
// items' icons and titles; the item double-clicked, or selected and Enter,
// starts. The same window is a DDE server for application and topic
// "PROGMAN" (progman_dde.h), whose commands change the groups and their
// files and so what the windows show. Started as the shell it stays when
// told to exit, and closing it ends the Windows session; started otherwise
// it leaves once the conversation that told it so has ended.
#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine/programs.h"
#include "machine/programs/progman_dde.h"
#include "machine/programs/progman_dialogs.h"
#include "machine/programs/progman_group_window.h"
#include "machine/programs/progman_groups.h"
#include "machine/programs/progman_icons.h"
#include "machine/programs/progman_layout.h"
#include "machine/programs/progman_settings.h"
#include "win16/platform.h"

namespace machine {
namespace {

using progman::DdeServer;
using progman::Group;
using progman::GroupStore;
using progman::GroupWindow;

constexpr const char* kClass = "Progman";
constexpr const char* kTitle = "Program Manager";

// Each menu counts up from its own hundred, so IDM_OPEN is 102 and IDM_TILE is 302. All ids must
// stay below kFirstGroupId, because frame_message takes an id from there on for a group of the
// Window menu.
enum Command : UINT {
    IDM_NEW = 101, IDM_OPEN, IDM_MOVE, IDM_COPY, IDM_DELETE, IDM_PROPERTIES, IDM_RUN, IDM_EXIT,
    IDM_AUTO_ARRANGE = 201, IDM_MINIMIZE_ON_USE, IDM_SAVE_SETTINGS,
    IDM_CASCADE = 301, IDM_TILE, IDM_ARRANGE_ICONS,
    IDM_CONTENTS = 401, IDM_SEARCH, IDM_HOW_TO_USE_HELP, IDM_TUTORIAL, IDM_ABOUT,
};
constexpr UINT kFirstGroupId = 1000;  // the groups listed in the Window menu

// Used for the show state in a group's file as well as for the ShowGroup command, so that both
// take the same three values for an icon.
bool minimized_show(uint16_t show) {
    return show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE;
}

// Ties the frame, the MDI client, the group windows and the DDE server to one GroupStore. Menu
// commands and DDE commands change the store first; the Listener methods then bring the windows in
// line with it. A group is passed around by its number, not by pointer, as groups can come and go
// between messages.
class ProgramManager : public DdeServer::Listener {
public:
    // The settings are read before any window exists, since run takes the frame's place from them,
    // make_menu the check marks and open_groups the order.
    explicit ProgramManager(bool shell) : shell_(shell), dde_(groups_, shell, *this) {
        groups_.load();
        settings_ = progman::read_settings();
    }

    int run(HINSTANCE instance, int16_t show);

    LRESULT frame_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    LRESULT group_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

    // What the DDE commands did.
    void group_made_current(int number) override;
    void items_added(int number) override;
    void group_shown(int number, uint16_t show) override;
    void group_deleted(int number) override;
    // Reached from the DDE server once ExitProgman was asked for and no client is left. Destroying
    // the frame brings WM_DESTROY, which ends the loop in run.
    void leave() override {
        if (IsWindow(frame_)) DestroyWindow(frame_);
    }

private:
    HMENU make_menu();
    void open_groups();
    HWND open_group_window(const Group& group);
    GroupWindow* window_of(int number);
    GroupWindow* active_window();

    void command(UINT id);
    void new_object();
    void open();
    void run_command();
    void exit_windows();
    void arrange_icons();
    void arrange_items(int number);
    void toggle(UINT id, const char* key, bool& option);
    void save_settings();

    bool shell_;
    // Must be declared before dde_, which is constructed with it; members are built in the order
    // of their declaration.
    GroupStore groups_;
    progman::Settings settings_;
    DdeServer dde_;
    HINSTANCE instance_ = 0;
    // Both are set while the frame handles WM_CREATE, so they are already valid when CreateWindow
    // returns in run.
    HWND frame_ = 0, client_ = 0;
    // Kept from make_menu: the MDI client lists the group windows in the first, and toggle sets
    // the check marks in the second.
    HMENU window_menu_ = 0, options_menu_ = 0;
    progman::Icon group_icon_;
    // One entry for each live group window, made at WM_CREATE and erased at WM_NCDESTROY, both in
    // group_message. It owns the GroupWindow, so a pointer from window_of or active_window is good
    // only as long as the window is.
    std::map<HWND, std::unique_ptr<GroupWindow>> windows_;
};

// The window procedures are plain functions and find their object here. Each thread has its own
// pointer, so program managers on different threads do not meet.
thread_local ProgramManager* t_program_manager;

LRESULT frame_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (!t_program_manager) return DefWindowProc(hwnd, msg, wparam, lparam);
    return t_program_manager->frame_message(hwnd, msg, wparam, lparam);
}

LRESULT group_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (!t_program_manager) return DefMDIChildProc(hwnd, msg, wparam, lparam);
    return t_program_manager->group_message(hwnd, msg, wparam, lparam);
}

// The popups belong to the bar once appended and the bar belongs to the frame, so they all go when
// the frame is destroyed and need no cleanup here.
HMENU ProgramManager::make_menu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, IDM_NEW, "&New...");
    AppendMenu(file, MF_STRING, IDM_OPEN, "&Open\tEnter");
    // Moving, copying and deleting items and their properties are not
    // carried out here.
    AppendMenu(file, MF_STRING | MF_GRAYED, IDM_MOVE, "&Move...\tF7");
    AppendMenu(file, MF_STRING | MF_GRAYED, IDM_COPY, "&Copy...\tF8");
    AppendMenu(file, MF_STRING | MF_GRAYED, IDM_DELETE, "&Delete\tDel");
    AppendMenu(file, MF_STRING | MF_GRAYED, IDM_PROPERTIES, "&Properties...\tAlt+Enter");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, IDM_RUN, "&Run...");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, IDM_EXIT, "E&xit Windows...");
    options_menu_ = CreatePopupMenu();
    AppendMenu(options_menu_, MF_STRING | (settings_.auto_arrange ? MF_CHECKED : 0), IDM_AUTO_ARRANGE, "&Auto Arrange");
    // The platform does not minimize Program Manager's own window.
    AppendMenu(options_menu_, MF_STRING | MF_GRAYED | (settings_.minimize_on_use ? MF_CHECKED : 0), IDM_MINIMIZE_ON_USE,
               "&Minimize on Use");
    AppendMenu(options_menu_, MF_STRING | (settings_.save_settings ? MF_CHECKED : 0), IDM_SAVE_SETTINGS,
               "&Save Settings on Exit");
    window_menu_ = CreatePopupMenu();
    AppendMenu(window_menu_, MF_STRING, IDM_CASCADE, "&Cascade\tShift+F5");
    AppendMenu(window_menu_, MF_STRING, IDM_TILE, "&Tile\tShift+F4");
    AppendMenu(window_menu_, MF_STRING, IDM_ARRANGE_ICONS, "&Arrange Icons");
    // The machine has no Help program.
    HMENU help = CreatePopupMenu();
    AppendMenu(help, MF_STRING | MF_GRAYED, IDM_CONTENTS, "&Contents");
    AppendMenu(help, MF_STRING | MF_GRAYED, IDM_SEARCH, "&Search for Help on...");
    AppendMenu(help, MF_STRING | MF_GRAYED, IDM_HOW_TO_USE_HELP, "&How to Use Help");
    AppendMenu(help, MF_SEPARATOR, 0, nullptr);
    AppendMenu(help, MF_STRING | MF_GRAYED, IDM_TUTORIAL, "&Windows Tutorial");
    AppendMenu(help, MF_SEPARATOR, 0, nullptr);
    AppendMenu(help, MF_STRING, IDM_ABOUT, "&About Program Manager...");
    AppendMenu(bar, MF_POPUP, file, "&File");
    AppendMenu(bar, MF_POPUP, options_menu_, "&Options");
    AppendMenu(bar, MF_POPUP, window_menu_, "&Window");
    AppendMenu(bar, MF_POPUP, help, "&Help");
    return bar;
}

// Returns 1 when the windows cannot be made, otherwise 0 once the message loop has ended.
int ProgramManager::run(HINSTANCE instance, int16_t show) {
    instance_ = instance;
    group_icon_ = progman::group_icon();
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.hInstance = instance;
    // A system colour is given to a class as its index plus one, so that index 0 is not taken for
    // having no brush.
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    WNDCLASS gc{};
    // Without this style the groups would get a double-click as two single presses and could not
    // start an item by it.
    gc.style = CS_DBLCLKS;
    gc.lpfnWndProc = group_proc;
    gc.hInstance = instance;
    gc.hIcon = group_icon_.get();
    gc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    gc.lpszClassName = progman::kGroupClass;
    RegisterClass(&gc);

    const RECT& r = settings_.window;
    // make_menu runs as an argument, before the window is created, so window_menu_ is ready when
    // WM_CREATE hands it to the MDI client. The settings keep edges while CreateWindow wants a
    // size: left 20 and right 620 make a width of 600.
    frame_ = CreateWindow(kClass, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, r.left, r.top,
                          INT16(r.right - r.left), INT16(r.bottom - r.top), 0, make_menu(), instance, nullptr);
    if (!frame_ || !client_) return 1;
    // The group windows are made while the frame is still hidden, so that it comes up with them in
    // place.
    open_groups();
    // Started as usual (the shell, an icon's double-click), it comes up as
    // PROGMAN.INI says it was left; a start that asks for less (minimized,
    // say) has its way.
    ShowWindow(frame_, show == SW_SHOWNORMAL ? settings_.show : show);
    UpdateWindow(frame_);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        // Takes the MDI keys, such as Ctrl+F6 for the next window. A message used up here must not
        // be dispatched as well.
        if (TranslateMDISysAccel(client_, &msg)) continue;
        // Shift+F5 and Shift+F4, the Window menu's Cascade and Tile.
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_F5 || msg.wParam == VK_F4) && GetKeyState(VK_SHIFT) < 0 &&
            IsWindow(frame_)) {
            // Sent as the menu's own command, so that key and menu take the same way through
            // command().
            PostMessage(frame_, WM_COMMAND, msg.wParam == VK_F5 ? IDM_CASCADE : IDM_TILE, 0);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

// The groups' windows in the order PROGMAN.INI keeps (the bottom one
// first), then the groups it does not name; the last made is the active one.
void ProgramManager::open_groups() {
    // With 3, 1, 3, 7 in the settings and groups 1, 2 and 3 in the store, the order becomes 3, 1,
    // 2: the second 3 and the unknown 7 drop out, and 2 is added at the end.
    std::vector<int> order;
    for (int n : settings_.order)
        if (groups_.by_number(n) && std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
    for (const Group& g : groups_.groups())
        if (std::find(order.begin(), order.end(), g.number) == order.end()) order.push_back(g.number);
    for (int n : order)
        if (const Group* g = groups_.by_number(n)) open_group_window(*g);
}

// The group's number travels as the lParam of the MDICREATESTRUCT. group_message reads it during
// WM_CREATE, that is, before SendMessage returns here, and makes the GroupWindow for it. With a
// negative icon coordinate in the file, the icon stays where the MDI client puts it.
HWND ProgramManager::open_group_window(const Group& group) {
    const GroupFile& data = group.data;
    const bool minimized = minimized_show(data.show);
    MDICREATESTRUCT cs{progman::kGroupClass, data.name.c_str(), instance_, data.left, data.top,
                       INT16(data.right - data.left), INT16(data.bottom - data.top), DWORD(minimized ? WS_MINIMIZE : 0),
                       LPARAM(group.number)};
    HWND hwnd = HWND(SendMessage(client_, WM_MDICREATE, 0, LPARAM(&cs)));
    if (hwnd && minimized && data.min_x >= 0 && data.min_y >= 0) {
        // Its icon where it was left.
        WINDOWPLACEMENT wp{};
        GetWindowPlacement(hwnd, &wp);
        // Without this flag ptMinPosition would be ignored. The rest of wp comes from
        // GetWindowPlacement, so the rectangle the group is restored to does not change.
        wp.flags = WPF_SETMINPOSITION;
        wp.showCmd = SW_SHOWMINNOACTIVE;
        wp.ptMinPosition = POINT{data.min_x, data.min_y};
        SetWindowPlacement(hwnd, &wp);
    }
    return hwnd;
}

// Searches through all entries, since the map is keyed by window. Null means that the group has no
// window; most callers then have nothing to update, while group_made_current opens one.
GroupWindow* ProgramManager::window_of(int number) {
    for (auto& [hwnd, window] : windows_)
        if (window->number() == number) return window.get();
    return nullptr;
}

// In 16-bit Windows the answer has the active child in its low word and the maximized flag in its
// high word, hence the LOWORD. Null when no group window is active.
GroupWindow* ProgramManager::active_window() {
    HWND active = HWND(LOWORD(SendMessage(client_, WM_MDIGETACTIVE, 0, 0)));
    auto it = windows_.find(active);
    return it == windows_.end() ? nullptr : it->second.get();
}

// A group that has a window is brought forward, another gets its window now. It must be in the
// store already, as the window is made from the store's data.
void ProgramManager::group_made_current(int number) {
    if (GroupWindow* w = window_of(number)) {
        SendMessage(client_, WM_MDIACTIVATE, w->hwnd(), 0);
        return;
    }
    if (const Group* g = groups_.by_number(number)) open_group_window(*g);
}

void ProgramManager::items_added(int number) {
    if (GroupWindow* w = window_of(number)) w->refresh();
}

// First the window's state, then its activation. Show command 2 minimizes and activates, 7 only
// minimizes, 5 only activates, and 8 does neither.
void ProgramManager::group_shown(int number, uint16_t show) {
    GroupWindow* w = window_of(number);
    if (!w) return;
    // ShowWindow sends messages to the window before it returns, so from here on the handle is
    // used instead of w and is checked again before the activation.
    const HWND hwnd = w->hwnd();
    if (minimized_show(show))
        ShowWindow(hwnd, SW_MINIMIZE);
    else if (show != SW_SHOW && show != SW_SHOWNA)
        ShowWindow(hwnd, SW_RESTORE);
    const bool activates = show == SW_SHOWNORMAL || show == SW_SHOWMINIMIZED || show == SW_SHOWMAXIMIZED ||
                           show == SW_SHOW;
    if (activates && IsWindow(hwnd)) SendMessage(client_, WM_MDIACTIVATE, hwnd, 0);
}

// The store has dropped the group by now. Destroying the window leads to WM_NCDESTROY, where
// group_message erases the entry, so w is gone afterwards and nothing is left to erase here.
void ProgramManager::group_deleted(int number) {
    if (GroupWindow* w = window_of(number)) SendMessage(client_, WM_MDIDESTROY, w->hwnd(), 0);
}

// The DDE server sees each message first and keeps those that are its own. What the switch leaves
// goes to DefFrameProc, not DefWindowProc, because MDI needs the frame's messages for its menu,
// focus and sizing.
LRESULT ProgramManager::frame_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (LRESULT r = 0; dde_.on_message(hwnd, msg, wparam, lparam, r)) return r;
    switch (msg) {
    case WM_CREATE: {
        // CreateWindow has not returned to run yet, so the handle is taken from the message.
        frame_ = hwnd;
        CLIENTCREATESTRUCT ccs{window_menu_, kFirstGroupId};
        // Made without a size: DefFrameProc fits the client into the frame when WM_SIZE comes.
        client_ = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd, HMENU(1),
                               instance_, &ccs);
        return client_ ? 0 : -1;
    }
    case WM_COMMAND:
        // DefFrameProc must get these, as it activates the child the id belongs to. The system
        // commands of a maximized child arrive this way too, with ids far above 1000.
        if (wparam >= kFirstGroupId) break;  // a group of the Window menu
        command(wparam);
        return 0;
    case WM_CLOSE:
        // As the shell, Program Manager's leaving is Windows' end.
        if (shell_) {
            // The message ends here whatever the user answers, so after Cancel the frame stays
            // open.
            exit_windows();
            return 0;
        }
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        // The DDE clients are told before the loop is made to stop.
        dde_.window_destroyed();
        PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefFrameProc(hwnd, client_, msg, wparam, lparam);
}

// Creates, feeds and ends the GroupWindow of an MDI child. The close command is compared without
// its low four bits, which the system uses for itself, so 0xF063 counts as SC_CLOSE (0xF060) as
// well.
LRESULT ProgramManager::group_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
        const auto* mdi = cs ? static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams) : nullptr;
        // A number the store does not know refuses the window; WM_MDICREATE then yields no handle.
        if (!mdi || !groups_.by_number(int(mdi->lParam))) return -1;
        windows_[hwnd] = std::make_unique<GroupWindow>(hwnd, groups_, int(mdi->lParam));
        return 0;
    }
    auto it = windows_.find(hwnd);
    // Some messages, WM_NCCREATE for one, come before WM_CREATE, when there is no GroupWindow yet.
    if (it == windows_.end()) return DefMDIChildProc(hwnd, msg, wparam, lparam);
    if (msg == WM_NCDESTROY) {
        // This is a window's last message, so no later one can need the object that goes here.
        windows_.erase(it);
        return DefMDIChildProc(hwnd, msg, wparam, lparam);
    }
    // A group is not closed: closing its window minimizes it.
    if (msg == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_CLOSE) return DefMDIChildProc(hwnd, msg, SC_MINIMIZE, lparam);
    return it->second->on_message(msg, wparam, lparam);
}

void ProgramManager::command(UINT id) {
    switch (id) {
    case IDM_NEW: new_object(); return;
    case IDM_OPEN: open(); return;
    case IDM_RUN: run_command(); return;
    case IDM_EXIT: exit_windows(); return;
    case IDM_AUTO_ARRANGE:
        toggle(id, "AutoArrange", settings_.auto_arrange);
        // Only switching the option on moves the items; switching it off leaves them where they
        // are.
        if (settings_.auto_arrange)
            for (const Group& g : groups_.groups()) arrange_items(g.number);
        return;
    case IDM_SAVE_SETTINGS: toggle(id, "SaveSettings", settings_.save_settings); return;
    case IDM_CASCADE: SendMessage(client_, WM_MDICASCADE, 0, 0); return;
    case IDM_TILE: SendMessage(client_, WM_MDITILE, MDITILE_VERTICAL, 0); return;
    case IDM_ARRANGE_ICONS: arrange_icons(); return;
    case IDM_ABOUT:
        MessageBox(frame_, "Program Manager\nWindows version 3.1", "About Program Manager", MB_OK | MB_ICONINFORMATION);
        return;
    default: return;
    }
}

// The dialogs run message loops of their own, during which a DDE command may change the groups.
// The active window is therefore asked for again after the first dialog, and the group is looked
// up again after the item's dialog.
void ProgramManager::new_object() {
    GroupWindow* active = active_window();
    auto kind = progman::ask_new_object(frame_, active != nullptr);
    if (!kind) return;
    if (*kind == progman::NewObject::group) {
        auto properties = progman::ask_group_properties(frame_);
        if (!properties || properties->description.empty()) return;
        auto made = groups_.create_group(properties->description, properties->file);
        if (!made) {
            MessageBox(frame_, ("Cannot create the group: " + made.error().message + ".").c_str(), kTitle,
                       MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Relies on create_group having made the new group the store's active one.
        group_made_current(groups_.active()->number);
        return;
    }
    active = active_window();
    const Group* group = active ? groups_.by_number(active->number()) : nullptr;
    if (!group) return;
    // Kept across the dialog in place of the pointer, which may not outlast a change to the store.
    // When the group was deleted meanwhile, the lookup below finds nothing and the item is
    // dropped.
    const int number = group->number;
    auto properties = progman::ask_item_properties(frame_);
    if (!properties || properties->command.empty()) return;
    group = groups_.by_number(number);
    if (!group) return;
    GroupItem item;
    item.command = properties->command;
    // The command up to its first blank. "C:\WORK\EDIT.EXE NOTES.TXT" gives C:\WORK\EDIT.EXE,
    // which is also where the icon comes from, and without a description the title becomes EDIT.
    const std::string program = item.command.substr(0, item.command.find(' '));
    item.icon_path = program;
    if (properties->description.empty()) {
        const size_t slash = program.find_last_of("\\:");
        const std::string file = slash == std::string::npos ? program : program.substr(slash + 1);
        item.title = file.substr(0, file.find('.'));
    } else {
        item.title = properties->description;
    }
    item.working_dir = properties->working_dir;
    item.minimized = properties->minimized;
    // The new item is not in the list yet, so the count is its index: after three items it gets
    // place 3, the fourth.
    const POINT place = progman::item_place(group->data, group->data.items.size());
    item.x = place.x;
    item.y = place.y;
    if (auto added = groups_.add_item_to(number, std::move(item)); !added) {
        MessageBox(frame_, ("Cannot add the item: " + added.error().message + ".").c_str(), kTitle,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The window has to be told here, just as the DDE server tells it after an AddItem.
    items_added(number);
}

// File > Open: the selected item starts; a minimized group comes up.
void ProgramManager::open() {
    GroupWindow* active = active_window();
    if (!active) return;
    if (IsIconic(active->hwnd()))
        SendMessage(client_, WM_MDIRESTORE, active->hwnd(), 0);
    else
        active->open_selected();
}

void ProgramManager::run_command() {
    auto request = progman::ask_run(frame_);
    if (!request || request->command.empty()) return;
    progman::start_program(frame_, request->command, "", request->minimized);
}

// File > Exit Windows comes here whether or not this is the shell, while closing the frame does so
// only for the shell. The settings are saved before ExitWindows, since the session may end this
// task without letting it run on.
void ProgramManager::exit_windows() {
    if (MessageBox(frame_, "This will end your Windows session.", "Exit Windows", MB_OKCANCEL) != IDOK) return;
    if (settings_.save_settings) save_settings();
    ExitWindows(0, 0);
}

// Window > Arrange Icons: the active group's items, or the groups' icons
// when the active group is one.
void ProgramManager::arrange_icons() {
    GroupWindow* active = active_window();
    if (!active || IsIconic(active->hwnd())) {
        SendMessage(client_, WM_MDIICONARRANGE, 0, 0);
        return;
    }
    arrange_items(active->number());
}

// Works out the places of all items before moving one, and leaves the store alone when each item
// is already in its place. The window is refreshed only if the store took the new places.
void ProgramManager::arrange_items(int number) {
    const Group* group = groups_.by_number(number);
    if (!group) return;
    std::vector<POINT> places;
    for (size_t i = 0; i < group->data.items.size(); ++i) places.push_back(progman::item_place(group->data, i));
    bool moved = false;
    for (size_t i = 0; i < places.size(); ++i)
        moved = moved || places[i].x != group->data.items[i].x || places[i].y != group->data.items[i].y;
    if (!moved) return;
    if (groups_.move_items(number, places))
        if (GroupWindow* w = window_of(number)) w->refresh();
}

// `option` refers into settings_, so the change counts at once. It is also written at once and
// does not wait for Save Settings on Exit.
void ProgramManager::toggle(UINT id, const char* key, bool& option) {
    option = !option;
    CheckMenuItem(options_menu_, id, MF_BYCOMMAND | (option ? MF_CHECKED : MF_UNCHECKED));
    progman::write_option(key, option);
}

// Save Settings on Exit: the window's place, the groups' order, and each
// group's window as it is now in its file.
void ProgramManager::save_settings() {
    std::vector<int> order;
    std::vector<HWND> stacked;  // topmost first
    // GetWindow goes from the top window down, while open_groups wants the bottom one first, so
    // the list is read backwards. Windows stacked 5, 2, 9 from the top are saved as 9, 2, 5, and
    // at the next start group 5 is opened last and is active again.
    for (HWND h = GetWindow(client_, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) stacked.push_back(h);
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        auto found = windows_.find(*it);
        // The client can have children that are no group windows; in Windows 3.1 the titles of
        // icons are such windows.
        if (found == windows_.end()) continue;
        const int number = found->second->number();
        // Noted before the placement is read, so a group keeps its rank even when its placement
        // cannot be had.
        order.push_back(number);
        WINDOWPLACEMENT wp{};
        if (!GetWindowPlacement(*it, &wp)) continue;
        const Group* group = groups_.by_number(number);
        if (!group) continue;
        GroupFile placement = group->data;
        placement.show = uint16_t(IsIconic(*it) ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
        // The normal rectangle rather than the present one, so that a minimized group is saved
        // with the size it will be restored to.
        placement.left = wp.rcNormalPosition.left, placement.top = wp.rcNormalPosition.top;
        placement.right = wp.rcNormalPosition.right, placement.bottom = wp.rcNormalPosition.bottom;
        placement.min_x = wp.ptMinPosition.x, placement.min_y = wp.ptMinPosition.y;
        // A place that cannot be saved leaves the group where it was.
        (void)groups_.place_group(number, placement);
    }
    RECT frame;
    GetWindowRect(frame_, &frame);
    progman::write_window_and_order(frame, SW_SHOWNORMAL, order);
}

int16_t progman_main(uint16_t instance, uint16_t previous, char*, int16_t show) {
    if (previous) {
        // One Program Manager at a time: the running one comes forward.
        if (HWND running = FindWindow(kClass, nullptr)) ShowWindow(running, SW_SHOWNORMAL);
        return 0;
    }
    // A resident task is the shell: closing its window ends Windows, and ExitProgman does not make
    // it leave.
    ProgramManager program(win16::current_task_is_resident());
    // The windows outlive the program when the session ends the task where
    // it stands: their last messages then find no program to go to.
    struct Bound {
        // Set before run makes the first window. As `bound` is declared after `program` it is
        // destroyed first, so the pointer is cleared before the object behind it goes.
        explicit Bound(ProgramManager& p) { t_program_manager = &p; }
        ~Bound() { t_program_manager = nullptr; }
    } bound(program);
    return int16_t(program.run(HINSTANCE(instance), show));
}

}  // namespace

// The name must be the module name that machine_program_files gives WINDOWS/PROGMAN.EXE, or
// starting that file would not lead here.
void register_program_manager() { win16::register_program("PROGMAN", progman_main); }

}  // namespace machine
