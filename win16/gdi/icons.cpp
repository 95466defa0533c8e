// The standard icons of message boxes and windows, drawn here as pixel art
// in the manner of Windows 3.1's (a stop sign, and round signs with a
// question mark, an exclamation mark and an "i"), and DrawIcon.
#include <cmath>
#include <cstdlib>

#include "gdi/target.h"

using namespace win16::gdi;

namespace {

using IconPixel = uint32_t;  // 0x00RRGGBB
constexpr IconPixel kIconBlack = 0x000000;
constexpr IconPixel kIconWhite = 0xFFFFFF;
constexpr int kSize = Icon::kSize;

constexpr int IDI_APPLICATION_ID = 32512;
constexpr int IDI_HAND_ID = 32513;
constexpr int IDI_QUESTION_ID = 32514;
constexpr int IDI_EXCLAMATION_ID = 32515;
constexpr int IDI_ASTERISK_ID = 32516;

class Art {
public:
    Art() : pixels_(kSize * kSize, Icon::kTransparent) {}
    void set(int x, int y, IconPixel p) {
        if (x >= 0 && x < kSize && y >= 0 && y < kSize) pixels_[size_t(y * kSize + x)] = p;
    }
    // A picture given as rows of characters, '#' set and anything else not,
    // each character `scale` pixels square.
    template <size_t N>
    void stamp(const char* const (&rows)[N], int left, int top, int scale, IconPixel p) {
        for (size_t r = 0; r < N; ++r)
            for (int c = 0; rows[r][c]; ++c)
                if (rows[r][c] == '#')
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) set(left + c * scale + dx, top + int(r) * scale + dy, p);
    }
    std::vector<IconPixel> take() { return std::move(pixels_); }

private:
    std::vector<IconPixel> pixels_;
};

// Distances from the icon's centre, in pixel centres.
double dx_of(int x) { return std::abs(x + 0.5 - kSize / 2.0); }

bool in_octagon(int x, int y, double inset) {
    const double dx = dx_of(x), dy = dx_of(y);
    const double half = 15.0 - inset;
    return dx <= half && dy <= half && dx + dy <= 21.0 - inset * 1.4;
}

bool in_circle(int x, int y, double inset) {
    const double dx = dx_of(x), dy = dx_of(y);
    return std::sqrt(dx * dx + dy * dy) <= 15.0 - inset;
}

template <class Shape>
void round_sign(Art& art, Shape inside, IconPixel rim, IconPixel face) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (!inside(x, y, 0.0)) continue;
            art.set(x, y, inside(x, y, 1.2) ? face : rim);
        }
}

std::vector<IconPixel> stop_sign() {
    Art art;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (!in_octagon(x, y, 0)) continue;
            IconPixel p = kIconBlack;
            if (in_octagon(x, y, 1)) p = kIconWhite;
            if (in_octagon(x, y, 2.2)) p = 0xFF0000;
            art.set(x, y, p);
        }
    static const char* const s[] = {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."};
    static const char* const t[] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
    static const char* const o[] = {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
    static const char* const p[] = {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."};
    art.stamp(s, 4, 12, 1, kIconWhite);
    art.stamp(t, 10, 12, 1, kIconWhite);
    art.stamp(o, 16, 12, 1, kIconWhite);
    art.stamp(p, 22, 12, 1, kIconWhite);
    return art.take();
}

std::vector<IconPixel> question() {
    Art art;
    round_sign(art, in_circle, kIconBlack, 0x008000);
    static const char* const mark[] = {".###.", "#...#", "....#", "...#.", "..#..", "..#..", ".....", "..#..", "..#.."};
    art.stamp(mark, 11, 7, 2, kIconWhite);
    return art.take();
}

std::vector<IconPixel> exclamation() {
    Art art;
    round_sign(art, in_circle, kIconBlack, 0xFFFF00);
    static const char* const mark[] = {".###.", ".###.", ".###.", ".###.", "..#..", "..#..", ".....", ".###.", ".###."};
    art.stamp(mark, 11, 7, 2, kIconBlack);
    return art.take();
}

std::vector<IconPixel> information() {
    Art art;
    round_sign(art, in_circle, kIconBlack, 0x0000FF);
    static const char* const mark[] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."};
    art.stamp(mark, 11, 7, 2, kIconWhite);
    return art.take();
}

std::vector<IconPixel> application() {
    Art art;
    for (int y = 3; y < 29; ++y)
        for (int x = 1; x < 31; ++x) {
            const bool edge = x == 1 || x == 30 || y == 3 || y == 28 || y == 9;
            IconPixel p = edge ? kIconBlack : kIconWhite;
            if (!edge && y < 9) p = (x < 7) ? 0xC0C0C0 : 0x000080;
            if (!edge && y < 9 && x == 7) p = kIconBlack;
            art.set(x, y, p);
        }
    for (int x = 2; x < 6; ++x) art.set(x, 6, kIconBlack);  // the system menu's bar
    return art.take();
}

}  // namespace

namespace win16::gdi {

HICON standard_icon(int idi) {
    GdiState& s = state();
    if (auto it = s.icons.find(idi); it != s.icons.end()) return it->second;
    Icon icon;
    switch (idi) {
    case IDI_APPLICATION_ID: icon.pixels = application(); break;
    case IDI_HAND_ID: icon.pixels = stop_sign(); break;
    case IDI_QUESTION_ID: icon.pixels = question(); break;
    case IDI_EXCLAMATION_ID: icon.pixels = exclamation(); break;
    case IDI_ASTERISK_ID: icon.pixels = information(); break;
    default: return 0;
    }
    const HICON handle = s.add(std::move(icon), true);
    s.icons[idi] = handle;
    return handle;
}

}  // namespace win16::gdi

extern "C" {

BOOL DrawIcon(HDC hdc, INT16 x, INT16 y, HICON hicon) {
    auto t = target_of(hdc);
    const Icon* icon = object<Icon>(hicon);
    if (!t || !icon) return FALSE;
    const Box box = t->device_box(x, y, x + kSize, y + kSize);
    for (const Box& c : t->clip().boxes()) {
        const Box r = intersection(c, box);
        for (int dy = r.top; dy < r.bottom; ++dy)
            for (int dx = r.left; dx < r.right; ++dx) {
                const IconPixel p = icon->pixels[size_t((dy - box.top) * kSize + (dx - box.left))];
                if (p & Icon::kTransparent) continue;
                Pixel& under = t->surface.row(dy)[dx];
                const Pixel colour = t->surface.fit(nearest_to_rgb(p & 0xFFFFFF));
                under = (p & Icon::kInvert) ? t->surface.fit(Pixel(under ^ colour)) : colour;
            }
    }
    return TRUE;
}

}  // extern "C"
