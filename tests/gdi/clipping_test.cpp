// What a context may draw on: its window's visible part, the screen, and
// its clipping region.
#include "gdi_fixture.h"

namespace gditest {
namespace {

class Clipping : public GdiTest {
protected:
    Clipping() { clear_screen(kGreen); }
    void fill_all(HDC hdc) {
        RECT everything{-1000, -1000, 1000, 1000};
        FillRect(hdc, &everything, HBRUSH(GetStockObject(BLACK_BRUSH)));
    }
};

TEST_F(Clipping, AContextDrawsOnlyOnTheVisiblePartOfItsWindow) {
    // A window at (100, 100), 100 x 50, of which another window covers the
    // right half: visible are the left half and a strip at the bottom.
    HDC hdc = window_dc(100, 100, 100, 50, {RECT{100, 100, 150, 150}, RECT{100, 140, 200, 150}});
    fill_all(hdc);
    EXPECT_EQ(count(RECT{100, 100, 150, 150}, kBlack), 50 * 50);
    EXPECT_EQ(count(RECT{150, 140, 200, 150}, kBlack), 50 * 10);
    EXPECT_EQ(at(160, 120), kGreen);
    EXPECT_EQ(at(99, 120), kGreen);
    EXPECT_EQ(at(120, 150), kGreen);
    EXPECT_EQ(count(RECT{0, 0, 640, 480}, kBlack), 50 * 50 + 50 * 10);
}

TEST_F(Clipping, TheScreenEdgeClipsAWindowThatReachesPastIt) {
    HDC hdc = window_dc(600, 460, 100, 100);
    fill_all(hdc);
    EXPECT_EQ(count(RECT{0, 0, 640, 480}, kBlack), 40 * 20);
    EXPECT_EQ(GetPixel(hdc, 50, 10), CLR_INVALID);
}

TEST_F(Clipping, ExcludeClipRectKeepsDrawingOffTheRectangle) {
    HDC hdc = window_dc(10, 10, 100, 40);
    EXPECT_EQ(ExcludeClipRect(hdc, 20, 0, 100, 40), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(hdc, 5, 5, 10, 10), COMPLEXREGION);
    fill_all(hdc);
    EXPECT_EQ(at(10, 10), kBlack);
    EXPECT_EQ(at(29, 49), kBlack);
    EXPECT_EQ(at(30, 10), kGreen);  // the first excluded column
    EXPECT_EQ(at(15, 15), kGreen);  // the hole
    EXPECT_EQ(at(19, 19), kGreen);
    EXPECT_EQ(at(20, 20), kBlack);
    RECT box;
    EXPECT_EQ(GetClipBox(hdc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 40);
    EXPECT_EQ(ExcludeClipRect(hdc, 0, 0, 20, 40), NULLREGION);
}

TEST_F(Clipping, IntersectClipRectAndRestoreDC) {
    HDC hdc = window_dc(0, 0, 100, 100);
    const INT16 level = SaveDC(hdc);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(IntersectClipRect(hdc, 10, 10, 20, 20), SIMPLEREGION);
    fill_all(hdc);
    EXPECT_EQ(count(RECT{0, 0, 100, 100}, kBlack), 100);
    EXPECT_TRUE(RestoreDC(hdc, -1));
    EXPECT_FALSE(RestoreDC(hdc, -1));  // nothing saved any more
    fill_all(hdc);
    EXPECT_EQ(count(RECT{0, 0, 100, 100}, kBlack), 100 * 100);
}

TEST_F(Clipping, ReleasingAndGettingAContextAgainDropsTheExclusion) {
    HDC hdc = window_dc(0, 0, 50, 50);
    ExcludeClipRect(hdc, 0, 0, 50, 50);
    fill_all(hdc);
    EXPECT_EQ(at(10, 10), kGreen);
    close(hdc);
    hdc = window_dc(0, 0, 50, 50);
    fill_all(hdc);
    EXPECT_EQ(at(10, 10), kBlack);
}

TEST_F(Clipping, AClippingRegionMovesWithItsContext) {
    HDC hdc = window_dc(0, 0, 50, 50);
    ExcludeClipRect(hdc, 0, 0, 10, 50);
    const RECT moved{100, 0, 200, 50};
    ASSERT_TRUE(win16::gdi::set_display_dc_area(hdc, POINT{100, 0}, std::span(&moved, 1)));
    fill_all(hdc);
    EXPECT_EQ(at(105, 5), kGreen);
    EXPECT_EQ(at(110, 5), kBlack);
    EXPECT_EQ(at(5, 5), kGreen);
}

}  // namespace
}  // namespace gditest
