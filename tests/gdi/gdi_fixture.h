// A session with GDI, display contexts standing in for windows, and pixel
// probes of the screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gdi/display.h"
#include "support/temp_machine.h"
#include "win16/gdi.h"

namespace gditest {

// 0x00RRGGBB, printed in hex when a probe fails.
struct Rgb {
    uint32_t value;
    constexpr explicit Rgb(uint32_t v = 0) : value(v) {}
    bool operator==(const Rgb& other) const { return value == other.value; }
};
inline void PrintTo(const Rgb& c, std::ostream* os) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", c.value);
    *os << text;
}

constexpr Rgb kBlack{0x000000};
constexpr Rgb kWhite{0xFFFFFF};
constexpr Rgb kBlue{0x0000FF};
constexpr Rgb kRed{0xFF0000};
constexpr Rgb kGreen{0x00FF00};
constexpr Rgb kGrey{0xC0C0C0};

class GdiTest : public lvtest::KernelTest {
protected:
    ~GdiTest() override {
        for (HDC hdc : open_) win16::gdi::close_display_dc(hdc);
    }

    // A display context whose logical (0, 0) is the screen point (x, y) and
    // which may draw on `visible` only (screen coordinates); by default the
    // w x h rectangle at its origin, as a window's client area.
    HDC window_dc(int x, int y, int w, int h, std::vector<RECT> visible = {}) {
        if (visible.empty()) visible.push_back(RECT{INT16(x), INT16(y), INT16(x + w), INT16(y + h)});
        HDC hdc = win16::gdi::open_display_dc(POINT{INT16(x), INT16(y)}, visible);
        open_.push_back(hdc);
        return hdc;
    }
    void close(HDC hdc) {
        win16::gdi::close_display_dc(hdc);
        std::erase(open_, hdc);
    }

    // The colour of the screen's pixel at a screen point.
    Rgb at(int x, int y) { return Rgb{win16::gdi::screen().rgb(x, y)}; }
    // The screen in one of its colours.
    void clear_screen(Rgb colour) {
        auto& s = win16::gdi::screen();
        std::fill(s.pixels.begin(), s.pixels.end(), win16::gdi::nearest_to_rgb(colour.value));
    }
    // How many pixels of a screen rectangle have the colour.
    int count(const RECT& r, Rgb colour) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += at(x, y) == colour;
        return n;
    }
    // The leftmost and rightmost columns of a screen rectangle holding the
    // colour; {-1, -1} when none does.
    std::pair<int, int> columns_with(const RECT& r, Rgb colour) {
        int first = -1, last = -1;
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                if (at(x, y) == colour) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

private:
    std::vector<HDC> open_;
};

}  // namespace gditest
