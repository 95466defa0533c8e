#include "gdi/gdi_state.h"

#include <cstdio>
#include <cstring>

#include "win16/kernel.h"

namespace win16::gdi {
namespace {

struct SystemColour {
    const char* key;  // in WIN.INI's [colors]
    COLORREF standard;
};

// Windows 3.1's default scheme, by COLOR_ index.
constexpr SystemColour kSystemColours[kSystemColourCount] = {
    {"Scrollbar", 0xC0C0C0},         {"Background", 0xC0C0C0},      {"ActiveTitle", 0x800000},
    {"InactiveTitle", 0xFFFFFF},     {"Menu", 0xFFFFFF},            {"Window", 0xFFFFFF},
    {"WindowFrame", 0x000000},       {"MenuText", 0x000000},        {"WindowText", 0x000000},
    {"TitleText", 0xFFFFFF},         {"ActiveBorder", 0xC0C0C0},    {"InactiveBorder", 0xC0C0C0},
    {"AppWorkspace", 0xFFFFFF},      {"Hilight", 0x800000},         {"HilightText", 0xFFFFFF},
    {"ButtonFace", 0xC0C0C0},        {"ButtonShadow", 0x808080},    {"GrayText", 0x808080},
    {"ButtonText", 0x000000},        {"InactiveTitleText", 0x000000}, {"ButtonHilight", 0xFFFFFF},
};

// "R G B" as WIN.INI writes colours; nullopt for anything else.
std::optional<COLORREF> parse_colour(const char* text) {
    int r, g, b;
    char extra;
    if (std::sscanf(text, "%d %d %d %c", &r, &g, &b, &extra) != 3) return std::nullopt;
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return std::nullopt;
    return RGB(r, g, b);
}

LOGFONT logfont(int height, int weight, BYTE pitch_and_family, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = INT16(height);
    lf.lfWeight = INT16(weight);
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = pitch_and_family;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

}  // namespace

GdiState::GdiState(const MachineSpec& spec) {
    screen.width = spec.screen_width;
    screen.height = spec.screen_height;
    screen.pixels.assign(size_t(screen.width) * size_t(screen.height), kBlack);

    objects.add(ObjectEntry{Reserved{}, true, 0});
    objects.add(ObjectEntry{Reserved{}, true, 0});

    for (int i = 0; i < kSystemColourCount; ++i) {
        char value[64];
        GetProfileString("colors", kSystemColours[i].key, "", value, sizeof value);
        system_colours[size_t(i)] = parse_colour(value).value_or(kSystemColours[i].standard);
    }

    stock[WHITE_BRUSH] = add(Brush{RGB(255, 255, 255), false}, true);
    stock[LTGRAY_BRUSH] = add(Brush{RGB(192, 192, 192), false}, true);
    stock[GRAY_BRUSH] = add(Brush{RGB(128, 128, 128), false}, true);
    stock[DKGRAY_BRUSH] = add(Brush{RGB(64, 64, 64), false}, true);
    stock[BLACK_BRUSH] = add(Brush{RGB(0, 0, 0), false}, true);
    stock[NULL_BRUSH] = add(Brush{0, true}, true);
    stock[WHITE_PEN] = add(Pen{PS_SOLID, 1, RGB(255, 255, 255)}, true);
    stock[BLACK_PEN] = add(Pen{PS_SOLID, 1, RGB(0, 0, 0)}, true);
    stock[NULL_PEN] = add(Pen{PS_NULL, 1, 0}, true);

    // The system font keeps the cell of Windows 3.1's VGA system font: 16
    // pixels, 13 of them above the baseline, bold and proportional.
    FontRequest system;
    system.pixels_per_em = 13;
    system.bold = true;
    system.ascent = 13;
    stock[SYSTEM_FONT] = add_font(logfont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"), true, &system);
    stock[DEVICE_DEFAULT_FONT] = add_font(logfont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"), true, &system);
    stock[ANSI_VAR_FONT] = add_font(logfont(-pixels_for_points(8), FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"), true);
    stock[ANSI_FIXED_FONT] = add_font(logfont(-pixels_for_points(10), FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"), true);
    stock[OEM_FIXED_FONT] = add_font(logfont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal"), true);
    stock[SYSTEM_FIXED_FONT] = add_font(logfont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys"), true);

    Bitmap one;
    one.width = one.height = 1;
    one.monochrome = true;
    one.pixels.assign(1, kBlack);
    default_bitmap = add(std::move(one), true);
    last_boot_object = default_bitmap;
}

HGDIOBJ GdiState::add(Object object, bool is_stock) {
    return objects.add(ObjectEntry{std::move(object), is_stock, 0});
}

HFONT GdiState::add_font(const LOGFONT& lf, bool is_stock, const FontRequest* drawn) {
    Font font;
    font.logfont = lf;
    font.rendered = fonts.get(drawn ? *drawn : request_for(lf));
    font.metrics = font.rendered->metrics();
    font.metrics.tmUnderlined = lf.lfUnderline ? 1 : 0;
    font.metrics.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    return add(std::make_unique<Font>(std::move(font)), is_stock);
}

GdiState& start_gdi(Session::Impl& session) {
    session.gdi = std::make_unique<GdiState>(session.machine.spec());
    return static_cast<GdiState&>(*session.gdi);
}

ObjectEntry* find_entry(GdiState& s, HGDIOBJ handle) { return s.objects.get(handle); }

DeviceContext* device_context(HDC hdc) { return object<DeviceContext>(hdc); }

DcState default_dc_state() {
    GdiState& s = state();
    DcState d;
    d.brush = s.stock[WHITE_BRUSH];
    d.pen = s.stock[BLACK_PEN];
    d.font = s.stock[SYSTEM_FONT];
    return d;
}

void release_selection(HGDIOBJ handle) {
    GdiState& s = state();
    if (handle <= s.last_boot_object) return;
    if (ObjectEntry* e = s.objects.get(handle); e && e->selections > 0) --e->selections;
}

void add_selection(HGDIOBJ handle) {
    GdiState& s = state();
    if (handle <= s.last_boot_object) return;
    if (ObjectEntry* e = s.objects.get(handle)) ++e->selections;
}

Framebuffer& screen() { return state().screen; }

}  // namespace win16::gdi
