// Screenshots as PNG files.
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

}  // namespace
}  // namespace gditest
