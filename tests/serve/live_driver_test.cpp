// The session's side of the live screen: what a page is sent (the whole
// screen first, then only what changed), and input given at the polls of a
// program busy with a long operation.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "machine/serve/live_driver.h"
#include "machine/serve/live_state.h"
#include "support/dialog_builder.h"
#include "support/task_test.h"

namespace {

using namespace machine::serve;
using namespace std::chrono_literals;

TEST(LiveStateUpdates, APageGetsTheWholeScreenThenOnlyWhatChanged) {
    LiveState state;
    std::vector<uint32_t> screen(640 * 480, 0xC0C0C0);
    state.publish_screen(win16::ScreenPixels{640, 480, screen.data()});
    state.add_transcript("[      0.000] program started: LVDEMO");

    PageCursor page;
    PageUpdate update;
    ASSERT_TRUE(state.next_update(page, update, 0ms));
    EXPECT_EQ(update.width, 640);
    ASSERT_EQ(update.patches.size(), 1u);
    EXPECT_EQ(update.patches[0].rect, (PixelRect{0, 0, 640, 480}));
    EXPECT_EQ(update.transcript.size(), 1u);
    ASSERT_TRUE(update.state);
    EXPECT_EQ(update.state->phase, Phase::starting);

    // The same pixels again are no news; a caret's worth is one tile.
    state.publish_screen(win16::ScreenPixels{640, 480, screen.data()});
    ASSERT_TRUE(state.next_update(page, update, 0ms));
    EXPECT_TRUE(update.patches.empty());
    EXPECT_TRUE(update.transcript.empty());
    screen[200 * 640 + 300] = 0;
    state.publish_screen(win16::ScreenPixels{640, 480, screen.data()});
    ASSERT_TRUE(state.next_update(page, update, 0ms));
    EXPECT_EQ(update.width, 0);
    ASSERT_EQ(update.patches.size(), 1u);
    EXPECT_EQ(update.patches[0].rect, (PixelRect{288, 192, 16, 16}));
    EXPECT_EQ(update.patches[0].pixels[8 * 16 + 12], 0u);

    // A page that comes later starts with the whole screen as it is now.
    PageCursor later;
    ASSERT_TRUE(state.next_update(later, update, 0ms));
    ASSERT_EQ(update.patches.size(), 1u);
    EXPECT_EQ(update.patches[0].pixels, screen);

    // Once the run has ended nothing takes input, and stopping ends streams.
    EXPECT_EQ(state.queue_input({LiveInput{}}), Queued::taken);
    state.publish_state(RunState{Phase::ended, "the program ran to its end", true, ""});
    EXPECT_FALSE(state.has_input());
    EXPECT_EQ(state.queue_input({LiveInput{}}), Queued::ended);
    state.stop();
    EXPECT_FALSE(state.next_update(later, update, 1s));
}

TEST(LiveStateUpdates, MouseMovesFoldIntoTheLastBeforeOtherInput) {
    LiveState state;
    auto lines = parse_input_lines("mouse down 1 1\nmouse move 2 2\nmouse move 3 3\nmouse move 4 4\nmouse up 4 4\n");
    ASSERT_TRUE(lines);
    ASSERT_EQ(state.queue_input(lines.value()), Queued::taken);
    std::vector<int> xs;
    while (auto in = state.take_input()) xs.push_back(in->x);
    EXPECT_EQ(xs, (std::vector<int>{1, 4, 4}));
}

// Input piles up while the session is busy, up to a bound: a post that
// would go past it is refused whole, and room comes back as input is taken.
TEST(LiveStateUpdates, InputWaitingIsBounded) {
    LiveState state;
    const LiveInput key = parse_input_line("key A").value();
    ASSERT_EQ(state.queue_input(std::vector<LiveInput>(LiveState::kMostQueuedInputs - 1, key)), Queued::taken);
    EXPECT_EQ(state.queue_input({key, key}), Queued::full);
    EXPECT_EQ(state.queue_input({key}), Queued::taken);
    EXPECT_EQ(state.queue_input({key}), Queued::full);
    EXPECT_EQ(state.queue_input(std::vector<LiveInput>(LiveState::kMostQueuedInputs + 1, key)), Queued::full);
    ASSERT_TRUE(state.take_input());
    EXPECT_EQ(state.queue_input({key}), Queued::taken);
    size_t taken = 0;
    while (state.take_input()) ++taken;
    EXPECT_EQ(taken, LiveState::kMostQueuedInputs);
}

// After the run: no page open lately, no wait; a page still open holds it
// until it goes, and one that just went (a reload) holds it for the grace.
TEST(LiveStateUpdates, LingersOnlyForAPage) {
    const auto returns = [](LiveState& state, std::chrono::milliseconds grace) {
        return std::async(std::launch::async, [&state, grace] { state.wait_until_unwatched(grace); });
    };
    LiveState unwatched;
    auto at_once = returns(unwatched, 1h);
    EXPECT_EQ(at_once.wait_for(10s), std::future_status::ready);
    unwatched.stop();  // lets a failing wait end

    LiveState watched;
    watched.page_opened();
    auto open = returns(watched, 0ms);
    EXPECT_EQ(open.wait_for(50ms), std::future_status::timeout);
    watched.page_closed();
    EXPECT_EQ(open.wait_for(10s), std::future_status::ready);

    auto reloading = returns(watched, 1h);
    EXPECT_EQ(reloading.wait_for(50ms), std::future_status::timeout);
    watched.stop();
    EXPECT_EQ(reloading.wait_for(10s), std::future_status::ready);
}

// In a program's task: a dialog "Asked" with OK (the default) and Cancel;
// the button that ended it.
INT16 ask_ok_or_cancel() {
    lvtest::DialogBuilder b("Asked", 120, 50);
    b.button(IDOK, "OK", 10, 30, true).button(IDCANCEL, "Cancel", 60, 30);
    HGLOBAL t = b.global();
    INT16 result = DialogBoxIndirectParam(GetCurrentTask(), t, 0, [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL)) EndDialog(d, INT16(w));
        return m == WM_COMMAND;
    }, 0);
    GlobalFree(t);
    return result;
}

