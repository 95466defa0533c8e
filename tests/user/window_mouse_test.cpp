// A person's mouse and keys on windows: a dialog dragged by its caption, the
// system menu by mouse and by Alt+Space, Alt+F4, a program's menu bar, a
// popup menu, and a dialog disabled behind its message box keeping its look.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/dialog_builder.h"
#include "support/library_builder.h"
#include "support/task_test.h"

namespace {

using lvtest::DialogBuilder;
using win16::MouseAction;
using win16::Snapshot;
using win16::UserInput;
using win16::WindowView;

// These three sizes are what the helpers below count with to turn a window's rectangle into points
// to click, so they must match what is drawn on the screen.
constexpr int kFrame = 4;     // a dialog's frame
constexpr int kBox = 18;      // the system menu box, and the caption's height
constexpr int kShadow = 2;    // below and right of a popup menu

// LV_SHOTS_DIR, when set, receives the screenshots so they outlast the test; otherwise they go
// into the directory of the test's own machine.
std::string shot_path(const lvtest::TempMachine& m, const std::string& name) {
    const char* keep = std::getenv("LV_SHOTS_DIR");
    return ((keep ? lvtest::fs::path(keep) : m.dir()) / name).string();
}

// Each step runs once, at an idle moment, with the snapshot of the screen.
using Step = std::function<bool(const Snapshot&, UserInput&)>;

// A test hands its steps to play() first and then calls run_dialog(), which returns only once the
// dialog has ended. The steps therefore act while that call is under way, and locals they capture
// by reference must live until it returns.
class WindowMouse : public lvtest::TaskTest {
protected:
    // A dialog with a few controls; OK asks in a message box first when
    // `ask` is set.
    INT16 run_dialog(bool ask = false) {
        // Static because the dialog procedure is a lambda that becomes a plain function pointer
        // and so can capture nothing. It is set again on each call, as a static would otherwise
        // keep the last test's value.
        static bool asking;
        asking = ask;
        // Zero is neither of the procedure's two results, so a dialog that never ran fails a check
        // for 10 or for 20.
        INT16 result = 0;
        run_program([&] {
            DialogBuilder b("Move Me", 160, 90);
            // The label's id of -1 is a 16-bit word in the dialog, which is why a step looks it up
            // as 0xFFFF.
            b.font("MS Sans Serif", 8)
                .text(-1, "&Name:", 5, 5, 40)
                .edit(101, 50, 5, 100)
                .check_box(102, "I &agree", 5, 22)
                .button(IDOK, "OK", 30, 70, true)
                .button(IDCANCEL, "Cancel", 90, 70);
            // The template's memory belongs to this function. The dialog call is modal, so the
            // block can be freed as soon as it returns.
            HGLOBAL t = b.global();
            result = DialogBoxIndirectParam(GetCurrentTask(), t, 0, [](HWND dlg, UINT msg, WPARAM wp, LPARAM) -> BOOL {
                // The field and the check box get contents here, before the dialog is first
                // painted, so the test that compares pixels has a check mark to compare.
                if (msg == WM_INITDIALOG) {
                    CheckDlgButton(dlg, 102, 1);
                    SetDlgItemText(dlg, 101, "Ada");
                    return TRUE;
                }
                // In a 16-bit WM_COMMAND wParam is the control's id alone. Escape, Alt+F4 and the
                // system menu's Close arrive here as IDCANCEL, just as a click on Cancel does.
                if (msg == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
                    // MessageBox returns only when it is answered, so the dialog stays up,
                    // disabled, behind it and ends afterwards.
                    if (wp == IDOK && asking) MessageBox(dlg, "Sure?", "Asking", MB_OK);
                    // 10 and 20 differ from IDOK and IDCANCEL, so a test that sees them knows the
                    // result came through this line.
                    EndDialog(dlg, INT16(wp == IDOK ? 10 : 20));
                    return TRUE;
                }
                return FALSE;
            }, 0);
            GlobalFree(t);
        });
        return result;
    }
};

// The search is by title, so the "Asking" message box is not mistaken for its owner.
const WindowView* dialog(const Snapshot& s) { return lvtest::find_window(s, "Move Me"); }

// Popup menus have the system class "#32768", whether they come from a menu bar, a system menu or
// TrackPopupMenu. Null means no menu is open, which the tests also use to check that one has
// closed. The pointer is into the snapshot, so it must not be kept beyond the step.
const WindowView* popup_menu(const Snapshot& s) {
    for (const auto& w : s.windows)
        if (w.class_name == "#32768") return &w;
    return nullptr;
}

// The middle of item `i` of an open popup menu of `items` items of one height.
POINT popup_item(const WindowView& popup, int i, int items) {
    // The 2 is a border of one pixel above and below the items. For a popup from 50 to 90 with two
    // items, h is (40 - 2 - 2) / 2 = 18, and the middle of item 1 lies at 50 + 1 + 18 + 9 = 78. A
    // menu with a separator needs its own sum, as its items differ in height.
    int h = (popup.rect.bottom - popup.rect.top - 2 - kShadow) / items;
    return POINT{INT16((popup.rect.left + popup.rect.right) / 2), INT16(popup.rect.top + 1 + h * i + h / 2)};
}

// Half a caption below the frame: 4 + 9 = 13 pixels under the window's top, and halfway across,
// clear of the system menu box at the left.
POINT caption_point(const WindowView& w) { return POINT{INT16((w.rect.left + w.rect.right) / 2), INT16(w.rect.top + kFrame + kBox / 2)}; }
// The box is a square of kBox, so its middle is 13 pixels in from both the left and the top edge.
POINT system_box(const WindowView& w) { return POINT{INT16(w.rect.left + kFrame + kBox / 2), INT16(w.rect.top + kFrame + kBox / 2)}; }

// Makes a step that works out its point when it runs. The windows do not exist yet when the list
// of steps is built, so the position has to come from the snapshot.
Step mouse_at(MouseAction action, std::function<POINT(const Snapshot&)> where) {
    return [action, where](const Snapshot& s, UserInput& in) {
        POINT p = where(s);
        return in.mouse(action, p.x, p.y);
    };
}

TEST_F(WindowMouse, ADialogDraggedByItsCaptionEndsWhereItIsDropped) {
    // Filled in by the steps and read by later steps or by the checks after run_dialog(), hence
    // declared outside them all.
    win16::ScreenRect start{};
    POINT grab{};
    uint32_t frame_pixel_before = 0, frame_pixel_during = 0;
    int frame_x = 0;
    bool stayed_while_dragged = false;
    play({
        [&](const Snapshot& s, UserInput& in) {
            start = dialog(s)->rect;
            grab = caption_point(*dialog(s));
            // Where the frame's band will be once it has moved by (60, 40).
            // (The frame's halftone inverts the pixels whose x + y is even.)
            frame_x = start.left + 60 + 1 + ((start.left + 61 + start.top + 70) & 1);
            // With the dialog at (20, 30) the row is 100; 81 + 100 is odd, so frame_x becomes 82
            // and the sum 182 is even, a pixel the frame inverts. The row lies 30 below the
            // frame's new top, so the left band is what crosses it.
            frame_pixel_before = session_->screen_pixel(frame_x, start.top + 40 + 30);
            return in.mouse(MouseAction::left_down, grab.x, grab.y);
        },
        [&](const Snapshot&, UserInput& in) { return in.mouse(MouseAction::move, grab.x + 25, grab.y + 10); },
        [&](const Snapshot&, UserInput& in) { return in.mouse(MouseAction::move, grab.x + 60, grab.y + 40); },
        [&](const Snapshot& s, UserInput& in) {
            // While dragged the window stays; a frame shows where it would go.
            stayed_while_dragged = dialog(s)->rect.left == start.left && dialog(s)->rect.top == start.top;
            // The same pixel as before the drag, now under the moving frame. It has to be read
            // before the button is let go, since the drop takes the frame away.
            frame_pixel_during = session_->screen_pixel(frame_x, start.top + 40 + 30);
            EXPECT_TRUE(session_->write_screenshot(shot_path(machine_, "window_dragged.png")));
            // Let go exactly where the last move ended, so the distance travelled is (60, 40) from
            // the grab point.
            return in.mouse(MouseAction::left_up, grab.x + 60, grab.y + 40);
        },
        [&](const Snapshot& s, UserInput& in) {
            // A fresh snapshot, taken after the drop, holds the new rectangle; the unchanged width
            // shows that the window was moved and not resized.
            const auto& r = dialog(s)->rect;
            EXPECT_EQ(r.left, start.left + 60);
            EXPECT_EQ(r.top, start.top + 40);
            EXPECT_EQ(r.right - r.left, start.right - start.left);
            // It works where it went.
            return in.click(dialog(s)->control(IDOK)->hwnd);
        },
    });
    // 10 can come only from OK, so the click that followed the drop found the button at its new
    // place.
    EXPECT_EQ(run_dialog(), 10);
    EXPECT_TRUE(stayed_while_dragged);
    // The inversion makes the two readings differ; had the pixel's x + y been odd, they would be
    // equal even with the frame drawn.
    EXPECT_NE(frame_pixel_during, frame_pixel_before);
    EXPECT_TRUE(log_.contains(win16::EventKind::window_moved, "\"Move Me\" to "));
    // "#32770" is the system's class name for dialogs.
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "mouse down at " + std::to_string(grab.x) + "," +
                                                           std::to_string(grab.y) + " on the caption of #32770 \"Move Me\""));
}

