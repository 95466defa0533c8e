// Device bitmaps, memory contexts and BitBlt.
#include <win16/kernel.h>

#include "gdi_fixture.h"

namespace gditest {
namespace {

class Bitmaps : public GdiTest {
protected:
    Bitmaps() { clear_screen(kGreen); }
};

TEST_F(Bitmaps, GetObjectDescribesTheLayoutOfTheBits) {
    struct Case {
        int width, planes, bits;
        int width_bytes;
    } cases[] = {{5, 1, 8, 6}, {6, 1, 8, 6}, {7, 1, 8, 8}, {5, 1, 1, 2}, {17, 1, 1, 4}, {16, 1, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.bits);
        HBITMAP hbm = CreateBitmap(INT16(c.width), 3, UINT(c.planes), UINT(c.bits), nullptr);
        ASSERT_NE(hbm, 0);
        BITMAP bm{};
        EXPECT_EQ(GetObject(hbm, sizeof bm, &bm), INT16(sizeof bm));
        EXPECT_EQ(bm.bmWidth, c.width);
        EXPECT_EQ(bm.bmHeight, 3);
        EXPECT_EQ(bm.bmWidthBytes, c.width_bytes);
        EXPECT_EQ(bm.bmPlanes, 1);
        EXPECT_EQ(bm.bmBitsPixel, c.bits);
        EXPECT_EQ(bm.bmBits, nullptr);
        // A short buffer gets what fits and no more.
        unsigned char two[2] = {0xAA, 0xAA};
        EXPECT_EQ(GetObject(hbm, 1, two), 1);
        EXPECT_EQ(two[1], 0xAA);
        EXPECT_TRUE(DeleteObject(hbm));
    }
    EXPECT_EQ(CreateBitmap(4, 4, 1, 24, nullptr), 0);  // formats the display does not hold
    EXPECT_EQ(CreateBitmap(4, 4, 4, 1, nullptr), 0);
    EXPECT_EQ(CreateBitmap(0, 4, 1, 1, nullptr), 0);
}

TEST_F(Bitmaps, BitsRoundTripInTheDocumentedLayout) {
    // 3 x 2 pixels of 8 bits, palette indices: rows of 3 bytes padded to 4.
    const unsigned char bits[8] = {0, 249, 252, 0, 255, 7, 100, 0};
    HBITMAP hbm = CreateBitmap(3, 2, 1, 8, bits);
    unsigned char back[8] = {};
    EXPECT_EQ(GetBitmapBits(hbm, 100, back), 8);
    EXPECT_EQ(0, memcmp(back, bits, 8));

    // The pixels are the palette's colours at those indices; an entry that
    // holds no static colour is black.
    HDC mem = CreateCompatibleDC(0);
    SelectObject(mem, hbm);
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(mem, 1, 1), RGB(192, 192, 192));
    EXPECT_EQ(GetPixel(mem, 2, 1), RGB(0, 0, 0));

    // A short count changes the leading bytes only.
    const unsigned char first[1] = {248};
    EXPECT_EQ(SetBitmapBits(hbm, 1, first), 1);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 0, 0));
    unsigned char some[4] = {0, 0, 0, 0x77};
    EXPECT_EQ(GetBitmapBits(hbm, 3, some), 3);
    EXPECT_EQ(some[3], 0x77);
    DeleteDC(mem);
    DeleteObject(hbm);

    // Monochrome: the leftmost pixel in the high bit, 1 white.
    const unsigned char mono[4] = {0xA0, 0x00, 0x40, 0x00};
    HBITMAP m = CreateBitmap(3, 2, 1, 1, mono);
    mem = CreateCompatibleDC(0);
    SelectObject(mem, m);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 255, 255));
    unsigned char mono_back[4];
    EXPECT_EQ(GetBitmapBits(m, 4, mono_back), 4);
    EXPECT_EQ(0, memcmp(mono_back, mono, 4));
    DeleteDC(mem);
    DeleteObject(m);
}

TEST_F(Bitmaps, ABitmapLivesInOneMemoryContextAtATime) {
    HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
    HBITMAP hbm = CreateBitmap(8, 8, 1, 8, nullptr);
    const HGDIOBJ original = SelectObject(a, hbm);
    BITMAP bm;
    GetObject(original, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1);  // a new memory context holds a 1 x 1 monochrome bitmap
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(SelectObject(b, hbm), 0);
    EXPECT_FALSE(DeleteObject(hbm));  // still selected
    HDC screen = window_dc(0, 0, 8, 8);
    EXPECT_EQ(SelectObject(screen, hbm), 0);  // not into a display context
    EXPECT_EQ(SelectObject(a, original), hbm);
    EXPECT_NE(SelectObject(b, hbm), 0);
    EXPECT_TRUE(DeleteDC(b));  // deleting the context lets the bitmap go
    EXPECT_TRUE(DeleteObject(hbm));
    EXPECT_EQ(GetObject(hbm, sizeof bm, &bm), 0);  // a stale handle
    EXPECT_EQ(SelectObject(a, hbm), 0);
    EXPECT_FALSE(DeleteObject(a));  // a context is no drawing object
    EXPECT_FALSE(DeleteDC(screen)); // display contexts are released, not deleted
    EXPECT_TRUE(DeleteDC(a));
}

