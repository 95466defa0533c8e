// Dialogs from templates, their keyboard interface, controls, message boxes,
// dialogs inside the message pumps of others, and the mouse and keys of a
// person at the live screen.
#include <windows.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/dialog_builder.h"
#include "support/task_test.h"

namespace {

using lvtest::DialogBuilder;
using lvtest::TaskTest;
using win16::Snapshot;
using win16::UserInput;

enum { ID_NAME = 101, ID_AGREE = 102, ID_OTHER = 103 };

struct DialogLog {
    std::vector<std::string> lines;
    std::string name_text;
    int changes = 0;
    HWND focus_at_init = 0;
};
DialogLog* g_log = nullptr;

BOOL form_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        g_log->focus_at_init = HWND(wp);
        g_log->lines.push_back("init " + std::to_string(lp));
        SendDlgItemMessage(dlg, ID_NAME, EM_LIMITTEXT, 5, 0);
        return TRUE;
    case WM_COMMAND:
        if (wp == ID_NAME && HIWORD(lp) == EN_CHANGE) {
            ++g_log->changes;
            return TRUE;
        }
        if (wp == IDOK || wp == IDCANCEL) {
            char text[32];
            GetDlgItemText(dlg, ID_NAME, text, sizeof text);
            g_log->name_text = text;
            g_log->lines.push_back(std::string(wp == IDOK ? "ok" : "cancel") + " agree=" +
                                   std::to_string(IsDlgButtonChecked(dlg, ID_AGREE)));
            EndDialog(dlg, INT16(wp == IDOK ? 10 : 20));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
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

class Dialogs : public TaskTest {
protected:
    Dialogs() { g_log = &log; }
    ~Dialogs() override { g_log = nullptr; }

    // Each step runs once, at the next idle moment, on the window the input goes to.
    void steps(std::vector<std::function<void(const win16::WindowView&, UserInput&)>> list) {
        auto queue = std::make_shared<std::vector<std::function<void(const win16::WindowView&, UserInput&)>>>(list);
        auto next = std::make_shared<size_t>(0);
        driver_.idle = [queue, next](const Snapshot& s, UserInput& in) {
            const win16::WindowView* w = s.input_window();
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
    DialogLog log;
};

TEST_F(Dialogs, TypingTabEnterAndTheTextLimit) {
    steps({
        [](const auto& w, UserInput& in) { in.type_text(w.control(ID_NAME)->hwnd, "Ann Smithers"); },
        [](const auto&, UserInput& in) { in.press_key(VK_TAB); },    // to the check box
        [](const auto&, UserInput& in) { in.press_key(VK_SPACE); },  // checks it
        [](const auto& w, UserInput& in) {
            EXPECT_TRUE(w.control(ID_AGREE)->focused);
            EXPECT_EQ(w.control(ID_AGREE)->check, 1);
            EXPECT_TRUE(w.control(IDOK)->is_default);
            in.press_key(VK_TAB, true);  // Shift+Tab: back to the name
        },
        [](const auto& w, UserInput& in) {
            EXPECT_TRUE(w.control(ID_NAME)->focused);
            in.press_key(VK_RETURN);  // the default button
        },
    });
    INT16 result = 0;
    run_program([&] {
        HGLOBAL t = form().global();
        result = DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 42);
        GlobalFree(t);
    });
    EXPECT_EQ(result, 10);
    EXPECT_EQ(log.name_text, "Ann S");  // the field takes 5 characters
    EXPECT_EQ(log.lines, (std::vector<std::string>{"init 42", "ok agree=1"}));
    EXPECT_GE(log.changes, 5);  // one change per character typed
    EXPECT_NE(log.focus_at_init, 0);
}

TEST_F(Dialogs, EscapeAndTheSystemMenuCloseAreCancel) {
    steps({
        [](const auto&, UserInput& in) { in.press_key(VK_ESCAPE); },
        [](const auto& w, UserInput& in) { in.close(w.hwnd); },
    });
    std::vector<INT16> results;
    run_program([&] {
        HGLOBAL t = form().global();
        results.push_back(DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0));
        results.push_back(DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0));
        GlobalFree(t);
    });
    EXPECT_EQ(results, (std::vector<INT16>{20, 20}));
}

TEST_F(Dialogs, ATemplateThatIsNoneGivesMinusOne) {
    INT16 result = 0;
    run_program([&] {
        HGLOBAL junk = GlobalAlloc(GHND, 3);
        result = DialogBoxIndirectParam(GetCurrentTask(), junk, 0, form_proc, 0);
        DialogBuilder unknown("x", 10, 10);
        unknown.control("NoSuchClass", 5, "", 0, 0, 0, 5, 5);
        HGLOBAL t = unknown.global();
        EXPECT_EQ(DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0), -1);
    });
    EXPECT_EQ(result, -1);
}