TEST_F(WindowMouse, TheSystemMenuOpensOnItsBoxAndCloseCancels) {
    play({
        mouse_at(MouseAction::left_down, [](const Snapshot& s) { return system_box(*dialog(s)); }),
        mouse_at(MouseAction::left_up, [](const Snapshot& s) { return system_box(*dialog(s)); }),
        // Open: Move and Close, below the box.
        [&](const Snapshot& s, UserInput& in) {
            const WindowView* menu = popup_menu(s);
            EXPECT_NE(menu, nullptr);
            // Without a menu there is no item to aim at. Escape goes to the dialog as Cancel, so
            // the test does not go on with a null pointer.
            if (!menu) return in.press_key(VK_ESCAPE);
            // The menu must start no higher than the lower edge of the box, 4 + 18 = 22 pixels
            // below the dialog's top.
            EXPECT_GE(menu->rect.top, dialog(s)->rect.top + kFrame + kBox);
            EXPECT_TRUE(session_->write_screenshot(shot_path(machine_, "system_menu.png")));
            // Item 1 of 2 is Close, as Move comes first at index 0.
            POINT close = popup_item(*menu, 1, 2);
            return in.mouse(MouseAction::left_down, close.x, close.y);
        },
        [&](const Snapshot& s, UserInput& in) {
            // The popup is looked up again because the pointer of the step before belonged to that
            // step's snapshot. The release must land on the same item as the press for it to be
            // chosen.
            POINT close = popup_item(*popup_menu(s), 1, 2);
            return in.mouse(MouseAction::left_up, close.x, close.y);
        },
    });
    // Close reaches the dialog procedure as IDCANCEL, which gives 20.
    EXPECT_EQ(run_dialog(), 20);
    EXPECT_TRUE(log_.contains(win16::EventKind::menu_chosen, "\"Close\" of the system menu of #32770 \"Move Me\""));
}