// The banner's painting: the picture copied through a buffer into a new
// bitmap and drawn centred into a smaller window, so clipped on every side.
TEST_F(Bitmaps, BitBltAtNegativeOffsetsIsClippedToTheWindow) {
    // A picture of static colours (not the screen's green) that differs from
    // each of its neighbours.
    static const uint32_t colours[] = {0x000000, 0x800000, 0x000080, 0xC0C0C0, 0xFF0000, 0x0000FF, 0xFFFF00, 0xFFFFFF};
    auto source = [](int x, int y) { return Rgb{colours[(x + 3 * y) % 8]}; };
    HBITMAP picture = CreateBitmap(60, 40, 1, 8, nullptr);
    {
        HDC mem = CreateCompatibleDC(0);
        SelectObject(mem, picture);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const uint32_t c = source(x, y).value;
                SetPixel(mem, INT16(x), INT16(y), RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
            }
        DeleteDC(mem);
    }
    BITMAP bm;
    ASSERT_EQ(GetObject(picture, sizeof bm, &bm), INT16(sizeof bm));
    const DWORD size = DWORD(bm.bmWidthBytes) * DWORD(bm.bmHeight) * bm.bmPlanes;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
    void* bits = GlobalLock(block);
    EXPECT_EQ(GetBitmapBits(picture, LONG(size), bits), LONG(size));
    HBITMAP copy = CreateBitmapIndirect(&bm);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(SetBitmapBits(copy, size, bits), LONG(size));

    const int ndx = 40, ndy = 20;
    HDC banner = window_dc(200, 200, ndx, ndy);
    HDC mem = CreateCompatibleDC(banner);
    const HGDIOBJ old = SelectObject(mem, copy);
    const INT16 x = INT16((ndx - bm.bmWidth) / 2), y = INT16((ndy - bm.bmHeight) / 2);
    EXPECT_EQ(x, -10);
    EXPECT_EQ(y, -10);
    EXPECT_TRUE(BitBlt(banner, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(copy);
    GlobalUnlock(block);
    GlobalFree(block);
    DeleteObject(picture);

    EXPECT_EQ(at(200, 200), source(10, 10));
    EXPECT_EQ(at(239, 200), source(49, 10));
    EXPECT_EQ(at(200, 219), source(10, 29));
    EXPECT_EQ(at(239, 219), source(49, 29));
    EXPECT_EQ(count(RECT{0, 0, 640, 480}, kGreen), 640 * 480 - ndx * ndy);
}

TEST_F(Bitmaps, BitBltConvertsBetweenMonochromeAndColour) {
    const unsigned char pattern[2] = {0x80, 0x00};  // 2 x 1: white, black
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, pattern);
    HDC mem = CreateCompatibleDC(0);
    SelectObject(mem, mono);
    HDC hdc = window_dc(0, 0, 100, 100);
    SetTextColor(hdc, RGB(255, 0, 0));
    SetBkColor(hdc, RGB(0, 0, 255));
    BitBlt(hdc, 0, 0, 2, 1, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(at(0, 0), kBlue);  // 1 bits: the background colour
    EXPECT_EQ(at(1, 0), kRed);   // 0 bits: the text colour

    // Back into monochrome: the source's background colour turns white, a
    // colour drawn as it is too.
    SetPixel(hdc, 10, 0, RGB(128, 0, 0));
    SetPixel(hdc, 11, 0, RGB(0, 0, 128));
    SetBkColor(hdc, RGB(130, 2, 3));
    BitBlt(mem, 0, 0, 2, 1, hdc, 10, 0, SRCCOPY);
    unsigned char bits[2];
    GetBitmapBits(mono, 2, bits);
    EXPECT_EQ(bits[0], 0x80);

    // Drawing in a monochrome bitmap takes the nearer of black and white.
    SetPixel(mem, 1, 0, RGB(200, 200, 200));
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 255, 255));
    DeleteDC(mem);
    DeleteObject(mono);
}

TEST_F(Bitmaps, BitBltCombinesWithTheRasterOperation) {
    HDC hdc = window_dc(0, 0, 100, 100);
    HBITMAP hbm = CreateBitmap(1, 1, 1, 8, nullptr);
    HDC mem = CreateCompatibleDC(0);
    SelectObject(mem, hbm);
    // The operations combine palette indices: red is 249, light grey 7.
    SetPixel(mem, 0, 0, RGB(255, 0, 0));
    struct Case {
        DWORD rop;
        Rgb expected;
    } cases[] = {{SRCCOPY, Rgb{0xFF0000}},    // 249
                 {SRCAND, Rgb{0x800000}},     // 1, dark red
                 {SRCPAINT, Rgb{0xFFFFFF}},   // 255, white
                 {SRCINVERT, Rgb{0x00FFFF}},  // 254, cyan
                 {NOTSRCCOPY, Rgb{0x008080}}};  // 6, dark cyan
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rop);
        SetPixel(hdc, 0, 0, RGB(192, 192, 192));  // the destination of each case
        EXPECT_TRUE(BitBlt(hdc, 0, 0, 1, 1, mem, 0, 0, c.rop));
        EXPECT_EQ(at(0, 0), c.expected);
    }
    DeleteDC(mem);
    DeleteObject(hbm);
}

TEST_F(Bitmaps, BitBltWithinTheScreenMovesPixelsAsIfCopiedFirst) {
    HDC hdc = window_dc(0, 0, 100, 100);
    static const uint32_t colours[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                       0x800080, 0x008080, 0xC0C0C0, 0xFF0000, 0xFFFFFF};
    for (int x = 0; x < 10; ++x) {
        const uint32_t c = colours[x];
        SetPixel(hdc, INT16(x), 0, RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
    }
    BitBlt(hdc, 2, 0, 10, 1, hdc, 0, 0, SRCCOPY);  // overlapping, to the right
    for (int x = 0; x < 10; ++x) EXPECT_EQ(at(x + 2, 0), Rgb{colours[x]}) << x;
}

}  // namespace
}  // namespace gditest