TEST_F(Dialogs, AMessageBoxIsAModalWindowWithItsButtons) {
    driver_.idle = [](const Snapshot& s, UserInput& in) {
        const win16::WindowView* box = s.input_window();
        if (!box || !box->is_message_box) return false;
        EXPECT_EQ(box->message_text, "Replace the file?");
        EXPECT_EQ(box->caption, "Setup");
        EXPECT_TRUE(box->system_modal);
        EXPECT_EQ(box->control(IDNO)->is_default || box->control(IDNO)->focused, true);
        return in.click(box->control(IDYES)->hwnd);
    };
    INT16 answer = 0;
    run_program([&] {
        answer = MessageBox(0, "Replace the file?", "Setup",
                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SYSTEMMODAL);
        MessageBeep(0);
    });
    EXPECT_EQ(answer, IDYES);
    auto boxes = log_.of(win16::EventKind::message_box_closed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->result, IDYES);
    EXPECT_EQ(log_.of(win16::EventKind::beep).size(), 1u);
}

// A modeless status window with a Cancel button runs its own pump; inside
// it a modal dialog comes and goes, and the modeless one still works after.
TEST_F(Dialogs, AModalDialogInsideAModelessOnesPump) {
    static bool cancelled = false;
    static HWND status = 0;
    cancelled = false;
    DialogBuilder status_template("Copying", 120, 50, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    status_template.text(10, "Copying files", 5, 5, 100).button(IDCANCEL, "Cancel", 40, 30);
    int stage = 0;
    driver_.idle = [&](const Snapshot& s, UserInput& in) {
        const win16::WindowView* w = s.input_window();
        if (!w) return false;
        if (w->caption == "Your Name") {
            ++stage;
            return in.click(w->control(IDOK)->hwnd);
        }
        if (w->caption == "Copying" && stage == 1) {
            ++stage;
            return in.click(w->control(IDCANCEL)->hwnd);
        }
        return false;
    };
    run_program([&] {
        auto bytes = status_template.bytes();
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
        std::memcpy(GlobalLock(mem), bytes.data(), bytes.size());
        status = CreateDialogIndirect(GetCurrentTask(), GlobalLock(mem), 0, [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
            if (m == WM_COMMAND) {
                cancelled = true;
                ShowWindow(d, SW_HIDE);
                (void)w;
                return TRUE;
            }
            return FALSE;
        });
        ASSERT_NE(status, 0);
        // The long operation: a modal question half way, polls throughout.
        for (int block = 0; block < 100 && !cancelled; ++block) {
            MSG msg;
            while (!cancelled && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                if (!IsDialogMessage(status, &msg)) {
                    TranslateMessage(&msg);
                    DispatchMessage(&msg);
                }
            }
            if (block == 10) {
                HGLOBAL t = form().global();
                DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0);
                GlobalFree(t);
            }
            if (block == 20) WaitMessage();  // gives the user a moment
        }
        DestroyWindow(status);
        GlobalUnlock(mem);
        GlobalFree(mem);
    });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(log.lines.back(), "ok agree=0");
}

TEST_F(Dialogs, NestedMessageLoopsEachEndWithTheirOwnQuit) {
    std::vector<int> codes;
    run_program([&] {
        PostQuitMessage(1);
        MSG msg;
        // An inner loop takes the quit meant for it and hands back control.
        while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
        codes.push_back(int(msg.wParam));
        PostMessage(0, WM_USER, 0, 0);
        PostQuitMessage(2);
        int users = 0;
        while (GetMessage(&msg, 0, 0, 0)) users += msg.message == WM_USER;
        codes.push_back(int(msg.wParam));
        codes.push_back(users);
    });
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 1}));
}

}  // namespace

