// Program Manager's window as a person sees and works it: its menu bar, a
// window for each group placed as the group file says with the items'
// icons (from the group file's bits) and titles, a minimized group as its
// icon; items started by a double-click and by Enter, File > Run, File >
// Exit Windows.
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/group_file.h"
#include "machine/programs.h"
#include "machine/serve/live_input.h"
#include "support/task_test.h"

namespace {

using win16::ControlView;
using win16::Snapshot;
using win16::UserInput;
using win16::WindowView;

using Step = std::function<bool(const Snapshot&, UserInput&)>;

// icon_at adds these to a group's corner on the screen to reach its client area: an item at 21,6
// has its icon 25 pixels right of the group's left edge and 29 below its top.
constexpr int kFrame = 4, kCaption = 19;  // a group window's thick frame, and its caption
// Colours as screen_pixel gives them, with red in the high byte. That is the reverse of a
// COLORREF, where pure red is 0x0000FF, so the RGB macro would give the wrong value here.
constexpr uint32_t kRed = 0xFF0000, kNavy = 0x000080, kWhite = 0xFFFFFF, kBlack = 0x000000;

// Screenshots go to the directory named by LV_SHOTS_DIR, so that they can be kept and looked at.
// With the variable unset they go into the test machine's own directory.
std::string shot_path(const lvtest::TempMachine& m, const std::string& name) {
    const char* keep = std::getenv("LV_SHOTS_DIR");
    return ((keep ? lvtest::fs::path(keep) : m.dir()) / name).string();
}

// Plays the user whenever nothing happens without them: the programs wait
// for input, or the machine is at rest with Program Manager alone.
class PlayDriver : public win16::Driver {
public:
    std::vector<Step> steps;
    // Index of the step to play next. Nothing sets it back, so one driver plays one list of steps
    // through once.
    size_t next = 0;

