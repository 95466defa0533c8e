// The device-independent bitmaps of BITMAP resources made device bitmaps.
#include <cstring>

#include "gdi_fixture.h"

namespace gditest {
namespace {

// A BITMAPINFOHEADER DIB of w x h pixels, the colour table and bottom-up
// rows given, each row padded to 4 bytes.
std::vector<uint8_t> dib(int w, int h, int bits, const std::vector<uint32_t>& table,
                         const std::vector<std::vector<uint8_t>>& rows_top_down) {
    std::vector<uint8_t> d(40, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, uint32_t(w));
    put32(8, uint32_t(h));
    d[12] = 1;
    d[14] = uint8_t(bits);
    put32(32, uint32_t(table.size()));
    for (uint32_t rgb : table) {  // RGBQUAD: blue, green, red, 0
        d.push_back(uint8_t(rgb));
        d.push_back(uint8_t(rgb >> 8));
        d.push_back(uint8_t(rgb >> 16));
        d.push_back(0);
    }
    const size_t stride = ((size_t(w) * size_t(bits) + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row = rows_top_down[size_t(y)];
        row.resize(stride, 0);
        d.insert(d.end(), row.begin(), row.end());
    }
    return d;
}

class Dibs : public GdiTest {
protected:
    // The device bitmap's pixel, through a memory context.
    COLORREF pixel(HBITMAP hbm, int x, int y) {
        HDC mem = CreateCompatibleDC(0);
        SelectObject(mem, hbm);
        const COLORREF c = GetPixel(mem, INT16(x), INT16(y));
        DeleteDC(mem);
        return c;
    }
    BITMAP info(HBITMAP hbm) {
        BITMAP bm{};
        GetObject(hbm, sizeof bm, &bm);
        return bm;
    }
};

TEST_F(Dibs, EveryDepthBecomesADeviceBitmapTopRowFirst) {
    const uint32_t red = 0xFF0000, blue = 0x0000FF, grey = 0x808080;
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {
        {"4 bits", dib(3, 2, 4, {red, blue, grey}, {{0x10, 0x20}, {0x22, 0x10}})},
        {"8 bits", dib(3, 2, 8, {red, blue, grey}, {{1, 0, 2}, {2, 2, 1}})},
        {"24 bits", dib(3, 2, 24, {}, {{0xFF, 0, 0, 0, 0, 0xFF, 0x80, 0x80, 0x80},
                                       {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xFF, 0, 0}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP hbm = win16::gdi::bitmap_from_dib(c.data.data(), c.data.size());
        ASSERT_NE(hbm, 0);
        const BITMAP bm = info(hbm);
        EXPECT_EQ(bm.bmWidth, 3);
        EXPECT_EQ(bm.bmHeight, 2);
        EXPECT_EQ(bm.bmBitsPixel, 8);
        EXPECT_EQ(pixel(hbm, 0, 0), RGB(0, 0, 255));
        EXPECT_EQ(pixel(hbm, 1, 0), RGB(255, 0, 0));
        EXPECT_EQ(pixel(hbm, 2, 0), RGB(128, 128, 128));
        EXPECT_EQ(pixel(hbm, 0, 1), RGB(128, 128, 128));
        EXPECT_EQ(pixel(hbm, 2, 1), RGB(0, 0, 255));
        DeleteObject(hbm);
    }
}

TEST_F(Dibs, TwoColoursBlackAndWhiteMakeAMonochromeBitmap) {
    auto d = dib(10, 1, 1, {0x000000, 0xFFFFFF}, {{0xC0, 0x40}});
    HBITMAP hbm = win16::gdi::bitmap_from_dib(d.data(), d.size());
    ASSERT_NE(hbm, 0);
    EXPECT_EQ(info(hbm).bmBitsPixel, 1);
    EXPECT_EQ(pixel(hbm, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(pixel(hbm, 2, 0), RGB(0, 0, 0));
    EXPECT_EQ(pixel(hbm, 9, 0), RGB(255, 255, 255));
    DeleteObject(hbm);

    // Other colours keep them: a colour bitmap.
    d = dib(2, 1, 1, {0xFF0000, 0x00FF00}, {{0x40}});
    hbm = win16::gdi::bitmap_from_dib(d.data(), d.size());
    EXPECT_EQ(info(hbm).bmBitsPixel, 8);
    EXPECT_EQ(pixel(hbm, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixel(hbm, 1, 0), RGB(0, 255, 0));
    DeleteObject(hbm);
}

TEST_F(Dibs, DamagedDataIsRefused) {
    const auto good = dib(5, 3, 8, {0x112233, 0x445566}, {{0, 1, 0, 1, 0}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}});
    ASSERT_NE(win16::gdi::bitmap_from_dib(good.data(), good.size()), 0);
    // Cut anywhere, it never reads past the end.
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_EQ(win16::gdi::bitmap_from_dib(good.data(), size), 0) << size;

    auto with = [&](size_t at, uint32_t value, int bytes) {
        auto d = good;
        for (int i = 0; i < bytes; ++i) d[at + size_t(i)] = uint8_t(value >> (8 * i));
        return d;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> data;
    } damaged[] = {
        {"header size", with(0, 39, 4)},
        {"header past the data", with(0, 4000, 4)},
        {"no width", with(4, 0, 4)},
        {"top-down", with(8, uint32_t(-3), 4)},
        {"planes", with(12, 2, 2)},
        {"bits per pixel", with(14, 16, 2)},
        {"compressed", with(16, 1, 4)},
        {"huge", with(4, 0x7FFFFFFF, 4)},
        {"colours past the data", with(32, 0xFFFFFFFF, 4)},
    };
    for (const auto& d : damaged) EXPECT_EQ(win16::gdi::bitmap_from_dib(d.data.data(), d.data.size()), 0) << d.what;
    EXPECT_EQ(win16::gdi::bitmap_from_dib(nullptr, 100), 0);
}

// The display draws a picture's colours in the nearest of its own.
TEST_F(Dibs, ColoursOutsideTheDisplaysTakeTheNearest) {
    auto d = dib(3, 1, 8, {0xF00808, 0x7A7A7A, 0xC4DAC2}, {{0, 1, 2}});
    HBITMAP hbm = win16::gdi::bitmap_from_dib(d.data(), d.size());
    ASSERT_NE(hbm, 0);
    EXPECT_EQ(pixel(hbm, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixel(hbm, 1, 0), RGB(128, 128, 128));
    EXPECT_EQ(pixel(hbm, 2, 0), RGB(192, 220, 192));
    DeleteObject(hbm);
}

TEST_F(Dibs, IndexesPastTheColourTableAreBlack) {
    auto d = dib(2, 1, 8, {0xFFFFFF}, {{0, 7}});
    HBITMAP hbm = win16::gdi::bitmap_from_dib(d.data(), d.size());
    ASSERT_NE(hbm, 0);
    EXPECT_EQ(pixel(hbm, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(pixel(hbm, 1, 0), RGB(0, 0, 0));
    DeleteObject(hbm);
}

}  // namespace
}  // namespace gditest
