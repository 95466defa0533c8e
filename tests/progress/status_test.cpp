// The status window: cancelling from any button or key, and the progress bar
// with its percentage, read back from the screen.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "status.h"
#include "support/setup_shell.h"
#include "support/task_test.h"

namespace {

thread_local KVINSTALL t_record;

class Status : public lvtest::TaskTest {
protected:
    Status() { machine_.write("C:\\TEMP\\DAZEVUV.DLL", lvtest::built_file("res/DAZEVUV.DLL")); }

    void in_setup(std::function<void()> body) {
        run_program([body] {
            lvtest::open_setup_window(t_record);
            ASSERT_GE(g_hLibrary, 32);
            body();
            g_ped = nullptr;
        });
    }
};

TEST_F(Status, AnyButtonEnterOrEscapeCancels) {
    using Press = std::function<bool(const win16::WindowView&, win16::UserInput&)>;
    std::vector<Press> ways = {
        [](const auto& w, win16::UserInput& in) { return in.click(w.control(IDCANCEL)->hwnd); },
        [](const auto&, win16::UserInput& in) { return in.press_key(VK_RETURN); },
        [](const auto&, win16::UserInput& in) { return in.press_key(VK_ESCAPE); },
    };
    size_t way = 0;
    driver_.idle = [&](const win16::Snapshot& s, win16::UserInput& in) {
        const win16::WindowView* w = s.input_window();
        if (!w || !w->control(103) || way >= ways.size()) return false;
        return ways[way](*w, in);
    };
    std::vector<std::string> seen;
    in_setup([&] {
        for (way = 0; way < ways.size(); ++way) {
            DLGPROC proc = putStatUp(&t_record);
            ASSERT_NE(g_hWndStatus, 0);
            setGroup("Lumivex viewer");
            setAction("Copying RUZIZEDU.EXE");
            char text[64];
            GetDlgItemText(g_hWndStatus, 102, text, sizeof text);
            seen.push_back(text);
            EXPECT_FALSE(checkForAborts());
            while (!checkForAborts()) WaitMessage();
            // Cancelled: hidden, not gone, and it stays cancelled.
            EXPECT_TRUE(IsWindow(g_hWndStatus));
            EXPECT_FALSE(IsWindowVisible(g_hWndStatus));
            EXPECT_TRUE(checkForAborts());
            EXPECT_TRUE(dropStat(proc, TRUE));
            EXPECT_EQ(g_hWndStatus, 0);
            setAction("after");  // nothing happens without a window
            setStatus(1, 2);
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>(3, "Copying RUZIZEDU.EXE")));
}

// The bar as the screen shows it: for each column of the bar's inside,
// whether it is blue (done) or white (to do), and where the percentage's
// pixels are in which colour.
struct BarPicture {
    int width = 0;
    int last_blue_column = -1;  // of the background rows (top row inside the frame)
    int bar_outline = -1;       // the column of the done part's black right edge
    int white_text_pixels_right_of_bar = 0;  // never: white text only on blue
    int blue_text_pixels_left_of_bar = 0;    // never: blue text only on white
    int white_text_pixels = 0;  // white pixels inside the blue part
    int blue_text_pixels = 0;   // blue pixels inside the white part
    std::vector<std::string> rows;
};

BarPicture read_bar(HWND status) {
    BarPicture p;
    HWND bar = GetDlgItem(status, 103);
    RECT rc;
    GetClientRect(bar, &rc);
    HDC hdc = GetDC(bar);
    p.width = rc.right;
    for (int x = 1; x < rc.right - 1; ++x) {
        COLORREF c = GetPixel(hdc, INT16(x), 1);
        if (c == RGB(0, 0, 255)) p.last_blue_column = x;
        if (c == RGB(0, 0, 0) && p.bar_outline < 0) p.bar_outline = x;
    }
    // The done part ends at its black edge; the column after it is left as
    // the last paint left it.
    int xbar = p.bar_outline >= 0 ? p.bar_outline + 1 : 0;
    if (p.bar_outline < 0 && p.last_blue_column >= 0) xbar = rc.right;  // full: its edge is the frame
    for (int y = 1; y < rc.bottom - 1; ++y) {
        std::string row;
        for (int x = 1; x < rc.right - 1; ++x) {
            COLORREF c = GetPixel(hdc, INT16(x), INT16(y));
            bool blue = c == RGB(0, 0, 255), white = c == RGB(255, 255, 255);
            row += blue ? 'b' : white ? 'w' : '?';
            if (x < xbar && white) ++p.white_text_pixels;
            if (x > xbar && blue) ++p.blue_text_pixels;
        }
        p.rows.push_back(row);
    }
    ReleaseDC(bar, hdc);
    return p;
}

// Where a text would put its pixels in the bar, drawn alone on white.
std::vector<std::string> text_alone(HWND status, const char* text) {
    HWND bar = GetDlgItem(status, 103);
    RECT rc;
    GetClientRect(bar, &rc);
    HDC screen = GetDC(bar);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
    HGDIOBJ old = SelectObject(mem, bitmap);
    PatBlt(mem, 0, 0, rc.right, rc.bottom, WHITENESS);
    DWORD extent = GetTextExtent(mem, text, INT16(std::strlen(text)));
    int h = HIWORD(extent), w = LOWORD(extent);
    SetTextColor(mem, RGB(0, 0, 255));
    SetBkMode(mem, TRANSPARENT);
    TextOut(mem, INT16((rc.right - w) / 2), INT16(h > rc.bottom ? 2 : (rc.bottom - h) / 2), text, INT16(std::strlen(text)));
    std::vector<std::string> rows;
    for (int y = 1; y < rc.bottom - 1; ++y) {
        std::string row;
        for (int x = 1; x < rc.right - 1; ++x) row += GetPixel(mem, INT16(x), INT16(y)) == RGB(0, 0, 255) ? 'b' : 'w';
        rows.push_back(row);
    }
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(bar, screen);
    return rows;
}

// The text's pixels of a picture right of the bar's end, as text_alone shows them.
std::vector<std::string> text_right_of_bar(const BarPicture& p) {
    std::vector<std::string> rows = p.rows;
    for (auto& row : rows)
        for (size_t x = 0; x < row.size(); ++x)
            if (int(x) + 1 <= p.bar_outline + 1 || row[x] != 'b') row[x] = 'w';
    return rows;
}

TEST_F(Status, TheBarAndItsPercentageSplitInColourAtTheBarsEnd) {
    std::vector<std::string> thirty_three, thirty_four;
    std::vector<BarPicture> pictures;
    in_setup([&] {
        DLGPROC proc = putStatUp(&t_record);
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);  // the window paints first
        auto show = [&](LONG done, LONG total) {
            g_ldone = done;
            g_ltotalbytes = total;
            setStatus(done, total);
            pictures.push_back(read_bar(g_hWndStatus));
        };
        show(0, 0);           // no bar, 0%
        show(1, 3);           // a third
        thirty_three = text_alone(g_hWndStatus, "33%");
        thirty_four = text_alone(g_hWndStatus, "34%");
        show(50, 100);        // the bar ends in the text
        show(3, 3);           // full
        show(500, 100);       // more than the total: still full, 100%
        show(2000000000, 2100000000);  // a product beyond 32 bits
        dropStat(proc, TRUE);
    });
    ASSERT_EQ(pictures.size(), 6u);
    const BarPicture& none = pictures[0];
    EXPECT_EQ(none.last_blue_column, -1);
    EXPECT_EQ(none.bar_outline, -1);
    EXPECT_GT(none.blue_text_pixels, 0);  // "0%" in blue on white

    const BarPicture& third = pictures[1];
    EXPECT_EQ(third.bar_outline, third.width / 3 - 1);  // the bar ends at a third
    EXPECT_GT(third.blue_text_pixels, 0);
    EXPECT_EQ(third.white_text_pixels, 0);  // the bar stops before the text
    EXPECT_EQ(text_right_of_bar(third), thirty_three);  // 33%, cut, not 34%
    EXPECT_NE(thirty_three, thirty_four);

    const BarPicture& half = pictures[2];
    EXPECT_EQ(half.bar_outline, half.width / 2 - 1);
    EXPECT_GT(half.white_text_pixels, 0);  // the text's left part, white on blue
    EXPECT_GT(half.blue_text_pixels, 0);   // its right part, blue on white

    for (int i : {3, 4}) {
        EXPECT_GE(pictures[size_t(i)].last_blue_column, pictures[size_t(i)].width - 3) << i;
        EXPECT_GT(pictures[size_t(i)].white_text_pixels, 0) << i;
        EXPECT_EQ(pictures[size_t(i)].blue_text_pixels, 0) << i;
    }
    // The two texts "100%" are the same picture.
    EXPECT_EQ(pictures[3].rows, pictures[4].rows);
    const BarPicture& wide = pictures[5];
    EXPECT_EQ(wide.bar_outline, int(int64_t(2000000000) * wide.width / 2100000000) - 1);
}

}  // namespace

