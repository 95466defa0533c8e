// Screenshots: the screen, or a part of it, as a PNG file of 8-bit palette
// indices with the system palette, as the framebuffer holds them.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "gdi/gdi_state.h"

namespace win16::gdi {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; nothing with a destructor may live
// between the setjmp and the calls that can jump, hence the plain buffers
// made beforehand.
bool write_rows(std::FILE* file, int width, int height, const std::vector<png_color>& palette,
                const std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const std::string& host_path, const RECT* area) {
    const Framebuffer& fb = screen();
    Box box{0, 0, fb.width, fb.height};
    if (area) box = intersection(box, Box{area->left, area->top, area->right, area->bottom});
    if (box.empty()) return false;

    const int width = box.width(), height = box.height();
    std::vector<png_color> palette;
    for (const uint32_t rgb : system_palette())
        palette.push_back(png_color{png_byte(rgb >> 16), png_byte(rgb >> 8), png_byte(rgb)});
    // The rows are the framebuffer's own, which libpng only reads.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(fb.pixels.data() + size_t(box.top + y) * size_t(fb.width) + size_t(box.left));
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(host_path.c_str(), "wb"));
    if (!file) return false;
    const bool written = write_rows(file.get(), width, height, palette, rows);
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace win16::gdi
