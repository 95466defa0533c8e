// Screenshots as PNG files.
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gdi_fixture.h"

namespace gditest {
namespace {

using Screenshots = GdiTest;
namespace fs = std::filesystem;

// Width and height from a PNG file's IHDR chunk; {0, 0} for anything else.
std::pair<uint32_t, uint32_t> png_size(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24 || !std::equal(signature, signature + 8, bytes.begin())) return {0, 0};
    auto be32 = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    return {be32(16), be32(20)};
}

TEST_F(Screenshots, TheScreenOrAPartOfItAsPng) {
    const fs::path dir = machine_.make_dir("shots");
    ASSERT_TRUE(win16::gdi::write_png((dir / "screen.png").string(), nullptr));
    EXPECT_EQ(png_size(dir / "screen.png"), std::make_pair(640u, 480u));
    // A window reaching past the screen's edge: the part on the screen.
    const RECT window{600, 400, 700, 500};
    ASSERT_TRUE(win16::gdi::write_png((dir / "window.png").string(), &window));
    EXPECT_EQ(png_size(dir / "window.png"), std::make_pair(40u, 80u));
    const RECT off_screen{700, 0, 800, 10};
    EXPECT_FALSE(win16::gdi::write_png((dir / "none.png").string(), &off_screen));
    EXPECT_FALSE(win16::gdi::write_png((dir / "missing" / "x.png").string(), nullptr));
}

// The screen's own bytes with the system palette: the file reads back as the
// colours on the screen, pixel by pixel.
TEST_F(Screenshots, APaletteFileOfTheScreensColours) {
    const COLORREF colours[] = {RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
                                RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
                                RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
                                RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
                                RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
    HDC hdc = window_dc(0, 0, 640, 480);
    for (int i = 0; i < 20; ++i) {
        HBRUSH brush = CreateSolidBrush(colours[i]);
        RECT stripe{INT16(10 + 3 * i), 5, INT16(13 + 3 * i), 25};
        FillRect(hdc, &stripe, brush);
        DeleteObject(brush);
    }
    const fs::path dir = machine_.make_dir("shots");
    const RECT area{5, 0, 75, 30};
    ASSERT_TRUE(win16::gdi::write_png((dir / "stripes.png").string(), &area));

    std::ifstream in(dir / "stripes.png", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], 8);  // bits a sample
    EXPECT_EQ(bytes[25], 3);  // colour type: palette

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 70u);
    ASSERT_EQ(image.height, 30u);
    int differ = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 70; ++x) {
            const png_byte* p = rgb.data() + (size_t(y) * 70 + size_t(x)) * 3;
            differ += Rgb{uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]} != at(x + 5, y);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(at(10 + 3 * 9, 10), Rgb{0xA6CAF0});  // the stripes are there to be read
}

}  // namespace
}  // namespace gditest
