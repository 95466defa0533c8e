// The objects behind GDI's handles: drawing objects, bitmaps, icons and
// device contexts, all in one handle table so that a handle of one kind
// passed where another is expected is recognised, not misread.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/raster.h"
#include "gdi/region.h"
#include "win16/gdi.h"

namespace win16::gdi {

struct Brush {
    COLORREF colour = 0;
    bool hollow = false;
};

struct Pen {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct Font {
    LOGFONT logfont{};
    std::shared_ptr<const RenderedFont> rendered;
    TEXTMETRIC metrics{};  // the rendered font's, with underline and strike-out
};

// A device bitmap, in the framebuffer's format: a palette index a pixel, and
// a monochrome one holding black and white only.
struct Bitmap {
    int width = 0;
    int height = 0;
    bool monochrome = false;
    std::vector<Pixel> pixels;
    HDC selected_into = 0;  // the memory context holding it, if any

    int bits_per_pixel() const { return monochrome ? 1 : 8; }
    int width_bytes() const { return ((width * bits_per_pixel() + 15) / 16) * 2; }
    size_t byte_size() const { return size_t(width_bytes()) * size_t(height); }
    Surface surface() { return Surface{pixels.data(), width, height, monochrome}; }
};

// 32 x 32 pixels, 0x00RRGGBB; those with the transparent flag show what
// lies beneath.
struct Icon {
    static constexpr int kSize = 32;
    static constexpr uint32_t kTransparent = 0x01000000;
    // The screen under the pixel takes the colour's palette index exclusive-
    // ored in (an icon's AND mask set where its XOR mask is not black).
    static constexpr uint32_t kInvert = 0x02000000;
    std::vector<uint32_t> pixels;  // kSize x kSize
};

// What a device context keeps, and what SaveDC saves.
struct DcState {
    HBRUSH brush = 0;
    HPEN pen = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;  // memory contexts only
    COLORREF text_colour = 0x000000;
    COLORREF background_colour = 0xFFFFFF;
    int background_mode = OPAQUE;
    int x = 0, y = 0;              // current position, logical
    // Relative to the context's origin, so that it moves with a window;
    // none: no clipping region.
    std::optional<Region> clip;
};

struct DeviceContext {
    bool memory = false;
    int origin_x = 0, origin_y = 0;  // device point of logical (0, 0)
    Region visible;                  // display contexts: the part that may be drawn
    DcState state;
    std::vector<DcState> saved;
    // What may be drawn on, worked out from the above when first needed,
    // since most contexts draw many times between changes.
    std::optional<Region> effective;
};

// Slots that never name an object, so that the handles below 24 stay free
// for the system colour indexes that FillRect accepts in place of a brush.
struct Reserved {};

// Fonts and device contexts are large; kept on the heap, they leave the
// handle table's slots small, and the table cycles through thousands.
template <class T>
inline constexpr bool kBoxed = std::is_same_v<T, Font> || std::is_same_v<T, DeviceContext>;

using Object = std::variant<Reserved, Brush, Pen, std::unique_ptr<Font>, Bitmap, Icon, std::unique_ptr<DeviceContext>>;

template <class T>
T* get_object(Object& o) {
    if constexpr (kBoxed<T>) {
        auto* boxed = std::get_if<std::unique_ptr<T>>(&o);
        return boxed ? boxed->get() : nullptr;
    } else {
        return std::get_if<T>(&o);
    }
}
template <class T>
bool holds(const Object& o) {
    if constexpr (kBoxed<T>)
        return std::holds_alternative<std::unique_ptr<T>>(o);
    else
        return std::holds_alternative<T>(o);
}

struct ObjectEntry {
    Object object;
    bool stock = false;   // never deleted
    int selections = 0;   // device contexts it is selected into
};

}  // namespace win16::gdi
