// The multiple document interface: a frame with an MDICLIENT and its
// document windows, as Program Manager has its groups. Documents come up
// active and listed in the Window menu, a press activates one, minimized
// they are their class's icon with the title under it at the bottom (or
// where their placement says), and a double-click or the icon's system
// menu brings them back.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/task_test.h"

namespace {

using win16::MouseAction;
using win16::Snapshot;
using win16::UserInput;
using win16::WindowView;

using Step = std::function<bool(const Snapshot&, UserInput&)>;

// A press and release of the left button at `p`.
bool click_at(UserInput& in, POINT p) {
    // The release is sent only when the press reached something: `&&` stops at a failed press, and
    // the step then reports false.
    return in.mouse(MouseAction::left_down, p.x, p.y) && in.mouse(MouseAction::left_up, p.x, p.y);
}

// Pictures go to the directory named by LV_SHOTS_DIR when it is set, otherwise into the test
// machine's own directory.
std::string shot_path(const lvtest::TempMachine& m, const std::string& name) {
    const char* keep = std::getenv("LV_SHOTS_DIR");
    return ((keep ? lvtest::fs::path(keep) : m.dir()) / name).string();
}

// The MDI client numbers its documents from this id upwards, and DefFrameProc takes menu commands
// in that range as a choice of document. It must stay clear of the program's own command ids, here
// 100 for Cascade.
constexpr int kFirstDocument = 500;
// Written 0xRRGGBB, the order in which screen_pixel's results are compared, not the reversed order
// of a COLORREF.
constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kNavy = 0x000080;

struct Frame {
    HWND frame = 0, client = 0;
    HMENU window_menu = 0;
    std::vector<HWND> documents;
    std::function<void()> probe;  // run inside the program at the next F2
};
// Window procedures get no pointer to the fixture, so they reach its state through here. It is set
// only while an Mdi fixture exists, hence the null checks.
Frame* g_frame;

// F2 runs the test's probe inside the program, where the API is at hand.
bool run_probe(UINT msg, WPARAM wp) {
    // False leaves the message to the caller's default procedure. Both window procedures ask here
    // first, because the key goes to whichever window has the focus, the frame or a document.
    if (msg != WM_KEYDOWN || wp != VK_F2 || !g_frame || !g_frame->probe) return false;
    // The probe is taken out before it runs, so one F2 runs it once. A moved-from std::function
    // has no specified content, so the field is cleared explicitly as well.
    auto probe = std::move(g_frame->probe);
    g_frame->probe = nullptr;
    probe();
    return true;
}

LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Still 0 for the messages that come before WM_CREATE has made the client window.
    HWND client = g_frame ? g_frame->client : 0;
    if (run_probe(msg, wp)) return 0;
    if (msg == WM_CREATE) {
        // The client lists its documents in this menu, so run_frame must have made the menu before
        // it creates the frame.
        CLIENTCREATESTRUCT ccs{g_frame->window_menu, kFirstDocument};
        // The size can be zero: DefFrameProc fits the client to the frame's client area on
        // WM_SIZE, which is why that message must go through to it.
        g_frame->client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                       HMENU(1), GetCurrentTask(), &ccs);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProc(hwnd, client, msg, wp, lp);
}

LRESULT CALLBACK document_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (run_probe(msg, wp)) return 0;
    return DefMDIChildProc(hwnd, msg, wp, lp);
}

