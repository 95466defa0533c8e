// Fonts, TextOut, GetTextExtent and GetTextMetrics.
#include "gdi_fixture.h"

namespace gditest {
namespace {

class Text : public GdiTest {
protected:
    Text() { clear_screen(kGreen); }
};

TEST_F(Text, TheStockAndDialogFontsHaveTheCellsOfWindows31) {
    TEXTMETRIC tm;
    ASSERT_TRUE(win16::gdi::font_metrics(HFONT(GetStockObject(SYSTEM_FONT)), &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 13);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set: proportional

    const HFONT dialog = win16::gdi::font_for("MS Sans Serif", 8, false);
    ASSERT_TRUE(win16::gdi::font_metrics(dialog, &tm));
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    // One font per face, size and weight, which DeleteObject leaves alone.
    EXPECT_EQ(win16::gdi::font_for("ms sans serif", 8, false), dialog);
    EXPECT_NE(win16::gdi::font_for("MS Sans Serif", 8, true), dialog);
    EXPECT_TRUE(DeleteObject(dialog));
    EXPECT_TRUE(win16::gdi::font_metrics(dialog, &tm));

    HDC hdc = window_dc(0, 0, 10, 10);
    ASSERT_TRUE(GetTextMetrics(hdc, &tm));  // a new context holds the system font
    EXPECT_EQ(tm.tmHeight, 16);
}

TEST_F(Text, CreateFontHeights) {
    struct Case {
        INT16 height;
        int min_cell, max_cell;
    } cases[] = {{-11, 13, 13}, {20, 18, 20}, {0, 14, 16}, {-32000, 100, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        HFONT font = CreateFont(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        TEXTMETRIC tm;
        ASSERT_TRUE(win16::gdi::font_metrics(font, &tm));
        EXPECT_GE(tm.tmHeight, c.min_cell);
        EXPECT_LE(tm.tmHeight, c.max_cell);
        LOGFONT lf;
        EXPECT_EQ(GetObject(font, sizeof lf, &lf), INT16(sizeof lf));
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_STREQ(lf.lfFaceName, "Arial");
        EXPECT_TRUE(DeleteObject(font));
    }
}

TEST_F(Text, TransparentTextDrawsOnlyItsGlyphsInTheTextColour) {
    HDC hdc = window_dc(100, 100, 300, 50);
    SetBkMode(hdc, TRANSPARENT);
    EXPECT_EQ(SetTextColor(hdc, RGB(255, 0, 0)), RGB(0, 0, 0));
    ASSERT_TRUE(TextOut(hdc, 10, 5, "Hello, World", 12));
    const DWORD extent = GetTextExtent(hdc, "Hello, World", 12);
    const int width = LOWORD(extent), height = HIWORD(extent);
    EXPECT_EQ(height, 16);
    const RECT cell{110, 105, INT16(110 + width), INT16(105 + height)};
    const int red = count(cell, kRed);
    EXPECT_GT(red, 60);
    EXPECT_EQ(red + count(cell, kGreen), width * height);  // nothing else in the cell
    EXPECT_EQ(count(RECT{100, 100, 400, 150}, kRed), red);  // nor outside it
    const auto [first, last] = columns_with(cell, kRed);
    EXPECT_LE(first, 112);
    EXPECT_GE(last, 110 + width - 4);
}

TEST_F(Text, OpaqueTextFillsItsCellsWithTheBackgroundColour) {
    HDC hdc = window_dc(0, 0, 300, 50);
    EXPECT_EQ(GetBkMode(hdc), OPAQUE);
    SetBkColor(hdc, RGB(0, 0, 255));
    TextOut(hdc, 0, 0, "Abc", 3);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint(hdc, "Abc", 3, &size));
    const RECT cell{0, 0, size.cx, size.cy};
    EXPECT_EQ(count(cell, kBlue) + count(cell, kBlack), size.cx * size.cy);
    EXPECT_GT(count(cell, kBlack), 20);
    EXPECT_EQ(at(size.cx, 5), kGreen);
    EXPECT_EQ(at(5, size.cy), kGreen);
}

TEST_F(Text, ATextTallerThanItsBoxIsCutAtTheBox) {
    // A 20-pixel-high window and a font with a 40-pixel cell.
    HDC hdc = window_dc(50, 50, 200, 20);
    HFONT big = CreateFont(40, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    SelectObject(hdc, big);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 255));
    TextOut(hdc, 0, 2, "Hg", 2);
    EXPECT_GT(count(RECT{50, 50, 250, 70}, kBlue), 30);
    EXPECT_EQ(count(RECT{0, 70, 640, 480}, kBlue), 0);

    // DrawText clips to its rectangle unless told not to.
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    close(hdc);
    hdc = window_dc(0, 200, 640, 100);
    SelectObject(hdc, big);
    SetTextColor(hdc, RGB(0, 0, 255));
    SetBkMode(hdc, TRANSPARENT);
    RECT box{0, 0, 300, 10};
    DrawText(hdc, "Hg", -1, &box, DT_SINGLELINE);
    EXPECT_GT(count(RECT{0, 200, 300, 210}, kBlue), 0);
    EXPECT_EQ(count(RECT{0, 210, 640, 300}, kBlue), 0);
    DrawText(hdc, "Hg", -1, &box, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(count(RECT{0, 210, 640, 300}, kBlue), 0);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    DeleteObject(big);
}

TEST_F(Text, UnderlinedFontsUnderlineTheWholeRun) {
    HDC hdc = window_dc(0, 0, 200, 50);
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfUnderline = 1;
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    TextOut(hdc, 0, 0, "ab cd", 5);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    EXPECT_TRUE(tm.tmUnderlined);
    const int width = LOWORD(GetTextExtent(hdc, "ab cd", 5));
    EXPECT_EQ(count(RECT{0, INT16(tm.tmAscent + 1), INT16(width), INT16(tm.tmAscent + 2)}, kBlack), width);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

}  // namespace
}  // namespace gditest