namespace {

// The bar is painted when what it shows would change, or when its control's
// own painting (a window over it went away) wiped it: a block that changes
// nothing on the screen paints nothing, and the user sees the same bar.
TEST_F(Status, TheBarIsPaintedWhenItWouldLookOtherwiseOrWasWiped) {
    std::vector<int> blue_after;  // the last blue column after each step
    in_setup([&] {
        DLGPROC proc = putStatUp(&t_record);
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        HWND bar = GetDlgItem(g_hWndStatus, 103);
        auto scribble = [&] {
            // Something that is no bar, where the bar is.
            HDC hdc = GetDC(bar);
            PatBlt(hdc, 1, 1, 3, 3, BLACKNESS);
            ReleaseDC(bar, hdc);
        };
        auto corner_is_black = [&] {
            HDC hdc = GetDC(bar);
            bool black = GetPixel(hdc, 2, 2) == RGB(0, 0, 0);
            ReleaseDC(bar, hdc);
            return black;
        };
        g_ltotalbytes = 1000000;
        g_ldone = 500000;
        setStatus(g_ldone, g_ltotalbytes);
        blue_after.push_back(read_bar(g_hWndStatus).last_blue_column);
        scribble();
        g_ldone += 10;  // one block: neither the bar's end nor its text moves
        setStatus(g_ldone, g_ltotalbytes);
        EXPECT_TRUE(corner_is_black()) << "a block that changes nothing paints nothing";
        InvalidateRect(bar, nullptr, TRUE);  // a window over it went away
        UpdateWindow(bar);
        g_ldone += 10;
        setStatus(g_ldone, g_ltotalbytes);
        EXPECT_FALSE(corner_is_black()) << "a wiped bar is painted at the next block";
        blue_after.push_back(read_bar(g_hWndStatus).last_blue_column);
        scribble();
        g_ldone = 600000;  // the bar moves
        setStatus(g_ldone, g_ltotalbytes);
        EXPECT_FALSE(corner_is_black());
        blue_after.push_back(read_bar(g_hWndStatus).last_blue_column);
        dropStat(proc, TRUE);
    });
    ASSERT_EQ(blue_after.size(), 3u);
    EXPECT_EQ(blue_after[0], blue_after[1]);
    EXPECT_GT(blue_after[2], blue_after[1]);
}

}  // namespace
