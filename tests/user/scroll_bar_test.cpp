// Scroll bars as a person uses them: the arrows step a line and repeat while
// held, the track steps a page, the thumb is dragged; the keys of a long
// read-only text (Page Up, Page Down, Ctrl+Home, Ctrl+End); the scroll bar
// functions and the scroll bar control.
#include <windows.h>

#include <algorithm>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/dialog_builder.h"
#include "support/task_test.h"

namespace {

using lvtest::DialogBuilder;
using win16::MouseAction;
using win16::Snapshot;
using win16::UserInput;
using win16::WindowView;

enum { ID_TEXT = 101, ID_BAR = 102 };
constexpr int kLines = 40;
constexpr int kBar = 17;  // the scroll bar's width, and its arrows' and thumb's side

// What the text field heard, in order: a scroll bar's code (or -1 for a
// key), and then where its text and its thumb were.
struct Heard {
    int code;
    int pos;
    uint32_t time;
    int first_line;
    int thumb;
};
std::vector<Heard>* g_heard = nullptr;
WNDPROC g_edit_proc = nullptr;

LRESULT CALLBACK recording_edit(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = CallWindowProc(g_edit_proc, hwnd, msg, wp, lp);
    if (msg == WM_VSCROLL || (msg == WM_KEYDOWN && wp != VK_CONTROL && wp != VK_SHIFT))
        g_heard->push_back(Heard{msg == WM_VSCROLL ? int(wp) : -1, INT16(LOWORD(lp)), GetTickCount(),
                                 int(SendMessage(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0)), GetScrollPos(hwnd, SB_VERT)});
    return r;
}

BOOL licence_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) {
        std::string text;
        for (int i = 1; i <= kLines; ++i) text += "Line " + std::to_string(i) + " of the agreement\r\n";
        text.resize(text.size() - 2);
        HWND edit = GetDlgItem(dlg, ID_TEXT);
        SetWindowText(edit, text.c_str());
        g_edit_proc = reinterpret_cast<WNDPROC>(SetWindowLong(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(recording_edit)));
        return TRUE;
    }
    if (msg == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
        EndDialog(dlg, INT16(wp));
        return TRUE;
    }
    return FALSE;
}

// The text field, and the middle of its scroll bar, on the screen.
const win16::ScreenRect& field(const WindowView& w) { return w.control(ID_TEXT)->rect; }
int bar_x(const WindowView& w) { return field(w).right - kBar / 2 - 1; }

// Each step runs at an idle moment of the session; a step that returns
// false gives no input, and the session's clock goes on to its next timer.
using Step = std::function<bool(const WindowView&, UserInput&, uint64_t now)>;

class ScrollBars : public lvtest::TaskTest {
protected:
    ScrollBars() { g_heard = &heard; }
    ~ScrollBars() override { g_heard = nullptr; }

    void play(std::vector<Step> list) {
        auto queue = std::make_shared<std::vector<Step>>(std::move(list));
        auto next = std::make_shared<size_t>(0);
        driver_.idle = [queue, next](const Snapshot& s, UserInput& in) {
            const WindowView* w = s.input_window();
            if (!w || *next >= queue->size()) return false;
            if (!(*queue)[*next](*w, in, s.time_ms)) return false;
            ++*next;
            return true;
        };
    }

    INT16 run_licence() {
        INT16 result = 0;
        run_program([&] {
            DialogBuilder b("Licence", 200, 110);
            b.font("MS Sans Serif", 8)
                .control(0x81, ID_TEXT, "", WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 5, 5, 190,
                         80)
                .button(IDOK, "I &Agree", 75, 90, true);
            HGLOBAL t = b.global();
            result = DialogBoxIndirectParam(GetCurrentTask(), t, 0, licence_proc, 0);
            GlobalFree(t);
        });
        return result;
    }

    static Step mouse(MouseAction action, std::function<int(const WindowView&)> y) {
        return [action, y](const WindowView& w, UserInput& in, uint64_t) { return in.mouse(action, bar_x(w), y(w)); };
    }
    static Step key(uint8_t vk, bool ctrl = false) {
        return [vk, ctrl](const WindowView&, UserInput& in, uint64_t) { return in.press_key(vk, false, ctrl); };
    }
    static Step agree() {
        return [](const WindowView& w, UserInput& in, uint64_t) { return in.click(w.control(IDOK)->hwnd); };
    }