TEST_F(WindowMouse, AltSpaceOpensTheSystemMenuAndMoveTakesTheArrowKeys) {
    win16::ScreenRect start{};
    play({
        [&](const Snapshot& s, UserInput& in) {
            // Kept from before the move, so that the distance the arrow keys cover can be checked
            // later.
            start = dialog(s)->rect;
            return in.press_alt_key(VK_SPACE);
        },
        [&](const Snapshot& s, UserInput& in) {
            EXPECT_NE(popup_menu(s), nullptr);
            return in.press_key(VK_RETURN);  // Move, the first item
        },
        [](const Snapshot& s, UserInput& in) {
            // Choosing Move closes the menu, and from here the arrow keys shift the window until
            // Enter accepts the place.
            EXPECT_EQ(popup_menu(s), nullptr);
            return in.press_key(VK_RIGHT);
        },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_RIGHT); },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_DOWN); },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_RETURN); },
        [&](const Snapshot& s, UserInput& in) {
            // An arrow key moves by 8 pixels: two presses of Right make 16 and one of Down makes
            // 8.
            EXPECT_EQ(dialog(s)->rect.left, start.left + 16);
            EXPECT_EQ(dialog(s)->rect.top, start.top + 8);
            // Alt+Space, Escape twice: the menu, then menu mode, are left.
            return in.press_alt_key(VK_SPACE);
        },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_ESCAPE); },
        [](const Snapshot& s, UserInput& in) {
            // The first Escape has closed the popup but not left menu mode, so a second one is
            // needed before keys go to the dialog again.
            EXPECT_EQ(popup_menu(s), nullptr);
            return in.press_key(VK_ESCAPE);
        },
        // Escape now reaches the dialog: Cancel.
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_ESCAPE); },
    });
    // This comes from the third Escape; had either of the first two reached the dialog, it would
    // have ended while steps were still to come.
    EXPECT_EQ(run_dialog(), 20);
    EXPECT_TRUE(log_.contains(win16::EventKind::menu_chosen, "\"Move\" of the system menu"));
    EXPECT_TRUE(log_.contains(win16::EventKind::window_moved, "\"Move Me\""));
}

