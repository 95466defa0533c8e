// Drawing objects, system colours, device capabilities and the rectangle
// helpers.
#include <win16/kernel.h>

#include "gdi_fixture.h"

namespace gditest {
namespace {

using Objects = GdiTest;

TEST_F(Objects, SelectingAndDeletingFollowTheRulesOfHandles) {
    HDC hdc = window_dc(0, 0, 10, 10);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(4, 5, 6));
    EXPECT_EQ(SelectObject(hdc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(hdc, pen), GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(brush));  // selected
    EXPECT_EQ(SelectObject(hdc, GetStockObject(NULL_BRUSH)), brush);

    LOGBRUSH lb;
    EXPECT_EQ(GetObject(brush, sizeof lb, &lb), INT16(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    LOGPEN lp;
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), INT16(sizeof lp));
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(GetObject(pen, 0, nullptr), INT16(sizeof lp));

    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));  // stale now
    EXPECT_EQ(SelectObject(hdc, brush), 0);
    EXPECT_EQ(GetObject(brush, sizeof lb, &lb), 0);
    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetObject(GetStockObject(BLACK_BRUSH), sizeof lb, &lb), INT16(sizeof lb));
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), 0);  // no palettes on a true-colour display
    EXPECT_EQ(GetStockObject(99), 0);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(0, GetStockObject(BLACK_PEN)), 0);
}

TEST_F(Objects, SaveDCKeepsObjectsColoursAndModes) {
    HDC hdc = window_dc(0, 0, 10, 10);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const INT16 level = SaveDC(hdc);
    SelectObject(hdc, brush);
    SetTextColor(hdc, RGB(9, 9, 9));
    SetBkMode(hdc, TRANSPARENT);
    MoveTo(hdc, 5, 6);
    EXPECT_EQ(SaveDC(hdc), level + 1);
    EXPECT_TRUE(RestoreDC(hdc, level));  // both levels go
    EXPECT_EQ(GetTextColor(hdc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(hdc), OPAQUE);
    EXPECT_EQ(GetCurrentPosition(hdc), DWORD(0));
    EXPECT_TRUE(DeleteObject(brush));  // no longer selected
    EXPECT_FALSE(RestoreDC(hdc, -1));
}

TEST_F(Objects, SystemColoursAreThoseOfWindows31) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_INACTIVECAPTIONTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(99), DWORD(0));
    LOGBRUSH lb;
    GetObject(win16::gdi::system_colour_brush(COLOR_BTNSHADOW), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
}

TEST_F(Objects, WinIniColoursApplyFromTheNextBoot) {
    WriteProfileString("colors", "ActiveTitle", "128 0 0");
    WriteProfileString("colors", "Window", "not a colour");
    WriteProfileString(nullptr, nullptr, nullptr);
    reboot();
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(128, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));  // the default stands
}

TEST_F(Objects, DeviceCapsDescribeTheDisplay) {
    HDC hdc = window_dc(0, 0, 10, 10);
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 480);
    // 256 colours, a byte a pixel, drawn in the twenty static colours.
    EXPECT_EQ(GetDeviceCaps(hdc, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(hdc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(hdc, NUMCOLORS), 20);
    EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 96);
    EXPECT_TRUE(GetDeviceCaps(hdc, RASTERCAPS) & RC_BITBLT);
    EXPECT_EQ(GetDeviceCaps(0, HORZRES), 0);
}

TEST(Rectangles, HelpersFollowWindows) {
    RECT r, a{0, 0, 10, 10}, b{5, 5, 20, 20}, far_off{30, 30, 40, 40}, empty{5, 5, 5, 9};
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    const RECT overlap{5, 5, 10, 10};
    EXPECT_TRUE(EqualRect(&r, &overlap));
    EXPECT_FALSE(IntersectRect(&r, &a, &far_off));
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 0);
    EXPECT_TRUE(UnionRect(&r, &a, &empty));
    EXPECT_TRUE(EqualRect(&r, &a));  // an empty rectangle adds nothing
    EXPECT_TRUE(UnionRect(&r, &a, &b));
    EXPECT_EQ(r.right, 20);
    EXPECT_FALSE(UnionRect(&r, &empty, &empty));

    RECT top_cut{0, 0, 10, 4};
    EXPECT_TRUE(SubtractRect(&r, &a, &top_cut));
    EXPECT_EQ(r.top, 4);
    EXPECT_TRUE(SubtractRect(&r, &a, &b));  // a corner: no rectangle is left, so all of a
    EXPECT_TRUE(EqualRect(&r, &a));

    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right and bottom are outside
    EXPECT_FALSE(PtInRect(&a, POINT{5, 10}));
    r = a;
    InflateRect(&r, 2, -1);
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.bottom, 9);
    OffsetRect(&r, 3, 3);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 4);
    SetRect(&r, 1, 2, 3, 4);
    EXPECT_EQ(r.bottom, 4);
    SetRectEmpty(&r);
    EXPECT_TRUE(IsRectEmpty(&r));
}

}  // namespace
}  // namespace gditest
