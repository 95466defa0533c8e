// Fills, frames, rectangles, lines and pattern blocks, probed on the screen.
#include "gdi_fixture.h"

namespace gditest {
namespace {

class Drawing : public GdiTest {
protected:
    Drawing() { clear_screen(kGreen); }
};

TEST_F(Drawing, FillRectAndFrameRectCoverTheRectangleWithoutItsRightAndBottom) {
    HDC hdc = window_dc(100, 50, 200, 100);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{10, 10, 20, 15};
    EXPECT_TRUE(FillRect(hdc, &r, red));
    EXPECT_EQ(at(110, 60), kRed);
    EXPECT_EQ(at(119, 64), kRed);
    EXPECT_EQ(at(120, 64), kGreen);
    EXPECT_EQ(at(119, 65), kGreen);
    EXPECT_EQ(at(109, 60), kGreen);

    RECT f{30, 10, 40, 20};
    EXPECT_TRUE(FrameRect(hdc, &f, HBRUSH(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(at(130, 60), kBlack);
    EXPECT_EQ(at(139, 69), kBlack);
    EXPECT_EQ(at(135, 69), kBlack);
    EXPECT_EQ(at(135, 65), kGreen);  // inside stays
    EXPECT_EQ(at(140, 65), kGreen);

    // A system colour index plus one stands for a brush of that colour.
    RECT s{50, 10, 60, 20};
    FillRect(hdc, &s, HBRUSH(COLOR_ACTIVECAPTION + 1));
    EXPECT_EQ(at(155, 65), Rgb{0x000080});

    RECT empty{70, 10, 70, 20};  // no width: nothing
    FillRect(hdc, &empty, red);
    EXPECT_EQ(at(170, 65), kGreen);
    DeleteObject(red);
}

TEST_F(Drawing, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    HDC hdc = window_dc(0, 0, 300, 100);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(hdc, blue);
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(Rectangle(hdc, 10, 10, 30, 20));
    EXPECT_EQ(at(10, 10), kBlack);  // the default pen: black, one pixel
    EXPECT_EQ(at(29, 19), kBlack);
    EXPECT_EQ(at(29, 15), kBlack);
    EXPECT_EQ(at(11, 11), kBlue);
    EXPECT_EQ(at(28, 18), kBlue);
    EXPECT_EQ(at(30, 15), kGreen);
    EXPECT_EQ(at(20, 20), kGreen);

    // A rectangle without width draws nothing (a progress bar at 0%).
    Rectangle(hdc, 40, 10, 40, 20);
    EXPECT_EQ(at(40, 15), kGreen);
    // The corners may come in any order.
    Rectangle(hdc, 60, 20, 50, 10);
    EXPECT_EQ(at(50, 10), kBlack);
    EXPECT_EQ(at(55, 15), kBlue);

    // Without a pen the inside reaches one pixel less far.
    SelectObject(hdc, GetStockObject(NULL_PEN));
    Rectangle(hdc, 70, 10, 80, 20);
    EXPECT_EQ(at(70, 10), kBlue);
    EXPECT_EQ(at(78, 18), kBlue);
    EXPECT_EQ(at(79, 19), kGreen);

    SelectObject(hdc, old);
    EXPECT_TRUE(DeleteObject(blue));
}

TEST_F(Drawing, PatBltRasterOperations) {
    HDC hdc = window_dc(0, 0, 200, 100);
    SelectObject(hdc, GetStockObject(GRAY_BRUSH));
    struct Case {
        DWORD rop;
        Rgb expected;
    } cases[] = {
        {WHITENESS, kWhite},
        {BLACKNESS, kBlack},
        {PATCOPY, Rgb{0x808080}},
        // On the indices, as on any palette display: green is 250, grey 248.
        {DSTINVERT, Rgb{0x800080}},  // 5, dark magenta
        {PATINVERT, Rgb{0x008000}},  // 2, dark green
    };
    int x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rop);
        EXPECT_TRUE(PatBlt(hdc, INT16(x), 0, 10, 10, c.rop));
        EXPECT_EQ(at(x, 0), c.expected);
        EXPECT_EQ(at(x + 9, 9), c.expected);
        EXPECT_EQ(at(x + 10, 9), kGreen);
        x += 20;
    }
    // An operation that needs a source is not a pattern block.
    EXPECT_FALSE(PatBlt(hdc, 0, 50, 10, 10, SRCCOPY));
}

TEST_F(Drawing, PatBltWithNegativeExtentsPaintsBetweenTheCornersLeftAndUp) {
    HDC hdc = window_dc(0, 0, 200, 100);
    // From x = 50 two to the left: columns 48 and 49, not 50.
    PatBlt(hdc, 50, 10, -2, 5, WHITENESS);
    EXPECT_EQ(at(47, 12), kGreen);
    EXPECT_EQ(at(48, 12), kWhite);
    EXPECT_EQ(at(49, 12), kWhite);
    EXPECT_EQ(at(50, 12), kGreen);
    PatBlt(hdc, 60, 30, 3, -3, BLACKNESS);
    EXPECT_EQ(at(60, 27), kBlack);
    EXPECT_EQ(at(62, 29), kBlack);
    EXPECT_EQ(at(60, 30), kGreen);
}

TEST_F(Drawing, LinesStopBeforeTheirEndPoint) {
    HDC hdc = window_dc(0, 0, 200, 100);
    MoveTo(hdc, 10, 10);
    EXPECT_EQ(MoveTo(hdc, 10, 10), DWORD(MAKELONG(10, 10)));
    EXPECT_TRUE(LineTo(hdc, 20, 10));
    EXPECT_EQ(at(10, 10), kBlack);
    EXPECT_EQ(at(19, 10), kBlack);
    EXPECT_EQ(at(20, 10), kGreen);
    LineTo(hdc, 20, 20);
    EXPECT_EQ(at(20, 10), kBlack);
    EXPECT_EQ(at(20, 19), kBlack);
    EXPECT_EQ(at(20, 20), kGreen);
    LineTo(hdc, 10, 30);  // a diagonal: every step a pixel
    EXPECT_EQ(at(20, 20), kBlack);
    EXPECT_EQ(at(11, 29), kBlack);
    EXPECT_EQ(at(10, 30), kGreen);
    EXPECT_EQ(GetCurrentPosition(hdc), DWORD(MAKELONG(10, 30)));

    HPEN red = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    SelectObject(hdc, red);
    MoveTo(hdc, 50, 50);
    LineTo(hdc, 60, 50);
    EXPECT_EQ(at(50, 49), kRed);
    EXPECT_EQ(at(59, 51), kRed);
    EXPECT_EQ(at(55, 52), kGreen);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
}

TEST_F(Drawing, PixelsAndInversion) {
    HDC hdc = window_dc(10, 10, 50, 50);
    EXPECT_EQ(SetPixel(hdc, 5, 5, RGB(0, 0, 128)), RGB(0, 0, 128));
    EXPECT_EQ(at(15, 15), Rgb{0x000080});
    EXPECT_EQ(GetPixel(hdc, 5, 5), RGB(0, 0, 128));
    EXPECT_EQ(GetPixel(hdc, 60, 5), CLR_INVALID);  // outside the context's window
    EXPECT_EQ(SetPixel(hdc, -1, 5, 0), CLR_INVALID);
    EXPECT_EQ(at(9, 15), kGreen);

    RECT r{0, 0, 4, 4};
    InvertRect(hdc, &r);
    EXPECT_EQ(at(10, 10), Rgb{0x800080});  // green's opposite in the palette
    DrawFocusRect(hdc, &r);  // every other pixel of the frame inverted again
    DrawFocusRect(hdc, &r);  // and back
    EXPECT_EQ(at(10, 10), Rgb{0x800080});
    DrawFocusRect(hdc, &r);
    EXPECT_NE(at(10, 10), at(11, 10));
    // The opposites of the static colours, pair by pair.
    const struct {
        COLORREF colour, opposite;
    } pairs[] = {{RGB(0, 0, 0), RGB(255, 255, 255)},     {RGB(192, 192, 192), RGB(128, 128, 128)},
                 {RGB(128, 0, 0), RGB(0, 255, 255)},     {RGB(0, 0, 128), RGB(255, 255, 0)},
                 {RGB(192, 220, 192), RGB(160, 160, 164)}, {RGB(166, 202, 240), RGB(255, 251, 240)}};
    for (const auto& p : pairs) {
        SetPixel(hdc, 0, 0, p.colour);
        InvertRect(hdc, &r);
        EXPECT_EQ(GetPixel(hdc, 0, 0), p.opposite) << std::hex << p.colour;
        InvertRect(hdc, &r);
        EXPECT_EQ(GetPixel(hdc, 0, 0), p.colour) << std::hex << p.colour;
    }
}

// Every colour is drawn in the nearest of the twenty static colours, pens,
// brushes and pixels alike, and reads back as that colour.
TEST_F(Drawing, ColoursAreDrawnInTheNearestStaticColour) {
    HDC hdc = window_dc(0, 0, 100, 100);
    const struct {
        COLORREF asked, drawn;
    } cases[] = {
        {RGB(0, 0, 255), RGB(0, 0, 255)},        {RGB(250, 5, 5), RGB(255, 0, 0)},
        {RGB(1, 2, 3), RGB(0, 0, 0)},            {RGB(100, 100, 100), RGB(128, 128, 128)},
        {RGB(190, 218, 194), RGB(192, 220, 192)}, {RGB(160, 200, 250), RGB(166, 202, 240)},
        {RGB(150, 150, 150), RGB(160, 160, 164)}, {RGB(200, 200, 200), RGB(192, 192, 192)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.asked);
        EXPECT_EQ(SetPixel(hdc, 1, 1, c.asked), c.drawn);
        HBRUSH brush = CreateSolidBrush(c.asked);
        RECT box{10, 10, 20, 20};
        FillRect(hdc, &box, brush);
        DeleteObject(brush);
        EXPECT_EQ(GetPixel(hdc, 15, 15), c.drawn);
        HPEN pen = CreatePen(PS_SOLID, 1, c.asked);
        HGDIOBJ old = SelectObject(hdc, pen);
        MoveTo(hdc, 30, 30);
        LineTo(hdc, 40, 30);
        SelectObject(hdc, old);
        DeleteObject(pen);
        EXPECT_EQ(GetPixel(hdc, 35, 30), c.drawn);
    }
}

}  // namespace
}  // namespace gditest