TEST_F(WindowMouse, AltF4CancelsADialogButNotABoxWithoutCancel) {
    // Static so that the program's lambda, which captures nothing, can store the answer.
    static INT16 box = 0;
    // One list serves both programs run below: the first Alt+F4 ends the dialog, and the remaining
    // two steps find the message box.
    play({
        [](const Snapshot&, UserInput& in) { return in.press_alt_key(VK_F4); },
        [](const Snapshot&, UserInput& in) { return in.press_alt_key(VK_F4); },  // the box stays
        [](const Snapshot& s, UserInput& in) {
            // Still being the input window after Alt+F4 is the proof that the box ignored the key.
            // With no window the step reports failure and does not look for a button.
            const WindowView* w = s.input_window();
            EXPECT_TRUE(w && w->is_message_box);
            return w && in.click(w->control(IDNO)->hwnd);
        },
    });
    EXPECT_EQ(run_dialog(), 20);
    // A box with only Yes and No has no Cancel for Alt+F4 to stand for, so the click on No is what
    // answers it.
    run_program([] { box = MessageBox(0, "Replace it?", "Setup", MB_YESNO); });
    EXPECT_EQ(box, IDNO);
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "key alt+F4"));
}

TEST_F(WindowMouse, ADisabledOwnerDialogsControlsPaintAsBefore) {
    std::vector<uint32_t> before, behind;
    win16::ScreenRect area{};
    // Reads the area row by row, leaving out its right and bottom edges. Both copies must use the
    // same area for their pixels to line up, so it is worked out once, in the first step.
    auto grab = [&](std::vector<uint32_t>& out) {
        out.clear();
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) out.push_back(session_->screen_pixel(x, y));
    };
    bool owner_disabled = false, box_clear = false;
    play({
        [&](const Snapshot& s, UserInput& in) {
            const WindowView* w = dialog(s);
            // The label and the check box, left of the field (whose
            // selection goes with the focus).
            area = win16::ScreenRect{w->rect.left + kFrame, w->control(0xFFFF)->rect.top, w->control(101)->rect.left - 2,
                                     w->control(102)->rect.bottom};
            // Taken before the click on OK, while the dialog is still enabled.
            grab(before);
            return in.click(w->control(IDOK)->hwnd);
        },
        [&](const Snapshot& s, UserInput& in) {
            const WindowView* box = s.input_window();
            // Without this check equal pixels would prove nothing, as the dialog might never have
            // been disabled.
            owner_disabled = !dialog(s)->enabled;
            // A box over the area would change the pixels by itself. The area excludes its right
            // and bottom edges, so a box that starts exactly on one of them is already clear.
            box_clear = box && (box->rect.left >= area.right || box->rect.top >= area.bottom);
            grab(behind);
            // Enter presses the box's OK, after which the dialog procedure goes on to EndDialog.
            return box && in.press_key(VK_RETURN);
        },
    });
    EXPECT_EQ(run_dialog(true), 10);
    EXPECT_TRUE(owner_disabled);
    EXPECT_TRUE(box_clear) << "the message box covers the part compared";
    // Two empty copies would compare equal, so an empty area must stop the test here.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(behind, before);
}

// A program's window with a menu bar, as Program Manager's.
enum { ID_NEW = 100, ID_OPEN, ID_EXIT, ID_AUTO, ID_HELP };

// What the window of a menu test was told and where it lies. menu_window_proc fills the commands
// and counts; run_window() fills the last two fields before its message loop.
struct MenuLog {
    std::vector<int> commands;
    int init_menu = 0;
    int init_popup = 0;
    int closed = 0;  // WM_MENUSELECT telling the menu closed
    POINT client{};  // the client area's origin on the screen
    RECT client_size{};
};
// A window procedure is a plain function with no access to the fixture, so it reaches the log
// through this pointer. It is set for the life of a MenuBar fixture and must not be null while a
// window of this procedure handles menu messages.
MenuLog* g_menu = nullptr;