// A red square of 16 pixels in the middle of an icon that is clear round it.
HICON red_square_icon() {
    // The AND mask has one bit a pixel, 4 bytes a row; the XOR mask four bits a pixel, 16 bytes a
    // row. AND bits of 1 with XOR bits of 0 leave the screen as it is, so the icon starts out
    // wholly clear.
    std::vector<uint8_t> and_mask(32 * 4, 0xFF), xor_mask(32 * 16, 0x00);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) {
            // The leftmost pixel is the highest bit: x = 10 is in byte 1 of its row, bit 0x80 >> 2
            // = 0x20. Clearing it makes the pixel opaque.
            and_mask[size_t(y * 4 + x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
            // Two pixels share a byte, the even x in the high half. Each write keeps the other
            // half, so x = 8 and x = 9 together leave 0x99 in byte 4 of the row.
            uint8_t& pair = xor_mask[size_t(y * 16 + x / 2)];
            pair = x % 2 ? uint8_t((pair & 0xF0) | 9) : uint8_t((pair & 0x0F) | 9 << 4);  // 9: red
        }
    return CreateIcon(GetCurrentTask(), 32, 32, 1, 4, and_mask.data(), xor_mask.data());
}

class Mdi : public lvtest::TaskTest {
protected:
    Mdi() { g_frame = &frame; }
    ~Mdi() override { g_frame = nullptr; }

    // A frame of 500 x 400 at 50,20 with documents "One" and "Two" (made in
    // that order), and `more` run inside the program once they are up.
    win16::Session::RunResult run_frame(std::function<void()> more = {}) {
        return run_program([this, more] {
            WNDCLASS wc{};
            wc.lpfnWndProc = frame_proc;
            wc.hInstance = GetCurrentTask();
            wc.lpszClassName = "Frame";
            RegisterClass(&wc);
            // The structure is reused: the instance carries over from "Frame", while the style,
            // icon and background are set only now and so belong to "Document" alone.
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = document_proc;
            wc.hIcon = red_square_icon();
            wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
            wc.lpszClassName = "Document";
            RegisterClass(&wc);
            HMENU bar = CreateMenu();
            // Made before the frame, since CreateWindow sends WM_CREATE before it returns and
            // frame_proc reads this handle there.
            frame.window_menu = CreatePopupMenu();
            AppendMenu(frame.window_menu, MF_STRING, 100, "&Cascade");
            AppendMenu(bar, MF_POPUP, frame.window_menu, "&Window");
            frame.frame = CreateWindow("Frame", "Frame", WS_OVERLAPPEDWINDOW, 50, 20, 500, 400, 0, bar,
                                       GetCurrentTask(), nullptr);
            ShowWindow(frame.frame, SW_SHOWNORMAL);
            for (const char* title : {"One", "Two"}) {
                // The number of documents made so far sets the place: One at 10,10 and Two at
                // 70,50 in the client. Two starts 40 pixels lower, so One's caption and its boxes
                // stay uncovered and can be clicked.
                MDICREATESTRUCT cs{"Document", title, GetCurrentTask(), INT16(10 + 60 * frame.documents.size()),
                                   INT16(10 + 40 * frame.documents.size()), 220, 150, 0, 0};
                frame.documents.push_back(HWND(SendMessage(frame.client, WM_MDICREATE, 0, LPARAM(&cs))));
            }
            if (more) more();
            MSG msg;
            while (GetMessage(&msg, 0, 0, 0)) {
                // Takes the MDI keys such as Ctrl+F6 before a window sees them. A message it has
                // handled must not be dispatched too.
                if (TranslateMDISysAccel(frame.client, &msg)) continue;
                DispatchMessage(&msg);
            }
        });
    }

    // The step only stores `f` and presses F2; `f` runs later, when the program dispatches the
    // key. What it writes is there for later steps, not for the rest of this one, and it must not
    // refer to locals of a step that has ended.
    Step probe(std::function<void()> f) {
        return [this, f](const Snapshot&, UserInput& in) {
            frame.probe = f;
            return in.press_key(VK_F2);
        };
    }

    // The low word of the answer is the active document; the high word tells whether it is
    // maximized.
    HWND active() const { return HWND(LOWORD(SendMessage(frame.client, WM_MDIGETACTIVE, 0, 0))); }
    // The result points into the snapshot and lasts no longer than it does; null when no document
    // has that title.
    const win16::ControlView* document(const Snapshot& s, const char* title) const {
        const WindowView* f = lvtest::find_window(s, "Frame");
        if (!f) return nullptr;
        for (const auto& c : f->controls)
            if (c.class_name == "Document" && c.text == title) return &c;
        return nullptr;
    }
    // A point of the document's caption, right of its system menu box.
    static POINT caption_of(const win16::ControlView& c) {
        return POINT{INT16(c.rect.left + 40), INT16(c.rect.top + 4 + 9)};
    }
    // One string an item: "-" for a separator, otherwise the text, with " *" after a checked one,
    // as in "&2 Two *". It calls the menu API, so it is used from probes.
    std::vector<std::string> window_menu() const {
        std::vector<std::string> out;
        for (INT16 i = 0; i < GetMenuItemCount(frame.window_menu); ++i) {
            char text[64] = "";
            GetMenuString(frame.window_menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            const UINT state = GetMenuState(frame.window_menu, UINT(i), MF_BYPOSITION);
            out.push_back((state & MF_SEPARATOR) ? "-" : std::string(text) + ((state & MF_CHECKED) ? " *" : ""));
        }
        return out;
    }

    Frame frame;
};

TEST_F(Mdi, DocumentsComeUpActiveListedInTheWindowMenuAndAPressActivatesOne) {
    std::vector<std::string> menu_first, menu_after;
    HWND first_active = 0, after_press = 0, after_ctrl_f6 = 0;
    uint32_t two_caption = 0, one_caption = 0;
    play({
        probe([&] {
            first_active = active();
            menu_first = window_menu();
        }),
        [&](const Snapshot& s, UserInput& in) {
            // Both captions are read before the click, as the press makes One active and swaps
            // their colours.
            two_caption = session_->screen_pixel(caption_of(*document(s, "Two")).x, caption_of(*document(s, "Two")).y);
            // One's caption, left of where Two covers it.
            const POINT p = caption_of(*document(s, "One"));
            one_caption = session_->screen_pixel(p.x, p.y);
            return click_at(in, p);
        },
        probe([&] {
            after_press = active();
            menu_after = window_menu();
        }),
        [&](const Snapshot&, UserInput& in) { return in.press_key(VK_F6, false, true); },
        probe([&] { after_ctrl_f6 = active(); }),
        [&](const Snapshot& s, UserInput& in) { return in.close(s.windows.front().hwnd); },
    });
    auto result = run_frame();
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    // An assertion, since the checks below index both documents.
    ASSERT_EQ(frame.documents.size(), 2u);
    EXPECT_EQ(first_active, frame.documents[1]) << "the last made is active";
    EXPECT_EQ(two_caption, kNavy) << "the active document's caption";
    EXPECT_EQ(one_caption, kWhite) << "an inactive one's";
    EXPECT_EQ(menu_first, (std::vector<std::string>{"&Cascade", "-", "&1 One", "&2 Two *"}));
    EXPECT_EQ(after_press, frame.documents[0]);
    // The numbers keep the order of creation; activating One moves only the check mark.
    EXPECT_EQ(menu_after, (std::vector<std::string>{"&Cascade", "-", "&1 One *", "&2 Two"}));
    EXPECT_EQ(after_ctrl_f6, frame.documents[1]) << "Ctrl+F6 goes to the next";
}

TEST_F(Mdi, AMinimizedDocumentIsItsIconAtTheBottomAndComesBackByDoubleClickOrItsMenu) {
    win16::ScreenRect normal{}, icon{}, restored{}, placed{};
    RECT client{};
    uint32_t icon_middle = 0, icon_corner = 0, background = 0;
    // Each flag starts at the opposite of what is expected below, so a step that never ran fails
    // the test.
    bool iconic = false, title_active = false, menu_above = true, minimize_grayed = false;
    bool iconic_at_end = true;
    play({
        [&](const Snapshot& s, UserInput& in) {
            const auto* one = document(s, "One");
            normal = one->rect;
            // The minimize box: left of the maximize box at the caption's right.
            const POINT box{INT16(one->rect.right - 4 - 18 - 1 - 9), INT16(one->rect.top + 4 + 9)};
            return click_at(in, box);
        },
        probe([&] {
            iconic = IsIconic(frame.documents[0]);
            GetWindowRect(frame.client, &client);
        }),
        [&](const Snapshot& s, UserInput& in) {
            EXPECT_TRUE(session_->write_screenshot(shot_path(machine_, "mdi_icon.png")));
            icon = document(s, "One")->rect;
            const int cx = (icon.left + icon.right) / 2;
            // With the 32-pixel icon centred on cx, this is its column 16, row 16, inside the red
            // square of 8 to 23. The next sample, column 2, row 2, lies in the clear border and
            // must match the bare background.
            icon_middle = session_->screen_pixel(cx, icon.top + 16);
            icon_corner = session_->screen_pixel(cx - 14, icon.top + 2);
            background = session_->screen_pixel(client.right - 3, client.bottom - 3);
            // Looks below the icon picture, where the title is; a single navy pixel is enough.
            for (int y = icon.top + 34; y < icon.bottom; ++y)
                for (int x = icon.left; x < icon.right; ++x) title_active = title_active || session_->screen_pixel(x, y) == kNavy;
            // A double-click on the icon restores it.
            const POINT p{INT16(cx), INT16(icon.top + 10)};
            return click_at(in, p) && click_at(in, p);
        },
        // Restored; then minimized where its placement says.
        [&](const Snapshot& s, UserInput& in) {
            restored = document(s, "One")->rect;
            // Builds a probe step and runs it at once, so one step can read the snapshot and still
            // hand work to the program.
            return probe([&] {
                WINDOWPLACEMENT wp{};
                // Read first, so that setting it back changes only the three fields below and
                // keeps the normal rectangle.
                GetWindowPlacement(frame.documents[0], &wp);
                // Without this flag ptMinPosition is ignored. The point counts from the client's
                // corner, so the icon's top is expected at client.top + 20.
                wp.flags = WPF_SETMINPOSITION;
                wp.showCmd = SW_SHOWMINNOACTIVE;
                wp.ptMinPosition = POINT{200, 20};
                SetWindowPlacement(frame.documents[0], &wp);
            })(s, in);
        },
        [&](const Snapshot& s, UserInput& in) {
            placed = document(s, "One")->rect;
            // A click on the icon opens its system menu.
            const POINT p{INT16((placed.left + placed.right) / 2), INT16(placed.top + 10)};
            return click_at(in, p);
        },
        [&](const Snapshot& s, UserInput& in) {
            // "#32768" is the system's window class for popup menus.
            const WindowView* popup = nullptr;
            for (const auto& w : s.windows)
                if (w.class_name == "#32768") popup = &w;
            EXPECT_TRUE(popup);
            if (!popup) return false;
            menu_above = popup->rect.bottom <= placed.top;
            return in.press_key(VK_DOWN);  // Restore, its first item, enabled for an icon
        },
        [&](const Snapshot&, UserInput& in) { return in.press_key(VK_RETURN); },
        probe([&] {
            // FALSE gives the menu as it stands; TRUE would reset it and lose the state to be
            // checked.
            HMENU system = GetSystemMenu(frame.documents[0], FALSE);
            minimize_grayed = (GetMenuState(system, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED) != 0;
            iconic_at_end = IsIconic(frame.documents[0]);
        }),
        [&](const Snapshot& s, UserInput& in) { return in.close(s.windows.front().hwnd); },
    });
    auto result = run_frame();
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    EXPECT_TRUE(iconic);
    EXPECT_LE(icon.bottom, client.bottom) << "in the row at the client's bottom";
    EXPECT_GE(icon.top, client.bottom - 68);
    EXPECT_LT(icon.left, client.left + 40);
    EXPECT_EQ(icon_middle, kRed) << "the class's icon";
    EXPECT_EQ(icon_corner, background) << "the icon is clear round its square";
    EXPECT_TRUE(title_active) << "the active document's title in the caption's colours";
    EXPECT_EQ(restored.left, normal.left);
    EXPECT_EQ(restored.top, normal.top);
    EXPECT_EQ(restored.right, normal.right);
    EXPECT_EQ(restored.bottom, normal.bottom);
    EXPECT_EQ(placed.top, client.top + 20);
    EXPECT_FALSE(menu_above) << "room below: the menu opens under the icon";
    EXPECT_FALSE(iconic_at_end) << "Restore from the icon's menu";
    EXPECT_TRUE(minimize_grayed) << "as the menu was while it opened on the icon";
}

TEST_F(Mdi, CascadeStepsTheDocumentsDownAndTileSharesTheClientAreaOut) {
    RECT client{};
    std::vector<RECT> cascaded, tiled;
    // In order of creation, whatever the stacking: index 0 is One, index 1 is Two.
    auto rects = [this] {
        std::vector<RECT> out;
        for (HWND h : frame.documents) {
            RECT r;
            GetWindowRect(h, &r);
            out.push_back(r);
        }
        return out;
    };
    play({
        probe([&] {
            GetWindowRect(frame.client, &client);
            // SendMessage returns once the windows are arranged, so their places can be read
            // within the same probe.
            SendMessage(frame.client, WM_MDICASCADE, 0, 0);
            cascaded = rects();
            SendMessage(frame.client, WM_MDITILE, MDITILE_VERTICAL, 0);
            tiled = rects();
        }),
        [&](const Snapshot& s, UserInput& in) { return in.close(s.windows.front().hwnd); },
    });
    auto result = run_frame();
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    ASSERT_EQ(cascaded.size(), 2u);
    // The bottom one (One) at the top left, the active one a step down and
    // right of it, reaching the client's bottom right.
    EXPECT_EQ(cascaded[0].left, client.left);
    EXPECT_EQ(cascaded[0].top, client.top);
    // The step's size is left open: it need only be equal both ways and, by the next check, not
    // zero.
    EXPECT_EQ(cascaded[1].left - cascaded[0].left, cascaded[1].top - cascaded[0].top);
    EXPECT_GT(cascaded[1].left, cascaded[0].left);
    EXPECT_EQ(cascaded[1].right, client.right);
    EXPECT_EQ(cascaded[1].bottom, client.bottom);
    // Side by side, the whole height each.
    ASSERT_EQ(tiled.size(), 2u);
    // Which document gets which side is left open, so the two are sorted by their left edges.
    const RECT& left = tiled[0].left < tiled[1].left ? tiled[0] : tiled[1];
    const RECT& right = tiled[0].left < tiled[1].left ? tiled[1] : tiled[0];
    EXPECT_EQ(left.left, client.left);
    // A rectangle's right edge is exclusive, so equal values mean neither gap nor overlap.
    EXPECT_EQ(left.right, right.left);
    EXPECT_EQ(right.right, client.right);
    EXPECT_EQ(left.top, client.top);
    EXPECT_EQ(left.bottom, client.bottom);
    EXPECT_EQ(right.bottom, client.bottom);
}

}  // namespace