    std::vector<int> codes() const {
        std::vector<int> out;
        for (const auto& h : heard) out.push_back(h.code);
        return out;
    }

    std::vector<Heard> heard;
};

int down_arrow(const WindowView& w) { return field(w).bottom - kBar / 2 - 1; }
int up_arrow(const WindowView& w) { return field(w).top + kBar / 2; }

TEST_F(ScrollBars, AnArrowStepsALineAndRepeatsWhileHeldFirstSlowThenFaster) {
    uint64_t pressed_at = 0;
    play({
        [&](const WindowView& w, UserInput& in, uint64_t now) {
            pressed_at = now;
            return in.mouse(MouseAction::left_down, bar_x(w), down_arrow(w));
        },
        // Held: the session's clock runs on to the repeat timer each time.
        [&](const WindowView& w, UserInput& in, uint64_t now) {
            if (now < pressed_at + 400 + 3 * 50) return false;
            return in.mouse(MouseAction::left_up, bar_x(w), down_arrow(w));
        },
        mouse(MouseAction::left_down, up_arrow),
        mouse(MouseAction::left_up, up_arrow),
        agree(),
    });
    EXPECT_EQ(run_licence(), IDOK);
    EXPECT_EQ(codes(), (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL,
                                         SB_LINEUP, SB_ENDSCROLL}));
    ASSERT_EQ(heard.size(), 8u);
    // At once, then after the first delay, then at the faster rate.
    std::vector<uint32_t> after;
    for (size_t i = 0; i < 5; ++i) after.push_back(heard[i].time - uint32_t(pressed_at));
    EXPECT_EQ(after, (std::vector<uint32_t>{0, 400, 450, 500, 550}));
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(heard[i].first_line, int(i) + 1);
        EXPECT_EQ(heard[i].thumb, heard[i].first_line) << "the thumb keeps in step with the text";
    }
    EXPECT_EQ(heard[6].first_line, 4);
}

// Held on the track, the page steps repeat as an arrow's do, until the
// thumb has come under the mouse.
TEST_F(ScrollBars, ThePageStepsRepeatUntilTheThumbReachesTheMouse) {
    uint64_t pressed_at = 0;
    auto near_the_end = [](const WindowView& w) { return field(w).bottom - kBar - 3; };
    play({
        [&](const WindowView& w, UserInput& in, uint64_t now) {
            pressed_at = now;
            return in.mouse(MouseAction::left_down, bar_x(w), near_the_end(w));
        },
        [&](const WindowView& w, UserInput& in, uint64_t now) {
            if (now < pressed_at + 1000) return false;
            return in.mouse(MouseAction::left_up, bar_x(w), near_the_end(w));
        },
        agree(),
    });
    EXPECT_EQ(run_licence(), IDOK);
    ASSERT_GE(heard.size(), 3u);
    const size_t pages = heard.size() - 1;
    for (size_t i = 0; i < pages; ++i) EXPECT_EQ(heard[i].code, SB_PAGEDOWN) << i;
    EXPECT_EQ(heard.back().code, SB_ENDSCROLL);
    EXPECT_EQ(heard[0].time - pressed_at, 0u);
    EXPECT_EQ(heard[1].time - pressed_at, 400u);
    const int page = heard[0].first_line;
    EXPECT_EQ(heard[pages - 1].first_line, kLines - page) << "the steps went on to the end";
    EXPECT_LT(heard[pages - 1].time - pressed_at, 1000u) << "and stopped there, the button still held";
}