// WM_INITMENU comes once as a menu is entered and WM_INITMENUPOPUP once for a popup about to open,
// so the two counts tell visits to the bar from popups shown.
LRESULT CALLBACK menu_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITMENU: ++g_menu->init_menu; return 0;
    case WM_INITMENUPOPUP: ++g_menu->init_popup; return 0;
    case WM_MENUSELECT:
        // In the 16-bit message the low word of lParam holds the flags and the high word the menu.
        // Flags of 0xFFFF with no menu mean the menu was closed; other values report an item being
        // selected and are not counted.
        if (LOWORD(lp) == 0xFFFF && HIWORD(lp) == 0) ++g_menu->closed;
        return 0;
    case WM_COMMAND:
        g_menu->commands.push_back(int(wp));
        // Destroying the window sends WM_DESTROY, which posts the quit message that ends the loop
        // in run_window().
        if (wp == ID_EXIT) DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    // Alt+F4, the mnemonics and the painting of the bar all depend on messages being passed on
    // here.
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

// Adds a window with a menu bar to the mouse and key helpers. run_window() returns only after the
// window is destroyed, so a test's steps must end by closing it, with Exit or Alt+F4.
class MenuBar : public WindowMouse {
protected:
    MenuBar() { g_menu = &log; }
    ~MenuBar() override { g_menu = nullptr; }