    // Waiting for input and being at rest both draw on the same list, so a test need not know
    // which of the two comes between its steps.
    bool on_idle(const Snapshot& s, UserInput& in) override { return step(s, in); }
    bool on_rest(const Snapshot& s, UserInput& in, bool) override { return step(s, in); }

private:
    // The index moves on before the step runs, so a step is played once even if it returns false.
    // When the list is used up the answer is false, with no input given.
    bool step(const Snapshot& s, UserInput& in) { return next < steps.size() && steps[next++](s, in); }
};

// A red square of 20 pixels on a clear icon, its rows from the bottom as a
// group file keeps them.
machine::GroupIcon red_square() {
    machine::GroupIcon icon;
    // An AND mask of all ones with an XOR mask of zeros leaves the screen as it is, so the whole
    // icon starts out clear and the loop only has to put in the square.
    icon.and_mask.assign(machine::GroupIcon::kAndBytes, 0xFF);
    icon.xor_mask.assign(machine::GroupIcon::kXorBytes, 0x00);
    for (int y = 6; y < 26; ++y)
        for (int x = 6; x < 26; ++x) {
            // Rows are stored bottom first, so the square's top line, y = 6, goes to row 25. A row
            // takes 4 bytes in the AND mask (32 pixels, one bit each) and 16 in the XOR mask (four
            // bits each).
            const int row = 31 - y;
            // Clearing the AND bit makes the pixel opaque, so the XOR colour shows unmixed. The
            // leftmost pixel is the high bit: x = 6 clears 0x02 in the row's first byte.
            icon.and_mask[size_t(row * 4 + x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
            // Two pixels share a byte, the even x in the high half, so the other half must be
            // kept. x = 6 and x = 7 both fall in byte 3 of the row. Colour index 9 is what the
            // first test expects to see as kRed.
            uint8_t& pair = icon.xor_mask[size_t(row * 16 + x / 2)];
            pair = x % 2 ? uint8_t((pair & 0xF0) | 9) : uint8_t((pair & 0x0F) | 9 << 4);
        }
    return icon;
}

machine::GroupItem item(const std::string& title, const std::string& command, int16_t x, int16_t y) {
    machine::GroupItem i;
    i.title = title;
    i.command = command;
    // The icon comes from the program, which is the command up to its first blank: "write.exe
    // C:\A.WRI" gives "write.exe". Without a blank, as in "SOL.EXE", find returns npos and the
    // whole command is taken.
    i.icon_path = command.substr(0, command.find(' '));
    i.x = x;
    i.y = y;
    return i;
}

// Runs Program Manager in a test machine under a scripted user. A test first writes the group
// files and PROGMAN.INI, then lists its steps and calls run_shell. The steps look at snapshots and
// give input while the session runs; what they find is mostly kept in the test's locals and
// checked after the run, together with the log.
class ProgmanWindow : public lvtest::TaskTest {
protected:
    ProgmanWindow() {
        machine::register_builtin_programs();
        // The session is given a pointer to play_, so the steps can be filled in later, as long as
        // that is before the session runs.
        session_->set_driver(&play_);
    }

    void write_group(const std::string& file, const machine::GroupFile& group) {
        auto bytes = machine::write_group_file(group);
        // ASSERT_TRUE leaves only this helper, and needs it to return void. On a failure no group
        // file is written, and the test is marked failed but goes on.
        ASSERT_TRUE(bytes) << bytes.error().message;
        machine_.write("C:\\WINDOWS\\" + file, std::string(bytes->begin(), bytes->end()));
    }

    // Program Manager at 0,0 (500 x 400) with these groups, the last the top one.
    void write_progman_ini(const std::vector<std::string>& files, const std::string& order) {
        std::string ini = "[Settings]\r\nWindow=0 0 500 400 1\r\nSaveSettings=1\r\nAutoArrange=1\r\n";
        // Order lists group numbers, counted from 1 as in the [Groups] section. "2 1" puts the
        // first file's group last and so on top. An empty order leaves the line out altogether.
        if (!order.empty()) ini += "Order=" + order + "\r\n";
        ini += "\r\n[Groups]\r\n";
        for (size_t i = 0; i < files.size(); ++i)
            ini += "Group" + std::to_string(i + 1) + "=C:\\WINDOWS\\" + files[i] + "\r\n";
        machine_.write("C:\\WINDOWS\\PROGMAN.INI", ini);
    }

    // Korvo at 10,10 (320 x 200) with the viewer (a red square) and its
    // Read Me (the standard picture).
    machine::GroupFile korvo() {
        machine::GroupFile g;
        g.name = "Korvo";
        // These are edges, not sizes: 330 - 10 gives the width of 320, and 210 - 10 the height of
        // 200.
        g.left = 10, g.top = 10, g.right = 330, g.bottom = 210;
        g.items.push_back(item("Lumivex", "C:\\LUMIVEX\\RUZIZEDU.EXE", 21, 6));
        // The picture is set through back(), so it must follow this item directly, before the Read
        // Me is added. The Read Me gets no bits of its own.
        g.items.back().icon = red_square();
        g.items.push_back(item("Lumivex Read Me", "write.exe C:\\LUMIVEX\\README.WRI", 96, 6));
        return g;
    }

    // Starts Program Manager and runs the session to its end, whose kind the caller checks. The
    // steps are taken by value, so a test can move play_.steps in and have them moved back without
    // a vector being assigned to itself.
    win16::Session::RunResult run_shell(std::vector<Step> steps) {
        play_.steps = std::move(steps);
        auto started = session_->start_program("PROGMAN", "", SW_SHOWNORMAL, true);
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(started);
        return session_->run();
    }

    static const WindowView* progman(const Snapshot& s) { return lvtest::find_window(s, "Program Manager"); }
    // Finds a group by its window class and its title. The result is null if Program Manager or
    // the group isn't there, and otherwise points into the snapshot, so copy out what is needed
    // later.
    static const ControlView* group(const Snapshot& s, const std::string& name) {
        const WindowView* pm = progman(s);
        if (!pm) return nullptr;
        for (const auto& c : pm->controls)
            if (c.class_name == "PMGroup" && c.text == name) return &c;
        return nullptr;
    }
    // An item's icon on the screen: its place in the group's client area.
    static POINT icon_at(const ControlView& g, int x, int y) {
        // The casts are needed because braces don't allow narrowing and the sums are of type int.
        return POINT{INT16(g.rect.left + kFrame + x), INT16(g.rect.top + kFrame + kCaption + y)};
    }
    // Counts the pixels of exactly this colour; right and bottom are not included. The tests use
    // it to tell that a title is drawn, without depending on the shape of its letters.
    int count(uint32_t colour, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += session_->screen_pixel(x, y) == colour;
        return n;
    }
    // A double-click as the live screen's page gives one.
    static bool double_click(UserInput& in, POINT at) {
        // The click is written as a line of text and parsed, so the parser and apply_input are
        // tested along with Program Manager. A line that doesn't parse fails the test and gives no
        // input.
        auto line = machine::serve::parse_input_line("mouse double " + std::to_string(at.x) + " " + std::to_string(at.y));
        EXPECT_TRUE(line) << line.error().message;
        return line && machine::serve::apply_input(*line, in);
    }
    // Closes the window whose caption begins with `caption`, once it is up.
    static Step close_window(const std::string& caption) {
        // The caption is captured by value because the step runs long after this call has
        // returned.
        return [caption](const Snapshot& s, UserInput& in) {
            for (const auto& w : s.windows)
                if (w.caption.rfind(caption, 0) == 0) return in.close(w.hwnd);
            // Without this the step would only return false, and the test would fail later with no
            // hint of which window was missing.
            ADD_FAILURE() << "no window " << caption;
            return false;
        };
    }
    std::vector<std::string> started() const {
        std::vector<std::string> out;
        // Read from the log in the order of starting, Program Manager included. It can also be
        // called between steps, as the double-click test does.
        for (const auto* e : log_.of(win16::EventKind::program_started)) out.push_back(e->text);
        return out;
    }

    PlayDriver play_;
};

TEST_F(ProgmanWindow, ShowsEachGroupAsAWindowWithItsItemsIconsAndTitlesAndAMinimizedOneAsItsIcon) {
    write_group("KORVO.GRP", korvo());
    machine::GroupFile games;
    games.name = "Games";
    games.show = SW_SHOWMINIMIZED;
    // The place the group takes once it is opened, not that of its icon; the double-click at the
    // end must bring it here.
    games.left = 40, games.top = 30, games.right = 300, games.bottom = 180;
    games.min_x = games.min_y = -1;
    games.items.push_back(item("Solitaire", "SOL.EXE", 21, 6));
    write_group("GAMES.GRP", games);
    write_progman_ini({"KORVO.GRP", "GAMES.GRP"}, "2 1");

    // Used after the run only to tell whether the group was found. It points into the first step's
    // snapshot, so everything else is copied out in that step.
    const ControlView* k = nullptr;
    win16::ScreenRect korvo_rect{}, games_icon{}, games_restored{}, client{};
    // Each starts as the opposite of what is expected, so a step that never runs fails the test.
    bool games_minimized = false, games_after = true, korvo_minimized = true;
    uint32_t red = 0, standard_bar = 0, standard_face = 0, group_caption = 0, group_square = 0;
    int selected_title = 0, plain_title = 0, games_title = 0;
    std::vector<std::string> menus;
    play_.steps = {
        [&](const Snapshot& s, UserInput&) {
            EXPECT_TRUE(session_->write_screenshot(shot_path(machine_, "progman_groups.png")));
            k = group(s, "Korvo");
            const ControlView* g = group(s, "Games");
            EXPECT_TRUE(k && g);
            if (!k || !g) return false;
            // The group file's coordinates count from the MDI client area, not from the screen, so
            // its rectangle is the base for the checks below.
            for (const auto& c : progman(s)->controls)
                if (c.class_name == "MDIClient") client = c.rect;
            korvo_rect = k->rect;
            korvo_minimized = (k->style & WS_MINIMIZE) != 0;
            games_minimized = (g->style & WS_MINIMIZE) != 0;
            games_icon = g->rect;
            const POINT viewer = icon_at(*k, 21, 6), read_me = icon_at(*k, 96, 6);
            // 16,16 is the middle of a 32 pixel icon, well inside the red square, which covers 6
            // to 25 both ways.
            red = session_->screen_pixel(viewer.x + 16, viewer.y + 16);
            standard_bar = session_->screen_pixel(read_me.x + 10, read_me.y + 5);
            standard_face = session_->screen_pixel(read_me.x + 16, read_me.y + 20);
            // Titles under the icons: the selected one in the selection's
            // colours (the active group has the focus), the other black.
            selected_title = count(kNavy, viewer.x - 20, viewer.y + 34, viewer.x + 52, viewer.y + 50);
            // The strip reaches 20 pixels beyond the icon on both sides, since a title may be
            // wider than its icon. It is 30 pixels high, against 16 for the short title, which
            // leaves room for a second line.
            plain_title = count(kBlack, read_me.x - 20, read_me.y + 34, read_me.x + 52, read_me.y + 64);
            // The group's icon: a small window with a navy caption and
            // coloured items, its name under it.
            const int icon_left = (g->rect.left + g->rect.right) / 2 - 16;
            // The minimized group's rectangle also takes in its title, so the 32 pixel icon is
            // found from the middle of the rectangle rather than from its left edge.
            group_caption = session_->screen_pixel(icon_left + 15, g->rect.top + 5);
            group_square = session_->screen_pixel(icon_left + 8, g->rect.top + 13);
            games_title = count(kBlack, g->rect.left, g->rect.top + 34, g->rect.right, g->rect.bottom);
            // The menus, as a program reads them.
            register_body("PMMENUS", [&menus] {
                HMENU bar = GetMenu(FindWindow("Progman", nullptr));
                for (INT16 i = 0; i < GetMenuItemCount(bar); ++i) {
                    char text[64] = "";
                    GetMenuString(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
                    std::string line = text;
                    HMENU popup = GetSubMenu(bar, i);
                    for (INT16 j = 0; j < GetMenuItemCount(popup); ++j) {
                        GetMenuString(popup, UINT(j), text, sizeof text, MF_BYPOSITION);
                        const UINT state = GetMenuState(popup, UINT(j), MF_BYPOSITION);
                        // Builds one line for each menu, its items parted by bars. Separators are
                        // left out, and a tab in an item's text stays, so Open reads
                        // "&Open\tEnter".
                        if (!(state & MF_SEPARATOR)) line += std::string("|") + text + ((state & MF_GRAYED) ? " (grayed)" : "");
                    }
                    menus.push_back(line);
                }
            });
            // The menus are read by a task started inside the session. They are in `menus` once
            // that task has run, so they are checked only after the session ends.
            return bool(session_->start_program("PMMENUS", ""));
        },
        // A double-click on the Games icon opens the group.
        [&](const Snapshot&, UserInput& in) {
            return double_click(in, POINT{INT16((games_icon.left + games_icon.right) / 2), INT16(games_icon.top + 12)});
        },
        [&](const Snapshot& s, UserInput&) {
            const ControlView* g = group(s, "Games");
            // If the group has gone, both values stay as they were and the checks after the run
            // fail.
            if (g) games_after = (g->style & WS_MINIMIZE) != 0, games_restored = g->rect;
            return false;
        },
    };
    auto result = run_shell(std::move(play_.steps));
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    ASSERT_TRUE(k);
    EXPECT_FALSE(korvo_minimized);
    EXPECT_EQ(korvo_rect.left, client.left + 10) << "where the group file places it";
    EXPECT_EQ(korvo_rect.top, client.top + 10);
    EXPECT_EQ(korvo_rect.right - korvo_rect.left, 320);
    EXPECT_EQ(korvo_rect.bottom - korvo_rect.top, 200);
    EXPECT_EQ(red, kRed) << "the viewer's icon, from the group file's bits";
    EXPECT_EQ(standard_bar, kNavy) << "the Read Me's standard picture: its title bar";
    EXPECT_EQ(standard_face, kWhite);
    EXPECT_GT(selected_title, 20) << "\"Lumivex\" selected";
    EXPECT_GT(plain_title, 20) << "\"Lumivex Read Me\"";
    EXPECT_TRUE(games_minimized);
    EXPECT_LE(games_icon.bottom, client.bottom) << "at the bottom of Program Manager";
    EXPECT_GE(games_icon.top, client.bottom - 68);
    EXPECT_EQ(group_caption, kNavy) << "the group icon";
    EXPECT_EQ(group_square, kRed);
    EXPECT_GT(games_title, 10) << "\"Games\" under it";
    EXPECT_FALSE(games_after) << "the double-click opened it";
    EXPECT_EQ(games_restored.left, client.left + 40);
    // The bottom edge is checked too, so a group opened at the right place but with another height
    // doesn't pass.
    EXPECT_EQ(games_restored.bottom, client.top + 180);
    EXPECT_EQ(menus, (std::vector<std::string>{
                         "&File|&New...|&Open\tEnter|&Move...\tF7 (grayed)|&Copy...\tF8 (grayed)|&Delete\tDel (grayed)|"
                         "&Properties...\tAlt+Enter (grayed)|&Run...|E&xit Windows...",
                         "&Options|&Auto Arrange|&Minimize on Use (grayed)|&Save Settings on Exit",
                         "&Window|&Cascade\tShift+F5|&Tile\tShift+F4|&Arrange Icons|&1 Games|&2 Korvo",
                         "&Help|&Contents (grayed)|&Search for Help on... (grayed)|&How to Use Help (grayed)|"
                         "&Windows Tutorial (grayed)|&About Program Manager..."}));
}

TEST_F(ProgmanWindow, ADoubleClickOrEnterOnAnItemStartsItsProgram) {
    machine::GroupFile g = korvo();
    // Replacing the whole item drops the red square as well. Both items run write.exe and differ
    // only in their document, which shows which of them was started.
    g.items[0] = item("Notes A", "write.exe C:\\A.WRI", 21, 6);
    g.items[1] = item("Notes B", "write.exe C:\\B.WRI", 96, 6);
    write_group("KORVO.GRP", g);
    write_progman_ini({"KORVO.GRP"}, "");
    machine_.write("C:\\A.WRI", "first");
    machine_.write("C:\\B.WRI", "second");

    POINT a{}, b{};
    std::vector<std::string> after_single;
    play_.steps = {
        // A single click only selects.
        [&](const Snapshot& s, UserInput& in) {
            const ControlView* k = group(s, "Korvo");
            EXPECT_TRUE(k);
            if (!k) return false;
            a = icon_at(*k, 21 + 16, 6 + 16), b = icon_at(*k, 96 + 16, 6 + 16);
            // The click goes to B while the double-click that follows goes to A, so A has to be
            // started by the double-click itself and not by an earlier selection.
            return in.mouse(win16::MouseAction::left_down, b.x, b.y) && in.mouse(win16::MouseAction::left_up, b.x, b.y);
        },
        [&](const Snapshot&, UserInput& in) {
            // Taken when the programs are idle again, so a start caused by the single click would
            // already be in the log.
            after_single = started();
            return double_click(in, a);
        },
        close_window("Write - A.WRI"),
        // Right from A selects B; Enter starts it.
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_RIGHT); },
        [](const Snapshot&, UserInput& in) { return in.press_key(VK_RETURN); },
        close_window("Write - B.WRI"),
    };
    auto result = run_shell(std::move(play_.steps));
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    EXPECT_EQ(after_single, std::vector<std::string>{"PROGMAN"}) << "a click starts nothing";
    EXPECT_EQ(started(), (std::vector<std::string>{"PROGMAN", "C:\\WINDOWS\\WRITE.EXE C:\\A.WRI",
                                                   "C:\\WINDOWS\\WRITE.EXE C:\\B.WRI"}));
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "mouse double-click at"));
}