TEST_F(ScrollBars, TheThumbIsDraggedAndTheTrackStepsAPage) {
    const char* keep = std::getenv("LV_SHOTS_DIR");
    std::string shot = ((keep ? lvtest::fs::path(keep) : machine_.dir()) / "scroll_bar_thumb_dragged.png").string();
    int thumb_y = 0;
    play({
        // The thumb stands under the up arrow while the text shows its start.
        [&](const WindowView& w, UserInput& in, uint64_t) {
            thumb_y = field(w).top + kBar - 1 + kBar / 2;
            return in.mouse(MouseAction::left_down, bar_x(w), thumb_y);
        },
        [&](const WindowView& w, UserInput& in, uint64_t) { return in.mouse(MouseAction::move, bar_x(w), thumb_y + 30); },
        [&](const WindowView& w, UserInput& in, uint64_t) {
            EXPECT_TRUE(session_->write_screenshot(shot, uint16_t(w.hwnd)));
            // Dragged off the bar's end, the thumb stops at the end.
            return in.mouse(MouseAction::move, bar_x(w) + 3, field(w).bottom + 20);
        },
        [&](const WindowView& w, UserInput& in, uint64_t) { return in.mouse(MouseAction::left_up, bar_x(w) + 3, field(w).bottom + 20); },
        // Now the thumb is at the bottom: the track above it is a page up.
        mouse(MouseAction::left_down, [](const WindowView& w) { return field(w).top + kBar + 4; }),
        mouse(MouseAction::left_up, [](const WindowView& w) { return field(w).top + kBar + 4; }),
        agree(),
    });
    EXPECT_EQ(run_licence(), IDOK);
    std::vector<int> c = codes();
    ASSERT_GE(c.size(), 6u);
    // Tracked while dragged, placed when let go.
    EXPECT_EQ(c[0], SB_THUMBTRACK);
    EXPECT_GT(heard[0].pos, 0);
    EXPECT_EQ(heard[0].first_line, heard[0].pos) << "the text follows the thumb as it is dragged";
    EXPECT_EQ(c[1], SB_THUMBTRACK);
    const int last_first = heard[1].pos;
    EXPECT_EQ(heard[1].first_line, last_first);
    EXPECT_EQ(std::vector<int>(c.begin() + 2, c.end()),
              (std::vector<int>{SB_THUMBPOSITION, SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL}));
    EXPECT_EQ(heard[2].pos, last_first);
    const int page = last_first - heard[4].first_line;
    EXPECT_GT(page, 3);
    EXPECT_EQ(last_first + page, kLines) << "at the end the last line shows at the bottom";
    EXPECT_EQ(heard[4].thumb, heard[4].first_line);
}

TEST_F(ScrollBars, PageDownCtrlEndAndCtrlHomeMoveTheText) {
    play({key(VK_NEXT), key(VK_END, true), key(VK_PRIOR), key(VK_HOME, true), key(VK_END), key(VK_DOWN), agree()});
    EXPECT_EQ(run_licence(), IDOK);
    ASSERT_EQ(heard.size(), 6u);
    const int page = heard[0].first_line;
    const int last_first = heard[1].first_line;
    EXPECT_GT(page, 3);
    EXPECT_EQ(last_first, kLines - page);  // the end: the last page shows
    EXPECT_EQ(heard[2].first_line, last_first - page);
    EXPECT_EQ(heard[3].first_line, 0);
    EXPECT_EQ(heard[4].first_line, 0) << "End alone keeps to the line";
    EXPECT_EQ(heard[5].first_line, 1);
    for (const auto& h : heard) EXPECT_EQ(h.thumb, h.first_line);
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "key ctrl+End"));
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "key PageDown"));
}

// In a field to edit, Up and Down keep the caret's column where the next
// line is long enough, Home and End go to the ends of its line, and the
// text moves to keep the caret's line in view.
TEST_F(ScrollBars, InAFieldToEditTheCaretKeepsItsColumnAndStaysInView) {
    std::vector<int> carets, first_lines;
    auto result = run_program([&] {
        HWND parent = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, GetCurrentTask(), nullptr);
        HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE, 0, 0, 250,
                                 80, parent, HMENU(ID_TEXT), GetCurrentTask(), nullptr);
        std::string text = "abcdef\r\nxy\r\nlonger line";
        for (int i = 3; i < 10; ++i) text += "\r\nLine " + std::to_string(i);
        SetWindowText(edit, text.c_str());
        auto press = [edit](UINT vk) { SendMessage(edit, WM_KEYDOWN, vk, 1); };
        auto caret = [edit] { return int(HIWORD(SendMessage(edit, EM_GETSEL, 0, 0))); };
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(4, 4));
        for (UINT vk : {VK_DOWN, VK_DOWN, VK_END, VK_HOME, VK_UP}) {
            press(vk);
            carets.push_back(caret());
        }
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
        for (int i = 0; i < 9; ++i) {
            press(VK_DOWN);
            first_lines.push_back(int(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0)));
        }
        DestroyWindow(parent);
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    // "xy" starts at 8 and "longer line" at 12.
    EXPECT_EQ(carets, (std::vector<int>{10, 14, 23, 12, 8}));
    // After Down i + 1 times the caret is on line i + 1, the last of the
    // lines shown once it is past the first page.
    ASSERT_EQ(first_lines.size(), 9u);
    const int shown = int(std::count(first_lines.begin(), first_lines.end(), 0)) + 1;
    EXPECT_GT(shown, 1);
    EXPECT_LT(shown, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(first_lines[size_t(i)], std::max(0, i + 2 - shown)) << "after Down " << i + 1;
}