    void run_window() {
        run_program([this] {
            WNDCLASS wc{};
            wc.lpfnWndProc = menu_window_proc;
            wc.hInstance = GetCurrentTask();
            // A class background may be a colour number plus one, as 0 stands for no brush.
            wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
            wc.lpszClassName = "Manager";
            RegisterClass(&wc);
            // The popups become part of the bar and the bar part of the window, so they go when
            // the window is destroyed and are not destroyed by hand.
            HMENU bar = CreateMenu(), file = CreatePopupMenu(), options = CreatePopupMenu();
            AppendMenu(file, MF_STRING, ID_NEW, "&New...");
            // Text after the tab is shown in a column of its own and is not part of the item's
            // name in the log, nor does it bind a key.
            AppendMenu(file, MF_STRING, ID_OPEN, "&Open\tEnter");
            AppendMenu(file, MF_SEPARATOR, 0, nullptr);
            AppendMenu(file, MF_STRING, ID_EXIT, "E&xit Windows...");
            AppendMenu(options, MF_STRING | MF_GRAYED, ID_AUTO, "&Auto Arrange");
            // With MF_POPUP the id argument carries the popup's handle, so "File" and "Options"
            // have no command id.
            AppendMenu(bar, MF_POPUP, file, "&File");
            AppendMenu(bar, MF_POPUP, options, "&Options");
            // MF_HELP puts the item at the right end of the bar, where the mouse test looks for
            // it.
            AppendMenu(bar, MF_STRING | MF_HELP, ID_HELP, "&Help");
            HWND w = CreateWindow("Manager", "Program Manager", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300, 0, bar,
                                  GetCurrentTask(), nullptr);
            ShowWindow(w, SW_SHOWNORMAL);
            UpdateWindow(w);
            EXPECT_EQ(GetMenu(w), bar);
            // Turns the client area's (0, 0), the value the field starts with, into screen
            // coordinates. This must happen before the message loop, since the steps aim at the
            // bar through it.
            ClientToScreen(w, &log.client);
            GetClientRect(w, &log.client_size);
            MSG msg;
            while (GetMessage(&msg, 0, 0, 0)) {
                // Turns key messages into characters, which the Alt+letter mnemonics need.
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        });
    }

    // The middle of the bar's first item, "File".
    POINT file_item() const { return POINT{INT16(log.client.x + 14), INT16(log.client.y - 1 - 9)}; }

    MenuLog log;
};

TEST_F(MenuBar, AnItemChosenByMouseSendsItsCommand) {
    // Shared by the steps so that a button is let go at the very point last pressed or moved to.
    POINT at{};
    play({
        [&](const Snapshot&, UserInput& in) {
            at = file_item();
            return in.mouse(MouseAction::left_down, at.x, at.y);
        },
        // Dragged down the open popup to Open, let go there.
        [&](const Snapshot& s, UserInput& in) {
            const WindowView* popup = popup_menu(s);
            EXPECT_TRUE(popup);
            if (!popup) return false;
            EXPECT_TRUE(session_->write_screenshot(shot_path(machine_, "menu_bar_file.png")));
            // Four items: three of one height and a separator of 8.
            int h = (popup->rect.bottom - popup->rect.top - 2 - kShadow - 8) / 3;
            // Below the border and the whole of New: with items 18 high, 1 + 18 + 9 = 28 pixels
            // under the popup's top.
            at = POINT{INT16(popup->rect.left + 30), INT16(popup->rect.top + 1 + h + h / 2)};
            return in.mouse(MouseAction::move, at.x, at.y);
        },
        [&](const Snapshot&, UserInput& in) { return in.mouse(MouseAction::left_up, at.x, at.y); },
        // A click on the bar's Help, an item with no popup, at the bar's end.
        [&](const Snapshot& s, UserInput& in) {
            // The command must already have arrived, which shows that letting go on Open chose it
            // without a second click.
            EXPECT_EQ(log.commands, std::vector<int>{ID_OPEN});
            // Ten pixels inside the frame's right edge falls on Help, and the row is the one used
            // for "File".
            at = POINT{INT16(lvtest::find_window(s, "Program Manager")->rect.right - kFrame - 10), file_item().y};
            return in.mouse(MouseAction::left_down, at.x, at.y);
        },
        [&](const Snapshot&, UserInput& in) { return in.mouse(MouseAction::left_up, at.x, at.y); },
        [](const Snapshot&, UserInput& in) { return in.press_alt_key(VK_F4); },
    });
    run_window();
    EXPECT_EQ(log.commands, (std::vector<int>{ID_OPEN, ID_HELP}));
    // Entering File and clicking Help make two visits to the menu, but only File opens a popup.
    // Both visits end with the menu closed. Alt+F4 adds no command, as it closes the window
    // without the menu.
    EXPECT_EQ(log.init_menu, 2);
    EXPECT_EQ(log.init_popup, 1);
    EXPECT_EQ(log.closed, 2);
    // 20 + 4 + 18 + 1 + 18 + 1 = 62. The bar's 18 rows are thus 43 to 60, and file_item() reaches
    // their middle at 62 - 1 - 9 = 52.
    EXPECT_EQ(log.client.y, 20 + kFrame + kBox + 1 + 18 + 1) << "the client area starts under the menu bar";
    EXPECT_TRUE(log_.contains(win16::EventKind::menu_chosen, "\"Open\" of the menu \"File\" of Manager \"Program Manager\""));
}

TEST_F(MenuBar, ItemsAreChosenByKeysMnemonicsArrowsAndEnter) {
    play({
        [](const Snapshot&, UserInput& in) { return in.press_alt_key('F'); },  // File, its first item selected
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_DOWN); },  // Open
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_RETURN); },
        // F10: the bar; Right to Options; Down opens it; its one item is grayed.
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_F10); },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_RIGHT); },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_DOWN); },
        [](const Snapshot& s, UserInput& in) {
            // The popup opens although its one item is grayed; Enter on that item must then leave
            // it open.
            EXPECT_NE(popup_menu(s), nullptr);
            return in.press_key(VK_RETURN);  // nothing
        },
        [](const Snapshot& s, UserInput& in) {
            EXPECT_NE(popup_menu(s), nullptr) << "a grayed item is not chosen";
            return in.press_key(VK_ESCAPE);  // back to the bar
        },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_ESCAPE); },  // out of the menu
        // Alt alone, then the letter of Help on the bar.
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_MENU); },
        [](const Snapshot&, UserInput& in) { return in.press_key('H'); },
        // Alt with the letter of Help carries it out at once.
        [](const Snapshot&, UserInput& in) { return in.press_alt_key('H'); },
        // Alt+F, then Up from New wraps round to Exit.
        [](const Snapshot&, UserInput& in) { return in.press_alt_key('F'); },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_UP); },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_RETURN); },
    });
    run_window();
    // In order: Alt+F, Down and Enter; Alt, then H; Alt+H; and Alt+F, Up and Enter. Exit has to be
    // last, as its command destroys the window.
    EXPECT_EQ(log.commands, (std::vector<int>{ID_OPEN, ID_HELP, ID_HELP, ID_EXIT}));
    // The fifth visit is the one by F10, which is left with Escape and so counts here without
    // adding a command.
    EXPECT_EQ(log.init_menu, 5);
}

