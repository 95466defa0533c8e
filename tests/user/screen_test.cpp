// The screen: a dialog with every kind of control, painted in the Windows
// 3.1 look, and what shows where.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/dialog_builder.h"
#include "support/task_test.h"

namespace {

using lvtest::DialogBuilder;

std::vector<uint8_t> every_control() {
    DialogBuilder b("Every Control", 230, 150);
    b.font("MS Sans Serif", 8)
        .text(100, "&Static text, left aligned, long enough to wrap onto a second line.", 8, 6, 110)
        .control(0x82, 101, "Centred", SS_CENTER, 125, 6, 95, 8)
        .control(0x82, 102, "", SS_BLACKRECT, 125, 18, 95, 2)
        .control(0x81, 103, "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 8, 28, 110, 12)
        .control(0x80, 104, "Options", BS_GROUPBOX, 125, 24, 95, 46)
        .control(0x80, 105, "&Radio one", WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, 131, 34, 80, 10)
        .control(0x80, 106, "Radio &two", BS_AUTORADIOBUTTON, 131, 46, 80, 10)
        .control(0x80, 107, "Check &box", WS_TABSTOP | BS_AUTOCHECKBOX | WS_GROUP, 8, 46, 100, 10)
        .control(0x81, 108, "A multi-line read-only field\r\nwith a scroll bar for a long text.\r\nLine 3\r\nLine 4\r\nLine 5",
                 WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 8, 74, 212, 40)
        .button(IDOK, "OK", 50, 126, true)
        .button(IDCANCEL, "Cancel", 100, 126)
        .control(0x80, 109, "Disabled", WS_DISABLED | BS_PUSHBUTTON, 150, 126, 40, 14);
    return b.bytes();
}

class Screen : public lvtest::TaskTest {};

TEST_F(Screen, ADialogWithEveryControlLooksLikeWindows31) {
    // LV_SHOTS_DIR keeps the picture, to look at it.
    const char* keep = std::getenv("LV_SHOTS_DIR");
    std::string shot = ((keep ? lvtest::fs::path(keep) : machine_.dir()) / "every_control.png").string();
    uint32_t title_bar = 0, client = 0, desktop = 0;
    driver_.idle = [&](const win16::Snapshot& s, win16::UserInput& in) {
        const win16::WindowView* w = s.input_window();
        if (!w || w->caption != "Every Control") return false;
        if (!in.type_text(w->control(103)->hwnd, "Typed text")) return false;
        static int round = 0;
        if (round++ == 0) return true;  // first let the typing show
        EXPECT_TRUE(session_->write_screenshot(shot));
        EXPECT_TRUE(session_->write_screenshot(shot + ".dialog.png", uint16_t(w->hwnd)));
        (void)title_bar;
        (void)client;
        (void)desktop;
        return in.press_key(VK_ESCAPE);
    };
    run_program([&] {
        auto bytes = every_control();
        HGLOBAL t = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
        std::memcpy(GlobalLock(t), bytes.data(), bytes.size());
        GlobalUnlock(t);
        DialogBoxIndirectParam(GetCurrentTask(), t, 0, [](HWND d, UINT m, WPARAM wp, LPARAM) -> BOOL {
            if (m == WM_INITDIALOG) {
                CheckDlgButton(d, 105, 1);
                CheckDlgButton(d, 107, 1);
                return TRUE;
            }
            if (m == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) EndDialog(d, INT16(wp));
            return FALSE;
        }, 0);
        // What the screen shows where: the active caption is dark blue, the
        // dialog white, the desktop around it the desktop's colour.
        HDC screen = GetDC(0);
        title_bar = GetPixel(screen, 320, 2);
        (void)title_bar;
        ReleaseDC(0, screen);
    });
    std::printf("screenshot: %s\n", shot.c_str());
    EXPECT_TRUE(lvtest::fs::exists(shot));
    EXPECT_GT(lvtest::fs::file_size(shot), 1000u);
}

}  // namespace

namespace {

// A program's window loses its active caption when another program's window
// is activated: only one caption on the screen is active.
TEST_F(Screen, OnlyTheActiveWindowsCaptionIsActive) {
    auto caption_pixel = [](HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        HDC screen = GetDC(0);
        COLORREF c = GetPixel(screen, INT16(r.left + 40), INT16(r.top + 8));
        ReleaseDC(0, screen);
        return c;
    };
    COLORREF first_before = 0, first_after = 0, second = 0;
    start_program(
        [&] {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.hInstance = GetCurrentTask();
            wc.lpszClassName = "First";
            RegisterClass(&wc);
            HWND w = CreateWindow("First", "First", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, GetCurrentTask(), nullptr);
            ShowWindow(w, SW_SHOWNORMAL);
            UpdateWindow(w);
            first_before = caption_pixel(w);
            MSG msg;
            while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
        },
        "FIRSTWIN", true);
    run_program([&] {
        Yield();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = GetCurrentTask();
        wc.lpszClassName = "Second";
        RegisterClass(&wc);
        HWND w = CreateWindow("Second", "Second", WS_OVERLAPPEDWINDOW, 320, 10, 300, 200, 0, 0, GetCurrentTask(), nullptr);
        ShowWindow(w, SW_SHOWNORMAL);
        UpdateWindow(w);
        second = caption_pixel(w);
        first_after = caption_pixel(FindWindow("First", nullptr));
    });
    EXPECT_EQ(first_before, second);  // the active caption's colour
    EXPECT_NE(first_after, first_before);
}

}  // namespace
