// The drawing calls of the setup's progress bar, made as it makes them, on a
// display context standing in for the bar control.
#include <win16/kernel.h>

#include <algorithm>

#include "gdi_fixture.h"

namespace gditest {
namespace {

class ProgressBar : public GdiTest {
protected:
    static constexpr int kLeft = 100, kTop = 200;

    ProgressBar() { clear_screen(kGreen); }

    struct Drawn {
        int x, y, w, h, xbar;
    };

    // The bar of `width` x `height` pixels at (kLeft, kTop), `done` of
    // `total` bytes, showing `percent`.
    Drawn paint(int width, int height, LONG percent, LONG done, LONG total) {
        char text[16];
        wsprintf(text, "%ld%%", percent);
        HDC hdc = window_dc(kLeft, kTop, width, height);
        const DWORD extent = GetTextExtent(hdc, text, lstrlen(text));
        const int w = LOWORD(extent), h = HIWORD(extent);
        RECT rc{0, 0, INT16(width), INT16(height)};
        const int x = ((rc.right - rc.left) - w) / 2;
        const int y = h > (rc.bottom - rc.top) ? 2 : ((rc.bottom - rc.top) - h) / 2;
        FrameRect(hdc, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
        int xbar = total == 0 ? 0 : int(int64_t(done) * (rc.right - rc.left) / total);
        xbar = std::min<int>(xbar, rc.right);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ old = SelectObject(hdc, blue);
        Rectangle(hdc, rc.left, rc.top, INT16(xbar), rc.bottom);
        PatBlt(hdc, INT16(xbar + 1), INT16(rc.top + 1), INT16(rc.right - xbar - 2), INT16((rc.bottom - rc.top) - 2),
               WHITENESS);
        SelectObject(hdc, old);
        EXPECT_TRUE(DeleteObject(blue));
        if (xbar >= x) {
            SetBkMode(hdc, TRANSPARENT);
            ExcludeClipRect(hdc, INT16(xbar), rc.top, rc.right, rc.bottom);
            const COLORREF previous = SetTextColor(hdc, RGB(255, 255, 255));
            TextOut(hdc, INT16(x), INT16(y), text, lstrlen(text));
            SetTextColor(hdc, previous);
            close(hdc);
            hdc = window_dc(kLeft, kTop, width, height);
        }
        if (x + w >= xbar) {
            SetBkMode(hdc, TRANSPARENT);
            ExcludeClipRect(hdc, rc.left, rc.top, INT16(xbar), rc.bottom);
            const COLORREF previous = SetTextColor(hdc, RGB(0, 0, 255));
            TextOut(hdc, INT16(x), INT16(y), text, lstrlen(text));
            SetTextColor(hdc, previous);
        }
        close(hdc);
        return {x, y, w, h, xbar};
    }
    // The text's cell on the screen, cut to the bar's inside.
    RECT text_cell(const Drawn& d, int width, int height) {
        return RECT{INT16(kLeft + std::max(1, d.x)), INT16(kTop + std::max(1, d.y)),
                    INT16(kLeft + std::min(width - 1, d.x + d.w)), INT16(kTop + std::min(height - 1, d.y + d.h))};
    }
};

TEST_F(ProgressBar, NothingDoneShowsAWhiteBarWithBlueText) {
    const Drawn d = paint(300, 20, 0, 0, 0);
    EXPECT_EQ(d.xbar, 0);
    EXPECT_EQ(at(kLeft, kTop + 10), kBlack);  // the frame
    EXPECT_EQ(at(kLeft + 299, kTop + 10), kBlack);
    EXPECT_EQ(at(kLeft + 150, kTop + 19), kBlack);
    EXPECT_EQ(at(kLeft + 1, kTop + 1), kWhite);
    EXPECT_EQ(at(kLeft + 298, kTop + 18), kWhite);
    EXPECT_EQ(at(kLeft + 300, kTop + 10), kGreen);  // nothing outside the control
    const RECT cell = text_cell(d, 300, 20);
    EXPECT_GT(count(cell, kBlue), 20);
    EXPECT_EQ(count(cell, kBlue) + count(cell, kWhite), (cell.right - cell.left) * (cell.bottom - cell.top));
}

TEST_F(ProgressBar, ABarLeftOfTheTextLeavesTheTextBlue) {
    const Drawn d = paint(300, 20, 33, 1, 3);
    EXPECT_EQ(d.xbar, 100);
    EXPECT_EQ(at(kLeft + 50, kTop + 10), kBlue);
    EXPECT_EQ(at(kLeft + 99, kTop + 10), kBlack);  // the bar's outline
    EXPECT_EQ(at(kLeft + 101, kTop + 10), kWhite);
    EXPECT_EQ(at(kLeft + 298, kTop + 10), kWhite);
    EXPECT_EQ(at(kLeft + 299, kTop + 10), kBlack);
    EXPECT_EQ(d.y, 2);  // the system font's 16 pixels in 20
    const RECT cell = text_cell(d, 300, 20);
    EXPECT_GT(count(cell, kBlue), 20);
    EXPECT_EQ(count(cell, kBlue) + count(cell, kWhite), (cell.right - cell.left) * (cell.bottom - cell.top));
}

TEST_F(ProgressBar, AFullBarMakesTheTextWhite) {
    const Drawn d = paint(300, 20, 100, 100, 100);
    EXPECT_EQ(d.xbar, 300);
    EXPECT_EQ(at(kLeft + 1, kTop + 1), kBlue);
    EXPECT_EQ(at(kLeft + 297, kTop + 18), kBlue);
    // The white block of width -2 starting past the end covers the last
    // column, as PatBlt's corner rule has it.
    EXPECT_EQ(at(kLeft + 299, kTop + 10), kWhite);
    EXPECT_EQ(at(kLeft + 299, kTop), kBlack);
    const RECT cell = text_cell(d, 300, 20);
    EXPECT_GT(count(cell, kWhite), 20);
    EXPECT_EQ(count(cell, kBlue) + count(cell, kWhite), (cell.right - cell.left) * (cell.bottom - cell.top));
}

TEST_F(ProgressBar, ABarEndingInsideTheTextSplitsItsColourThere) {
    // Find the text's place, then stop the bar in its middle.
    const Drawn probe = paint(300, 20, 57, 0, 300);
    clear_screen(kGreen);
    const int xbar = probe.x + probe.w / 2;
    const Drawn d = paint(300, 20, 57, xbar, 300);
    ASSERT_EQ(d.xbar, xbar);
    const RECT cell = text_cell(d, 300, 20);
    auto area = [](const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); };
    // Inside the blue rectangle's outline: white text on blue.
    const RECT on_bar{cell.left, cell.top, INT16(kLeft + xbar - 1), cell.bottom};
    EXPECT_GT(count(on_bar, kWhite), 5);
    EXPECT_EQ(count(on_bar, kWhite) + count(on_bar, kBlue), area(on_bar));
    // Past the bar: blue text on white.
    const RECT past_bar{INT16(kLeft + xbar + 1), cell.top, cell.right, cell.bottom};
    EXPECT_GT(count(past_bar, kBlue), 5);
    EXPECT_EQ(count(past_bar, kWhite) + count(past_bar, kBlue), area(past_bar));
    // The white text stops before the bar's end.
    EXPECT_EQ(count(RECT{INT16(kLeft + xbar), cell.top, INT16(kLeft + xbar + 1), cell.bottom}, kWhite), 0);
}

TEST_F(ProgressBar, TextTallerThanTheBarIsDrawnTwoPixelsDownAndCut) {
    const Drawn d = paint(300, 12, 50, 150, 300);
    EXPECT_EQ(d.h, 16);
    EXPECT_EQ(d.y, 2);
    EXPECT_EQ(count(RECT{0, INT16(kTop + 12), 640, 480}, kWhite), 0);
    EXPECT_EQ(count(RECT{0, INT16(kTop + 12), 640, 480}, kBlue), 0);
    EXPECT_EQ(at(kLeft + 10, kTop + 11), kBlack);  // the frame's bottom line
}

}  // namespace
}  // namespace gditest