class LiveDriverRun : public lvtest::TaskTest {
protected:
    LiveDriverRun() {
        driver.set_session(session_.get());
        session_->set_driver(&driver);
        session_->add_observer(&driver);
    }
    LiveState state;
    LiveDriver driver{state};
};

// A status window's pump polls between the steps of its work: Escape from
// the page comes in at a poll, and the page sees the window meanwhile.
TEST_F(LiveDriverRun, InputComesInAtThePollsOfALongOperation) {
    static int done = 0;
    static bool cancelled = false;
    done = 0;
    cancelled = false;
    ASSERT_EQ(state.queue_input({parse_input_line("key Escape").value()}), Queued::taken);
    run_program([&] {
        lvtest::DialogBuilder b("Copying", 120, 50, WS_POPUP | WS_CAPTION | WS_VISIBLE);
        b.button(IDCANCEL, "Cancel", 40, 30);
        auto bytes = b.bytes();
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
        std::memcpy(GlobalLock(mem), bytes.data(), bytes.size());
        HWND status = CreateDialogIndirect(GetCurrentTask(), GlobalLock(mem), 0, [](HWND, UINT m, WPARAM w, LPARAM) -> BOOL {
            if (m == WM_COMMAND && w == IDCANCEL) cancelled = true;
            return m == WM_COMMAND;
        });
        SetFocus(GetDlgItem(status, IDCANCEL));
        for (; done < 1000 && !cancelled; ++done) {
            MSG msg;
            while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
                if (!IsDialogMessage(status, &msg)) DispatchMessage(&msg);
        }
        DestroyWindow(status);
        GlobalFree(mem);
    });
    EXPECT_TRUE(cancelled);
    EXPECT_LT(done, 1000);
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "key Escape"));

    PageCursor page;
    PageUpdate update;
    ASSERT_TRUE(state.next_update(page, update, 0ms));
    EXPECT_EQ(update.width, 640);  // the screen was published at a poll
    ASSERT_TRUE(update.state);
    EXPECT_EQ(update.state->phase, Phase::running);
    bool started = false;
    for (const std::string& line : update.transcript) started |= line.find("program started") != std::string::npos;
    EXPECT_TRUE(started);
}

// In real time, as the live screen runs: a program working on its timer in
// a window of its own is working, not waiting for the person; a modal
// dialog is waiting for them, and the page's Enter, sent when it says so,
// answers it.
TEST_F(LiveDriverRun, TheStateSaysWaitingOnlyWhenThePersonIsAsked) {
    session_->set_simulated_time(false);
    std::vector<RunState> states;
    std::thread page([&] {
        PageCursor cursor;
        PageUpdate update;
        // Should the page never be told to answer, it answers in the end,
        // and the run ends.
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (state.next_update(cursor, update, 100ms)) {
            const bool asked = update.state && update.state->phase == Phase::waiting;
            if (update.state) states.push_back(*update.state);
            if (asked || std::chrono::steady_clock::now() > give_up)
                state.queue_input({parse_input_line("key Enter").value()});
        }
    });
    static int ticks = 0;
    ticks = 0;
    INT16 result = 0;
    run_program([&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = [](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_TIMER && ++ticks == 5) PostQuitMessage(0);
            return DefWindowProc(hwnd, m, w, l);
        };
        wc.hInstance = GetCurrentTask();
        wc.lpszClassName = "Ticking";
        RegisterClass(&wc);
        HWND w = CreateWindow("Ticking", "Working", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100, 0, 0,
                              GetCurrentTask(), nullptr);
        SetTimer(w, 1, 30, nullptr);
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
        DestroyWindow(w);

        result = ask_ok_or_cancel();
    });
    state.stop();
    page.join();
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(result, IDOK);
    std::vector<std::string> waited;
    for (const RunState& s : states)
        if (s.phase == Phase::waiting) waited.push_back(s.detail);
    EXPECT_EQ(waited, std::vector<std::string>{"\"Asked\""});
}

// The page's system keys reach a dialog as Windows 3.1's: Alt+Space opens
// the system menu, Down and Enter choose its Close, which is the dialog's
// Cancel (Enter alone would have been OK). Given at once, the keys are taken
// in their order, the menu's loop taking its own.
TEST_F(LiveDriverRun, AltSpaceFromThePageOpensTheSystemMenu) {
    auto lines = parse_input_lines("key Space alt\nkey Down\nkey Enter\n");
    ASSERT_TRUE(lines) << lines.error().message;
    ASSERT_EQ(state.queue_input(lines.value()), Queued::taken);
    INT16 result = 0;
    run_program([&] {
        result = ask_ok_or_cancel();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "key alt+Space"));
    EXPECT_TRUE(log_.contains(win16::EventKind::menu_chosen, "\"Close\" of the system menu of #32770 \"Asked\""));
}

}  // namespace