TEST_F(ProgmanWindow, FileRunStartsACommandAndExitWindowsEndsTheSession) {
    write_group("KORVO.GRP", korvo());
    write_progman_ini({"KORVO.GRP"}, "");
    machine_.write("C:\\A.WRI", "first");
    play_.steps = {
        [](const Snapshot&, UserInput& in) { return in.press_alt_key('F'); },
        [this](const Snapshot&, UserInput& in) {
            EXPECT_TRUE(session_->write_screenshot(shot_path(machine_, "progman_file_menu.png")));
            return in.press_key('R');  // Run...
        },
        [this](const Snapshot& s, UserInput& in) {
            EXPECT_TRUE(session_->write_screenshot(shot_path(machine_, "progman_run.png")));
            const WindowView* run = lvtest::find_window(s, "Run");
            EXPECT_TRUE(run && run->control(101));
            // Each part runs only if the one before it succeeded, so OK isn't clicked unless the
            // command was typed. Control 101 is the field that takes the command.
            return run && run->control(101) && in.type_text(run->control(101)->hwnd, "write.exe C:\\A.WRI") &&
                   in.click(run->control(IDOK)->hwnd);
        },
        close_window("Write - A.WRI"),
        [](const Snapshot&, UserInput& in) { return in.press_alt_key('F'); },
        [](const Snapshot&, UserInput& in) { return in.press_key('X'); },  // Exit Windows...
        [this](const Snapshot& s, UserInput& in) {
            EXPECT_TRUE(session_->write_screenshot(shot_path(machine_, "progman_exit.png")));
            const WindowView* box = s.input_window();
            EXPECT_TRUE(box && box->is_message_box);
            // Enter answers with the default button, and only if the window taking input really is
            // a message box.
            return box && box->is_message_box && in.press_key(VK_RETURN);  // OK
        },
    };
    auto result = run_shell(std::move(play_.steps));
    // Leaving Windows gives a different end from the `finished` that the other tests expect.
    EXPECT_EQ(result.end, win16::Session::End::exit) << result.message;
    EXPECT_TRUE(log_.contains(win16::EventKind::dialog_shown, "Run"));
    EXPECT_EQ(started(), (std::vector<std::string>{"PROGMAN", "C:\\WINDOWS\\WRITE.EXE C:\\A.WRI"}));
    EXPECT_TRUE(log_.contains(win16::EventKind::message_box_shown, "This will end your Windows session."));
    EXPECT_FALSE(log_.of(win16::EventKind::windows_exit).empty());
    // Save Settings on Exit: the window's place and the groups' order.
    session_.reset();
    // Read only after the session has been destroyed, so that whatever it writes on its way out is
    // in the file.
    const std::string ini = machine_.read("C:\\WINDOWS\\PROGMAN.INI");
    EXPECT_NE(ini.find("Window=0 0 500 400 1\r\n"), std::string::npos) << ini;
    // This test's PROGMAN.INI was written without an Order line, so finding one shows that the
    // settings were saved. The saved form has a blank before the first number.
    EXPECT_NE(ini.find("Order= 1\r\n"), std::string::npos) << ini;
}

}  // namespace