// The scroll bar control tells its parent, with its own handle; a window's
// own bar takes its range and position, and goes when its range is empty.
TEST_F(ScrollBars, TheScrollBarControlAndTheScrollBarFunctions) {
    static std::vector<std::pair<int, int>> told;  // code, position
    static HWND bar = 0, from = 0;
    told.clear();
    play({
        [](const WindowView& w, UserInput& in, uint64_t) {
            const auto& r = w.control(ID_BAR)->rect;
            return in.mouse(MouseAction::left_down, (r.left + r.right) / 2, r.bottom - 4);
        },
        [](const WindowView& w, UserInput& in, uint64_t) {
            const auto& r = w.control(ID_BAR)->rect;
            return in.mouse(MouseAction::left_up, (r.left + r.right) / 2, r.bottom - 4);
        },
        [](const WindowView& w, UserInput& in, uint64_t) { return in.click(w.control(IDOK)->hwnd); },
    });
    const char* keep = std::getenv("LV_SHOTS_DIR");
    std::string shot = ((keep ? lvtest::fs::path(keep) : machine_.dir()) / "window_scroll_bars.png").string();
    int range_min = -1, range_max = -1, pos_before = -1;
    bool hidden = false;
    int client_wider = 0;
    run_program([&] {
        DialogBuilder b("Scrolling", 120, 80);
        b.control(0x84, ID_BAR, "", SBS_VERT, 100, 5, 10, 60).button(IDOK, "OK", 20, 60, true);
        HGLOBAL t = b.global();
        DialogBoxIndirectParam(GetCurrentTask(), t, 0, [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> BOOL {
            if (msg == WM_INITDIALOG) {
                bar = GetDlgItem(dlg, ID_BAR);
                SetScrollRange(bar, SB_CTL, 10, 20, FALSE);
                SetScrollPos(bar, SB_CTL, 12, TRUE);
                return TRUE;
            }
            if (msg == WM_VSCROLL) {
                told.push_back({int(wp), GetScrollPos(HWND(HIWORD(lp)), SB_CTL)});
                from = HWND(HIWORD(lp));
                if (wp == SB_LINEDOWN) SetScrollPos(from, SB_CTL, GetScrollPos(from, SB_CTL) + 1, TRUE);
                return TRUE;
            }
            if (msg == WM_COMMAND && wp == IDOK) EndDialog(dlg, 1);
            return FALSE;
        }, 0);
        GlobalFree(t);
        // A window's own bar.
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = GetCurrentTask();
        wc.lpszClassName = "Scrolled";
        RegisterClass(&wc);
        HWND w = CreateWindow("Scrolled", "Scrolled", WS_OVERLAPPED | WS_CAPTION | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 10,
                              10, 200, 150, 0, 0, GetCurrentTask(), nullptr);
        SetScrollPos(w, SB_HORZ, 75, TRUE);
        UpdateWindow(w);
        EXPECT_TRUE(session_->write_screenshot(shot, uint16_t(w)));
        INT16 lo = 0, hi = 0;
        GetScrollRange(w, SB_VERT, &lo, &hi);
        range_min = lo;
        range_max = hi;
        pos_before = SetScrollPos(w, SB_VERT, 300, FALSE);  // kept within the range
        RECT before, after;
        GetClientRect(w, &before);
        SetScrollRange(w, SB_VERT, 0, 0, TRUE);
        hidden = !(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
        GetClientRect(w, &after);
        client_wider = after.right - before.right;
        DestroyWindow(w);
    });
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{SB_LINEDOWN, 12}, {SB_ENDSCROLL, 13}}));
    EXPECT_EQ(from, bar);
    EXPECT_EQ(range_min, 0);  // a window's bar: 0 to 100 to begin with
    EXPECT_EQ(range_max, 100);
    EXPECT_EQ(pos_before, 0);
    EXPECT_TRUE(hidden);
    EXPECT_GT(client_wider, 10);
}

}  // namespace
