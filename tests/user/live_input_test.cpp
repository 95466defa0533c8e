// The input a person gives at the live screen: the mouse at a screen
// position, Alt with a mnemonic, characters without keys of their own, and a
// real-time session that waits for the person instead of giving up.
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/dialog_builder.h"
#include "support/task_test.h"

namespace {

using lvtest::DialogBuilder;
using lvtest::TaskTest;
using win16::MouseAction;
using win16::Snapshot;
using win16::UserInput;
using win16::WindowView;

enum { ID_NAME = 101, ID_AGREE = 102 };

struct Outcome {
    std::string name;
    int agree = -1;
    int command = 0;
};
Outcome* g_outcome = nullptr;

BOOL form_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
        char text[32];
        GetDlgItemText(dlg, ID_NAME, text, sizeof text);
        g_outcome->name = text;
        g_outcome->agree = IsDlgButtonChecked(dlg, ID_AGREE);
        g_outcome->command = int(wp);
        EndDialog(dlg, INT16(wp));
        return TRUE;
    }
    return FALSE;
}

DialogBuilder form() {
    DialogBuilder b("Your Name", 160, 80);
    b.font("MS Sans Serif", 8)
        .text(-1, "&Name:", 5, 5, 40)
        .edit(ID_NAME, 50, 5, 100)
        .check_box(ID_AGREE, "I &agree", 5, 25)
        .button(IDOK, "OK", 30, 55, true)
        .button(IDCANCEL, "Cancel", 90, 55);
    return b;
}

int centre_x(const win16::ScreenRect& r) { return (r.left + r.right) / 2; }
int centre_y(const win16::ScreenRect& r) { return (r.top + r.bottom) / 2; }

class LiveInput : public TaskTest {
protected:
    LiveInput() { g_outcome = &outcome; }
    ~LiveInput() override { g_outcome = nullptr; }

    // Each step runs once, at the next idle moment, on the window input goes to.
    void steps(std::vector<std::function<void(const WindowView&, UserInput&)>> list) {
        auto queue = std::make_shared<decltype(list)>(std::move(list));
        auto next = std::make_shared<size_t>(0);
        driver_.idle = [queue, next](const Snapshot& s, UserInput& in) {
            const WindowView* w = s.input_window();
            if (!w || *next >= queue->size()) return false;
            (*queue)[(*next)++](*w, in);
            return true;
        };
    }
    INT16 run_form() {
        INT16 result = 0;
        run_program([&] {
            HGLOBAL t = form().global();
            result = DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0);
            GlobalFree(t);
        });
        return result;
    }
    Outcome outcome;
};

TEST_F(LiveInput, TheMouseClicksWhereItIsLetGoAndTypesIntoTheFieldItPicked) {
    steps({
        // Pressed on OK, dragged away and let go there: no click.
        [](const auto& w, UserInput& in) {
            const auto& ok = w.control(IDOK)->rect;
            EXPECT_TRUE(in.mouse(MouseAction::left_down, centre_x(ok), centre_y(ok)));
        },
        [](const auto& w, UserInput& in) { in.mouse(MouseAction::move, w.control(IDOK)->rect.right + 30, 5); },
        [](const auto& w, UserInput& in) {
            EXPECT_EQ(w.control(IDOK)->focused, true);
            EXPECT_TRUE(in.mouse(MouseAction::left_up, w.control(IDOK)->rect.right + 30, 5));
        },
        // A click in the field, then characters with and without keys.
        [](const auto& w, UserInput& in) {
            const auto& name = w.control(ID_NAME)->rect;
            in.mouse(MouseAction::left_down, name.left + 3, centre_y(name));
        },
        [](const auto& w, UserInput& in) {
            in.mouse(MouseAction::left_up, w.control(ID_NAME)->rect.left + 3, centre_y(w.control(ID_NAME)->rect));
        },
        [](const auto& w, UserInput& in) {
            EXPECT_TRUE(w.control(ID_NAME)->focused);
            for (char c : std::string("C:\\Ab 1")) EXPECT_TRUE(in.type_char(uint8_t(c)));
        },
        // Outside the screen, or on the desktop, the mouse reaches nothing.
        [](const auto&, UserInput& in) {
            EXPECT_FALSE(in.mouse(MouseAction::left_down, -1, 5));
            EXPECT_FALSE(in.mouse(MouseAction::left_down, 639, 479));
            in.press_key(VK_TAB);  // something for the program to take
        },
        [](const auto& w, UserInput& in) {
            const auto& ok = w.control(IDOK)->rect;
            in.mouse(MouseAction::left_down, centre_x(ok), centre_y(ok));
        },
        [](const auto& w, UserInput& in) {
            const auto& ok = w.control(IDOK)->rect;
            in.mouse(MouseAction::left_up, centre_x(ok), centre_y(ok));
        },
    });
    EXPECT_EQ(run_form(), IDOK);
    EXPECT_EQ(outcome.name, "C:\\Ab 1");
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "mouse up at"));
}

TEST_F(LiveInput, AltWithAMnemonicAndALetterAloneOnAButton) {
    steps({
        [](const auto&, UserInput& in) { in.press_alt_key('A'); },  // checks "I &agree"
        [](const auto& w, UserInput& in) {
            EXPECT_EQ(w.control(ID_AGREE)->check, 1);
            EXPECT_TRUE(w.control(ID_AGREE)->focused);
            in.type_char('a');  // the focus takes no characters: the mnemonic again
        },
        [](const auto& w, UserInput& in) {
            EXPECT_EQ(w.control(ID_AGREE)->check, 0);
            in.press_alt_key('N');  // the label's mnemonic: the field after it
        },
        [](const auto& w, UserInput& in) {
            EXPECT_TRUE(w.control(ID_NAME)->focused);
            in.type_char('n');  // in the field, a letter is typed
        },
        [](const auto&, UserInput& in) { in.press_alt_key('Z'); },  // no such mnemonic: a beep
        [](const auto&, UserInput& in) { in.press_key(VK_RETURN); },
    });
    EXPECT_EQ(run_form(), IDOK);
    EXPECT_EQ(outcome.name, "n");
    EXPECT_EQ(outcome.agree, 0);
    EXPECT_EQ(log_.of(win16::EventKind::beep).size(), 1u);
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "key alt+A"));
}

// In real time a driver that waits for a person holds the session, told how
// long until the next timer; input coming meanwhile goes on with the run.
TEST_F(LiveInput, ARealTimeSessionWaitsForThePersonUntilTheNextTimer) {
    session_->set_simulated_time(false);
    std::vector<uint64_t> waits;
    bool person_acted = false;
    driver_.wait = [&](uint64_t timeout_ms) {
        waits.push_back(timeout_ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint64_t>(timeout_ms, 20)));
        if (waits.size() == 3) person_acted = true;
        return true;
    };
    driver_.idle = [&](const Snapshot& s, UserInput& in) {
        const WindowView* w = s.input_window();
        if (!person_acted || !w || !w->control(IDCANCEL)) return false;
        person_acted = false;
        return in.click(w->control(IDCANCEL)->hwnd);
    };
    INT16 result = 0;
    run_program([&] {
        SetTimer(0, 0, 60000, nullptr);  // due in a minute
        HGLOBAL t = form().global();
        result = DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0);
        GlobalFree(t);
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_GE(waits.size(), 3u);
    EXPECT_LE(waits[0], 60000u);
    EXPECT_GT(waits[0], 50000u);
}

}  // namespace