namespace {

// A long operation that polls for input between its steps: the driver,
// asked at every poll, presses Cancel once half the work is done.
TEST_F(Dialogs, TheDriverActsAtThePollsOfALongOperation) {
    static int done = 0;
    static bool cancelled = false;
    done = 0;
    cancelled = false;
    driver_.poll = [](const Snapshot& s, UserInput& in) {
        const win16::WindowView* w = lvtest::find_window(s, "Copying");
        if (w && done == 50 && !cancelled) in.click(w->control(IDCANCEL)->hwnd);
    };
    run_program([&] {
        DialogBuilder b("Copying", 120, 50, WS_POPUP | WS_CAPTION | WS_VISIBLE);
        b.button(IDCANCEL, "Cancel", 40, 30);
        auto bytes = b.bytes();
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
        std::memcpy(GlobalLock(mem), bytes.data(), bytes.size());
        HWND status = CreateDialogIndirect(GetCurrentTask(), GlobalLock(mem), 0, [](HWND, UINT m, WPARAM, LPARAM) -> BOOL {
            if (m == WM_COMMAND) cancelled = true;
            return m == WM_COMMAND;
        });
        for (; done < 100 && !cancelled; ++done) {
            MSG msg;
            while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
                if (!IsDialogMessage(status, &msg)) DispatchMessage(&msg);
        }
        DestroyWindow(status);
    });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(done, 51);  // the click of poll 50 is taken at the next step's poll
}

// The same program and the same user give the same run, to the message.
TEST_F(Dialogs, ARunIsRepeatable) {
    auto run_once = [this] {
        steps({
            [](const auto& w, UserInput& in) { in.type_text(w.control(ID_NAME)->hwnd, "abc"); },
            [](const auto&, UserInput& in) { in.press_key(VK_RETURN); },
            [](const auto&, UserInput& in) { in.press_key(VK_RETURN); },
        });
        log_.events.clear();
        run_program([] {
            HGLOBAL t = form().global();
            SetTimer(0, 0, 250, nullptr);
            DialogBoxIndirectParam(GetCurrentTask(), t, 0, form_proc, 0);
            MessageBox(0, "done", "x", MB_OK);
        }, "REPEAT");
        std::string trace;
        for (const auto& e : log_.events)
            trace += std::to_string(e.time_ms) + " " + win16::event_kind_name(e.kind) + " " + e.text + "\n";
        return trace;
    };
    std::string first = run_once();
    session_ = std::make_unique<win16::Session>(machine_.machine());
    session_->set_driver(&driver_);
    session_->add_observer(&log_);
    EXPECT_EQ(run_once(), first);
}

// A dialog moved to the screen's lower right that asks, on OK, in a
// message box of its own.
BOOL asking_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) {
        MoveWindow(dlg, 380, 320, 250, 150, TRUE);
        return TRUE;
    }
    if (msg == WM_COMMAND && wp == IDOK) {
        MessageBox(dlg, "You have not typed your name.", "Setup Message", MB_OK | MB_ICONINFORMATION);
        EndDialog(dlg, 1);
        return TRUE;
    }
    return FALSE;
}

TEST_F(Dialogs, AMessageBoxIsCentredOnTheScreenWhereverItsOwnerIs) {
    win16::ScreenRect box{};
    steps({
        [](const auto& w, UserInput& in) { in.click(w.control(IDOK)->hwnd); },
        [&](const auto& w, UserInput& in) {
            EXPECT_TRUE(w.is_message_box);
            box = w.rect;
            in.click(w.control(IDOK)->hwnd);
        },
    });
    int screen_cx = 0, screen_cy = 0;
    run_program([&] {
        screen_cx = GetSystemMetrics(SM_CXSCREEN);
        screen_cy = GetSystemMetrics(SM_CYSCREEN);
        HGLOBAL t = form().global();
        DialogBoxIndirectParam(GetCurrentTask(), t, 0, asking_proc, 0);
        GlobalFree(t);
    });
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, screen_cx);
    EXPECT_LE(box.bottom, screen_cy);
    // Centred as its client area is (the caption puts it a little low).
    EXPECT_NEAR((box.left + box.right) / 2, screen_cx / 2, 16);
    EXPECT_NEAR((box.top + box.bottom) / 2, screen_cy / 2, 16);
}

// The input a person gives at the live screen: the mouse at a screen
// position, Alt with a mnemonic, characters without keys of their own.

int centre_x(const win16::ScreenRect& r) { return (r.left + r.right) / 2; }
int centre_y(const win16::ScreenRect& r) { return (r.top + r.bottom) / 2; }

TEST_F(Dialogs, TheMouseClicksWhereItIsLetGoAndTypesIntoTheFieldItPicked) {
    using win16::MouseAction;
    steps({
        // Pressed on OK, dragged away and let go there: no click.
        [](const auto& w, UserInput& in) {
            const auto& ok = w.control(IDOK)->rect;
            EXPECT_TRUE(in.mouse(MouseAction::left_down, centre_x(ok), centre_y(ok)));
        },
        [](const auto& w, UserInput& in) { in.mouse(MouseAction::move, w.control(IDOK)->rect.right + 30, 5); },
        [](const auto& w, UserInput& in) {
            EXPECT_TRUE(w.control(IDOK)->focused);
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
            for (char c : std::string("C:\\b ")) EXPECT_TRUE(in.type_char(uint8_t(c)));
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
    EXPECT_EQ(run_form(), 10);
    EXPECT_EQ(log.name_text, "C:\\b ");
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "mouse up at"));
}

TEST_F(Dialogs, AltWithAMnemonicAndALetterAloneOnAButton) {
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
    EXPECT_EQ(run_form(), 10);
    EXPECT_EQ(log.name_text, "n");
    EXPECT_EQ(log.lines.back(), "ok agree=0");
    EXPECT_EQ(log_.of(win16::EventKind::beep).size(), 1u);
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "key alt+A"));
}

// In real time a driver that waits for a person holds the session, told how
// long until the next timer; input coming meanwhile goes on with the run.
TEST_F(Dialogs, ARealTimeSessionWaitsForThePersonUntilTheNextTimer) {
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
        const win16::WindowView* w = s.input_window();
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
    EXPECT_EQ(result, 20);
    ASSERT_GE(waits.size(), 3u);
    EXPECT_LE(waits[0], 60000u);
    EXPECT_GT(waits[0], 50000u);
}

}  // namespace
