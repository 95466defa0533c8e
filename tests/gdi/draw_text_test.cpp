// DrawText: lines, word breaks, alignment, tabs and '&' mnemonics.
#include <cstring>

#include "gdi_fixture.h"

namespace gditest {
namespace {

class DrawTextTest : public GdiTest {
protected:
    DrawTextTest() {
        clear_screen(kWhite);
        hdc = window_dc(0, 0, 640, 480);
        SelectObject(hdc, font);
        SetBkMode(hdc, TRANSPARENT);
        GetTextMetrics(hdc, &tm);
    }
    int width(const char* text) { return LOWORD(GetTextExtent(hdc, text, INT16(strlen(text)))); }

    HFONT font = win16::gdi::font_for("MS Sans Serif", 8, false);
    HDC hdc = 0;
    TEXTMETRIC tm{};
};

TEST_F(DrawTextTest, CalcRectMeasuresLinesAndWordBreaks) {
    struct Case {
        const char* text;
        UINT format;
        int width;  // of the rectangle
        int lines;
    } cases[] = {
        {"one two three", DT_SINGLELINE, 20, 1},
        {"one two three", DT_WORDBREAK, 1000, 1},
        {"one two three", DT_WORDBREAK, 20, 3},          // each word wider than the rectangle: a line each
        {"a\r\nb\nc", 0, 1000, 3},
        {"a\r\nb\nc", DT_SINGLELINE, 1000, 1},
        {"first line\r\n\r\nthird", DT_WORDBREAK, 1000, 3},  // an empty line counts
        {"", DT_WORDBREAK, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RECT r{10, 20, INT16(10 + c.width), 20};
        const INT16 height = DrawText(hdc, c.text, -1, &r, c.format | DT_CALCRECT);
        EXPECT_EQ(height, c.lines * tm.tmHeight);
        EXPECT_EQ(r.bottom, 20 + c.lines * tm.tmHeight);
    }
    RECT r{10, 20, 10, 20};
    DrawText(hdc, "one two three", -1, &r, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(r.right, 10 + width("one two three"));
    // Wrapped lines break between words and fit the width.
    RECT wrapped{0, 0, INT16(width("one two") + 2), 0};
    EXPECT_EQ(DrawText(hdc, "one two one two", -1, &wrapped, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_LE(wrapped.right, width("one two") + 2);
}

TEST_F(DrawTextTest, AlignmentPlacesEachLine) {
    const int w = width("Mid");
    struct Case {
        UINT format;
        int left;
    } cases[] = {{DT_LEFT, 100}, {DT_CENTER, 100 + (200 - w) / 2}, {DT_RIGHT, 300 - w}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        clear_screen(kWhite);
        RECT r{100, 10, 300, 60};
        DrawText(hdc, "Mid", -1, &r, c.format | DT_SINGLELINE);
        const auto [first, last] = columns_with(RECT{0, 0, 640, 80}, kBlack);
        EXPECT_GE(first, c.left);
        EXPECT_LE(first, c.left + 2);
        EXPECT_LE(last, c.left + w);
    }
    // DT_VCENTER with DT_SINGLELINE centres the cell in the rectangle.
    clear_screen(kWhite);
    RECT r{0, 100, 200, 200};
    DrawText(hdc, "Mid", -1, &r, DT_SINGLELINE | DT_VCENTER);
    const int top = 100 + (100 - tm.tmHeight) / 2;
    EXPECT_EQ(count(RECT{0, 0, 200, INT16(top)}, kBlack), 0);
    EXPECT_EQ(count(RECT{0, INT16(top + tm.tmHeight), 200, 480}, kBlack), 0);
    EXPECT_GT(count(RECT{0, INT16(top), 200, INT16(top + tm.tmHeight)}, kBlack), 10);
}

TEST_F(DrawTextTest, AmpersandUnderlinesTheNextCharacter) {
    RECT r{0, 0, 300, 50};
    DrawText(hdc, "&File", -1, &r, DT_SINGLELINE);
    const INT16 line = INT16(tm.tmAscent + 1);
    const int f = width("F");
    EXPECT_EQ(count(RECT{0, line, INT16(f), INT16(line + 1)}, kBlack), f);
    EXPECT_EQ(count(RECT{INT16(f), line, 300, INT16(line + 1)}, kBlack), 0);
    // What is drawn is "File", as wide as "File".
    const auto [first, last] = columns_with(RECT{0, 0, 300, line}, kBlack);
    EXPECT_LT(last, width("File"));
    EXPECT_GE(last, width("Fil"));

    clear_screen(kWhite);
    DrawText(hdc, "A&&B", -1, &r, DT_SINGLELINE);
    EXPECT_EQ(count(RECT{0, line, 300, INT16(line + 1)}, kBlack), 0);
    RECT calc{0, 0, 0, 0};
    DrawText(hdc, "A&&B", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right, width("A&B"));
    DrawText(hdc, "A&&B", -1, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(calc.right, width("A&&B"));
}

TEST_F(DrawTextTest, TabsExpandToEveryEighthAverageCharacter) {
    RECT r{0, 0, 0, 0};
    DrawText(hdc, "a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + width("b"));
}

}  // namespace
}  // namespace gditest