// The menu functions, and a popup menu of the program's own, chosen by mouse.
TEST_F(MenuBar, APopupOfTheProgramsOwnAndTheMenuFunctions) {
    // Static for the window procedure, a lambda that can capture nothing, and cleared because a
    // static keeps its contents if the test is repeated in one process.
    static std::vector<int> commands;
    commands.clear();
    play({
        [](const Snapshot& s, UserInput& in) {
            const WindowView* popup = popup_menu(s);
            EXPECT_TRUE(popup);
            if (!popup) return false;
            // The three items have no separator among them, so popup_item() can divide the height
            // evenly; index 1 is Copy.
            POINT second = popup_item(*popup, 1, 3);
            return in.mouse(MouseAction::left_down, second.x, second.y);
        },
        [this](const Snapshot& s, UserInput& in) {
            EXPECT_TRUE(session_->write_screenshot(shot_path(machine_, "popup_menu.png")));
            POINT second = popup_item(*popup_menu(s), 1, 3);
            return in.mouse(MouseAction::left_up, second.x, second.y);
        },
    });
    run_program([] {
        WNDCLASS wc{};
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_COMMAND) commands.push_back(int(wp));
            return DefWindowProc(h, m, wp, lp);
        };
        wc.hInstance = GetCurrentTask();
        wc.lpszClassName = "Owner";
        RegisterClass(&wc);
        HWND w = CreateWindow("Owner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0, 0,
                              GetCurrentTask(), nullptr);
        // A menu template: "Cut", "Copy" checked, "Paste" grayed, the last marked MF_END.
        std::vector<uint8_t> t{0, 0, 0, 0};
        // Writes an item as two words, low byte first, and its text with the closing zero. Copy,
        // with the option 8 and the id 12, starts with the bytes 8, 0, 12, 0.
        auto item = [&t](WORD option, WORD id, const char* text) {
            t.push_back(uint8_t(option));
            t.push_back(uint8_t(option >> 8));
            t.push_back(uint8_t(id));
            t.push_back(uint8_t(id >> 8));
            t.insert(t.end(), text, text + std::strlen(text) + 1);
        };
        item(0, 11, "Cu&t");
        item(MF_CHECKED, 12, "&Copy");
        item(MF_GRAYED | MF_END, 13, "&Paste");
        HMENU menu = LoadMenuIndirect(t.data());
        // A failed ASSERT returns from this lambda only, so the check after run_program() still
        // runs.
        ASSERT_TRUE(IsMenu(menu));
        EXPECT_EQ(GetMenuItemCount(menu), 3);
        EXPECT_EQ(GetMenuItemID(menu, 2), 13u);
        EXPECT_EQ(GetMenuState(menu, 12, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
        // CheckMenuItem and EnableMenuItem return the state before the change, or -1 when there is
        // no such item, as for 99 below.
        EXPECT_EQ(CheckMenuItem(menu, 12, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
        EXPECT_EQ(EnableMenuItem(menu, 13, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
        EXPECT_EQ(EnableMenuItem(menu, 99, MF_BYCOMMAND | MF_ENABLED), -1);
        char text[16];
        // The length leaves out the closing zero and counts the "&", which is part of the stored
        // text.
        EXPECT_EQ(GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION), 4);
        EXPECT_STREQ(text, "Cu&t");
        CheckMenuItem(menu, 0, MF_BYPOSITION | MF_CHECKED);  // Cut shows its check mark
        // Paste was enabled two checks earlier to test the call; it is grayed again so that the
        // screenshot shows a checked, a plain and a grayed item.
        EnableMenuItem(menu, 13, MF_BYCOMMAND | MF_GRAYED);
        // Does not return until the menu is closed, so both steps run inside this call. The choice
        // is posted to the window as WM_COMMAND, and the loop below must deliver it before the
        // window is destroyed.
        TrackPopupMenu(menu, TPM_LEFTALIGN, 100, 100, 0, w, nullptr);
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        // This menu was never attached to a window, so nothing else would free it.
        DestroyMenu(menu);
        EXPECT_FALSE(IsMenu(menu));
        DestroyWindow(w);
    });
    EXPECT_EQ(commands, std::vector<int>{12});
}

// A window class naming a menu of its program's resources has that menu
// bar, read from the menu template (a popup with a separator, and Help).
TEST_F(MenuBar, AClassMenuComesFromTheProgramsResources) {
    // The template opens with two zero words, the version and the count of extra header bytes, and
    // the items follow at once.
    std::vector<uint8_t> t{0, 0, 0, 0};
    auto item = [&t](WORD option, int id, const char* text) {
        t.push_back(uint8_t(option));
        t.push_back(uint8_t(option >> 8));
        // A popup item has no id word in a template; its text follows the options directly. A
        // negative id stands for that case.
        if (id >= 0) {
            t.push_back(uint8_t(id));
            t.push_back(uint8_t(id >> 8));
        }
        t.insert(t.end(), text, text + std::strlen(text) + 1);
    };
    // The items after a popup belong to it until one marked MF_END. The mark on Exit ends File,
    // and the mark on Help ends the bar; without the first, Help would be read as an item of File.
    item(MF_POPUP, -1, "&File");
    item(0, ID_OPEN, "&Open");
    item(0, 0, "");  // a separator
    item(MF_END, ID_EXIT, "E&xit");
    item(MF_END | MF_HELP, ID_HELP, "&Help");
    // The same template is stored by name and by number, for the two classes registered below. The
    // class asks for "MainMenu", so the test also covers a name found without regard to case.
    machine_.write("C:\\MENUPROG.EXE",
                   lvtest::LibraryBuilder("MENUPROG", false)
                       .resource(win16::ne::resource_type::menu, "MAINMENU", t)
                       .resource(win16::ne::resource_type::menu, uint16_t(7), t)
                       .bytes());
    play({
        [](const Snapshot&, UserInput& in) { return in.press_alt_key('F'); },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_UP); },  // round to Exit
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_RETURN); },
    });
    // Starting values that no correct menu gives, so a program that stops early fails the checks
    // at the end.
    int items = -1, file_items = -1, numbered_items = -1;
    UINT separator = 0;
    char help[16] = {};
    run_program_file("C:\\MENUPROG.EXE", [&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = menu_window_proc;
        wc.hInstance = GetCurrentTask();
        wc.lpszMenuName = "MainMenu";
        wc.lpszClassName = "Manager";
        ASSERT_TRUE(RegisterClass(&wc));
        // No menu is passed here, so the window takes the one its class names.
        HWND w = CreateWindow("Manager", "Program Manager", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, 0, 0,
                              GetCurrentTask(), nullptr);
        HMENU bar = GetMenu(w);
        items = GetMenuItemCount(bar);
        file_items = GetMenuItemCount(GetSubMenu(bar, 0));
        separator = GetMenuState(GetSubMenu(bar, 0), 1, MF_BYPOSITION);
        // Looks Help up by its id, while the separator above, which has no id of its own to ask
        // for, is reached by position.
        GetMenuString(bar, ID_HELP, help, sizeof help, MF_BYCOMMAND);
        MSG msg;
        // The steps act during this loop, and Exit ends it by destroying the window. The handles
        // must be queried before it, as the menu goes with the window.
        while (GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // A class may name its menu by number.
        wc.lpszMenuName = MAKEINTRESOURCE(7);
        wc.lpszClassName = "Numbered";
        ASSERT_TRUE(RegisterClass(&wc));
        // Never shown and given no message loop: the menu is loaded as the window is created, so
        // it can be counted at once.
        HWND numbered = CreateWindow("Numbered", "Numbered", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0,
                                     GetCurrentTask(), nullptr);
        numbered_items = GetMenuItemCount(GetMenu(numbered));
        DestroyWindow(numbered);
    });
    EXPECT_EQ(items, 2);
    // Open, the separator and Exit: a separator counts as an item.
    EXPECT_EQ(file_items, 3);
    EXPECT_EQ(separator & MF_SEPARATOR, UINT(MF_SEPARATOR));
    EXPECT_STREQ(help, "&Help");
    EXPECT_EQ(numbered_items, 2);
    EXPECT_EQ(log.commands, std::vector<int>{ID_EXIT});
}

}  // namespace
