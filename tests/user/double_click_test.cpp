// Double-clicks as the mouse makes them: a second press soon after the
// first at the same place of the same window, for a class that asks for
// them, and in any window's frame.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/task_test.h"

namespace {

using win16::MouseAction;
using win16::Snapshot;
using win16::UserInput;

using Step = std::function<bool(const Snapshot&, UserInput&)>;

std::vector<std::string>* g_presses;
UINT g_click_time;

void log_press(const char* who, UINT msg, WPARAM wp) {
    switch (msg) {
    case WM_LBUTTONDOWN: g_presses->push_back(std::string(who) + " down"); break;
    case WM_LBUTTONDBLCLK: g_presses->push_back(std::string(who) + " double"); break;
    case WM_NCLBUTTONDBLCLK:
        g_presses->push_back(std::string(who) + (wp == HTCAPTION ? " caption double" : " frame double"));
        break;
    default: break;
    }
}

LRESULT CALLBACK clicks_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    log_press("clicks", msg, wp);
    if (msg == WM_TIMER) return 0;  // the clock's ticks, that time may pass between steps
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK plain_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    log_press("plain", msg, wp);
    return DefWindowProc(hwnd, msg, wp, lp);
}

class DoubleClicks : public lvtest::TaskTest {
protected:
    DoubleClicks() { g_presses = &presses; }
    ~DoubleClicks() override { g_presses = nullptr; }

    std::vector<std::string> presses;
};

Step click_at(POINT p) {
    return [p](const Snapshot&, UserInput& in) {
        return in.mouse(MouseAction::left_down, p.x, p.y) && in.mouse(MouseAction::left_up, p.x, p.y);
    };
}
// Nothing from the user: the clock goes on to the program's next tick.
Step tick() {
    return [](const Snapshot&, UserInput&) { return false; };
}

TEST_F(DoubleClicks, ASecondPressSoonAtThePlaceIsOneForClassesThatAskAndInEveryFrame) {
    // The window at 100,100 (400 x 200): its client area's left half is its
    // own, a child without CS_DBLCLKS has the right half.
    const POINT own{150, 200}, child{400, 200}, caption{300, 112};
    const POINT near{INT16(own.x + 2), INT16(own.y - 2)}, far{INT16(own.x + 3), own.y};
    play({
        click_at(own), click_at(own),  // a double-click
        click_at(own),                 // the third press begins anew
        tick(), tick(), click_at(own),  // too late for one
        click_at(near),                 // within the rectangle: a double-click
        click_at(own), click_at(far),   // too far for one
        click_at(child), click_at(child),
        click_at(caption), click_at(caption),
        [](const Snapshot& s, UserInput& in) { return in.close(s.windows.front().hwnd); },
    });
    auto result = run_program([] {
        g_click_time = GetDoubleClickTime();
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = clicks_proc;
        wc.hInstance = GetCurrentTask();
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "Clicks";
        RegisterClass(&wc);
        wc.style = 0;
        wc.lpfnWndProc = plain_proc;
        wc.lpszClassName = "Plain";
        RegisterClass(&wc);
        HWND w = CreateWindow("Clicks", "Clicks", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 200, 0, 0,
                              GetCurrentTask(), nullptr);
        RECT c;
        GetClientRect(w, &c);
        CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, INT16(c.right / 2), 0, INT16(c.right / 2), c.bottom, w, 0,
                     GetCurrentTask(), nullptr);
        SetTimer(w, 1, 300, nullptr);
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    EXPECT_EQ(g_click_time, 452u) << "WIN.INI [windows] DoubleClickSpeed";
    EXPECT_EQ(presses, (std::vector<std::string>{"clicks down", "clicks double", "clicks down", "clicks down",
                                                 "clicks double", "clicks down", "clicks down", "plain down",
                                                 "plain down", "clicks caption double"}));
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "mouse double-click at 150,200 on Clicks \"Clicks\""));
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "mouse double-click at 300,112 on the caption of Clicks"));
}

}  // namespace
