// Screenshots: the screen, or a part of it, as a PNG file of 8-bit palette
// indices with the system palette, as the framebuffer holds them; and RGB
// pictures in memory (the live screen's).
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "gdi/gdi_state.h"

namespace win16::gdi {
namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// The palette of a palette picture; none for an RGB one.
struct PngImage {
    int width = 0, height = 0;
    const std::vector<png_color>* palette = nullptr;
    const std::vector<png_bytep>* rows = nullptr;
};

// libpng reports errors by longjmp; nothing with a destructor may live
// between the setjmp and the calls that can jump, hence the plain buffers
// made beforehand.
bool write_rows(std::vector<uint8_t>& out, const PngImage& image) {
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
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 image.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.palette) png_set_PLTE(png, info, image.palette->data(), int(image.palette->size()));
    // A screen is long runs of the same colour: run-length matching finds
    // nearly all zlib's default would, at a fraction of its time (the
    // pictures of a run would otherwise take as long as the run).
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_level(png, 1);
    if (image.palette) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(image.rows->data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A palette picture's rows, from the first row's start `pixels`, `stride`
// bytes apart, as a PNG file.
bool write_palette_png(const std::string& host_path, const uint8_t* pixels, size_t stride, int width, int height,
                       const std::vector<uint32_t>& colours) {
    std::vector<png_color> palette;
    for (const uint32_t rgb : colours) palette.push_back(png_color{png_byte(rgb >> 16), png_byte(rgb >> 8), png_byte(rgb)});
    // The rows are the caller's own, which libpng only reads.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(y) * stride);
    std::vector<uint8_t> png;
    if (!write_rows(png, PngImage{width, height, &palette, &rows})) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(host_path.c_str(), "wb"));
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file.get()) == png.size();
    return std::fclose(file.release()) == 0 && written;
}

Box capture_box(const Framebuffer& fb, const RECT* area) {
    Box box{0, 0, fb.width, fb.height};
    if (area) box = intersection(box, Box{area->left, area->top, area->right, area->bottom});
    return box;
}

}  // namespace

bool write_png(const std::string& host_path, const RECT* area) {
    const Framebuffer& fb = screen();
    Box box = capture_box(fb, area);
    if (box.empty()) return false;
    const std::vector<uint32_t> colours(system_palette().begin(), system_palette().end());
    return write_palette_png(host_path, fb.pixels.data() + size_t(box.top) * size_t(fb.width) + size_t(box.left),
                             size_t(fb.width), box.width(), box.height(), colours);
}

ScreenCapture capture(const RECT* area) {
    const Framebuffer& fb = screen();
    Box box = capture_box(fb, area);
    ScreenCapture out;
    if (box.empty()) return out;
    out.width = box.width();
    out.height = box.height();
    out.indices.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        std::copy_n(fb.pixels.data() + size_t(box.top + y) * size_t(fb.width) + size_t(box.left), size_t(out.width),
                    out.indices.data() + size_t(y) * size_t(out.width));
    out.palette.assign(system_palette().begin(), system_palette().end());
    return out;
}

}  // namespace win16::gdi

namespace win16 {

Result<void> write_capture(const ScreenCapture& capture, const std::string& host_path) {
    if (capture.width <= 0 || capture.height <= 0 ||
        capture.indices.size() != size_t(capture.width) * size_t(capture.height))
        return make_error(host_path + ": no picture to write");
    if (!gdi::write_palette_png(host_path, capture.indices.data(), size_t(capture.width), capture.width, capture.height,
                                capture.palette))
        return make_error(host_path + ": cannot be written");
    return {};
}

std::vector<uint8_t> encode_png(const uint32_t* pixels, size_t stride, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return {};
    std::vector<png_byte> bytes(size_t(width) * size_t(height) * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        png_bytep row = bytes.data() + size_t(y) * size_t(width) * 3;
        rows[size_t(y)] = row;
        const uint32_t* src = pixels + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = png_byte(src[x] >> 16);
            row[3 * x + 1] = png_byte(src[x] >> 8);
            row[3 * x + 2] = png_byte(src[x]);
        }
    }
    std::vector<uint8_t> out;
    if (!gdi::write_rows(out, gdi::PngImage{width, height, nullptr, &rows})) return {};
    return out;
}

}  // namespace win16
