// The dialog and message utilities, against a language library made here.
#include <windows.h>

#include <cstring>
#include <string>

#include "dlgutil.h"
#include "ne/ne_writer.h"
#include "ne/string_table.h"
#include "support/dialog_builder.h"
#include "support/task_test.h"

namespace {

using win16::ne::ResourceId;

std::string library(const std::map<uint16_t, std::string>& strings, int dialog_cx) {
    win16::ne::NeModule m;
    m.module_name = "DAZEVUV";
    m.flags |= win16::ne::format::flag_library;
    auto blocks = win16::ne::encode_string_blocks(strings);
    for (auto& [id, data] : blocks.value())
        m.resources.push_back({ResourceId(uint16_t(6)), ResourceId(id), 0x1030, data});
    auto dialog = lvtest::DialogBuilder("Wide", dialog_cx, 40).button(IDOK, "OK", 10, 20, true).bytes();
    m.resources.push_back({ResourceId(uint16_t(5)), ResourceId(uint16_t(3)), 0x1030, dialog});
    auto bytes = win16::ne::write_ne_module(m).value();
    return std::string(bytes.begin(), bytes.end());
}

class DialogUtilities : public lvtest::TaskTest {
protected:
    DialogUtilities() {
        machine_.write("C:\\TEMP\\DAZEVUV.DLL",
                       library({{81, "Lumivex Setup"},
                                {302, "Setup Error"},
                                {209, "The file %s is missing."},
                                {303, "3"}, {304, "One "}, {305, "two"}, {306, " three."},
                                {310, "10"}, {311, "a"}, {312, "b"}, {313, "c"}, {314, "d"}, {315, "e"},
                                {316, "f"}, {317, "g"}, {318, "h"}, {319, "i"}, {320, "j"},
                                {330, "11"}, {331, "x"},
                                {340, "0"},
                                {350, "NaN"}},
                               1000));
    }
    void in_program(std::function<void()> body) {
        run_program([body] {
            g_hInstance = GetCurrentTask();
            g_hLibrary = LoadLibrary("C:\\TEMP\\DAZEVUV.DLL");
            ASSERT_GE(g_hLibrary, 32);
            body();
        });
    }
};

TEST_F(DialogUtilities, MultiPartTextsJoinAsStoredAndAreCutToTheBuffer) {
    in_program([] {
        char buf[512];
        EXPECT_TRUE(getMessageText(0, 303, buf, sizeof buf));
        EXPECT_STREQ(buf, "One two three.");
        EXPECT_TRUE(getMessageText(0, 310, buf, sizeof buf));  // ten pieces are allowed
        EXPECT_STREQ(buf, "abcdefghij");
        char small[8];
        std::memset(small, '#', sizeof small);
        EXPECT_TRUE(getMessageText(0, 303, small, sizeof small));
        EXPECT_STREQ(small, "One two");  // maxsize - 1 characters
        for (WORD bad : {330, 340, 350}) {
            EXPECT_FALSE(getMessageText(0, bad, buf, sizeof buf)) << bad;
        }
        EXPECT_FALSE(getMessageText(0, 330, buf, sizeof buf));
        EXPECT_STREQ(buf, "11");  // the count text stays, as callers that show it anyway expect
        EXPECT_FALSE(getMessageText(0, 999, buf, sizeof buf));
        EXPECT_STREQ(buf, "");
    });
}

TEST_F(DialogUtilities, ErrorBoxesAndTheInstallersMessageBox) {
    driver_.idle = [](const win16::Snapshot& s, win16::UserInput& in) {
        const win16::WindowView* w = s.input_window();
        return w && w->is_message_box && in.press_key(VK_RETURN);
    };
    in_program([] {
        errorMsgStr(0, 209, "A:\\RUZIZEDU.EX_");
        errorMsg(0, 998);  // a text the library lacks: no box at all
        EXPECT_EQ(MBP(0, 0, "Go on?", MB_OKCANCEL), IDOK);
    });
    auto boxes = log_.of(win16::EventKind::message_box_shown);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->window->message_text, "The file A:\\RUZIZEDU.EX_ is missing.");
    EXPECT_EQ(boxes[0]->window->caption, "Setup Error");
    EXPECT_EQ(boxes[0]->window->message_style, MB_SYSTEMMODAL | MB_ICONINFORMATION);
    EXPECT_EQ(boxes[1]->window->caption, "Lumivex Setup");
    EXPECT_EQ(boxes[1]->window->message_style, MB_OKCANCEL | MB_ICONINFORMATION);
}

BOOL centring_proc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
        cntrDlgBox(dlg, FALSE);
        RECT rc;
        GetWindowRect(dlg, &rc);
        EXPECT_EQ(rc.left, 0);
        EXPECT_EQ(rc.right - rc.left, GetSystemMetrics(SM_CXSCREEN));  // no wider than the screen
        EndDialog(dlg, 5);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogUtilities, ADialogWiderThanTheScreenIsAsWideAsItAndAMissingTemplateIsCancel) {
    driver_.idle = [](const win16::Snapshot& s, win16::UserInput& in) {
        const win16::WindowView* w = s.input_window();
        return w && w->is_message_box && in.press_key(VK_RETURN);
    };
    in_program([] {
        EXPECT_EQ(runLibraryDialog(3, 0, centring_proc, 0, FALSE), 5);
        EXPECT_EQ(runLibraryDialog(77, 0, centring_proc, 0, FALSE), 0);
    });
    auto boxes = log_.of(win16::EventKind::message_box_shown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->window->message_text, "The language library has no dialog 77.");
}

TEST_F(DialogUtilities, UpdateAllWindowsRepaintsTheChildrenOfEveryTopLevelWindow) {
    in_program([] {
        g_ped = nullptr;
        UpdateAllWindows();  // nothing to do before the session record exists
        static KVINSTALL record;
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = g_hInstance;
        wc.lpszClassName = "Top";
        RegisterClass(&wc);
        HWND a = CreateWindow("Top", "a", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50, 0, 0, g_hInstance, 0);
        HWND b = CreateWindow("Top", "b", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50, 0, 0, g_hInstance, 0);
        HWND child = CreateWindow("static", "c", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a, 0, g_hInstance, 0);
        record.hWnd = b;
        g_ped = &record;
        InvalidateRect(child, nullptr, TRUE);
        RECT r;
        EXPECT_TRUE(GetUpdateRect(child, &r, FALSE));
        UpdateAllWindows();
        EXPECT_FALSE(GetUpdateRect(child, &r, FALSE));
        g_ped = nullptr;
        (void)b;
    });
}

}  // namespace
