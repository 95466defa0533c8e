// Device contexts: display contexts for the window manager, memory
// contexts, their colours and modes, SaveDC and RestoreDC.
#include "gdi/target.h"

namespace win16::gdi {
namespace {

Region visible_region(std::span<const RECT> rects) {
    const Box screen = state().screen_surface().bounds();
    if (rects.size() == 1) return Region(intersection(Box{rects[0].left, rects[0].top, rects[0].right, rects[0].bottom}, screen));
    std::vector<Box> boxes;
    boxes.reserve(rects.size());
    for (const RECT& r : rects) boxes.push_back({r.left, r.top, r.right, r.bottom});
    Region region(boxes);
    region.intersect(screen);
    return region;
}

void select_state(HDC hdc, const DcState& s) {
    add_selection(s.brush);
    add_selection(s.pen);
    add_selection(s.font);
    if (Bitmap* bitmap = object<Bitmap>(s.bitmap); bitmap && !entry(s.bitmap)->stock) bitmap->selected_into = hdc;
    add_selection(s.bitmap);
}

void release_state(const DcState& s) {
    release_selection(s.brush);
    release_selection(s.pen);
    release_selection(s.font);
    if (Bitmap* bitmap = object<Bitmap>(s.bitmap)) bitmap->selected_into = 0;
    release_selection(s.bitmap);
}

constexpr size_t kSpareContexts = 8;

// A context as new, with the default objects: from the spares when there
// are some, emptied in place.
std::unique_ptr<DeviceContext> new_context(GdiState& s) {
    if (s.spare_contexts.empty()) {
        auto dc = std::make_unique<DeviceContext>();
        dc->state = default_dc_state();
        return dc;
    }
    std::unique_ptr<DeviceContext> dc = std::move(s.spare_contexts.back());
    s.spare_contexts.pop_back();
    dc->memory = false;
    dc->origin_x = dc->origin_y = 0;
    dc->visible.clear();
    dc->state.clip.reset();  // first, so that taking the defaults copies no region
    dc->state = default_dc_state();
    dc->saved.clear();
    dc->effective.reset();
    return dc;
}

// A new context holds stock objects only, which need no counting.
HDC add_context(GdiState& s, std::unique_ptr<DeviceContext> dc) { return s.add(std::move(dc)); }

void remove_context(HDC hdc) {
    GdiState& s = state();
    ObjectEntry* e = s.objects.get(hdc);
    auto* boxed = e ? std::get_if<std::unique_ptr<DeviceContext>>(&e->object) : nullptr;
    if (!boxed) return;
    release_state((*boxed)->state);
    std::unique_ptr<DeviceContext> dc = std::move(*boxed);
    s.objects.remove(hdc);
    if (s.spare_contexts.size() < kSpareContexts) s.spare_contexts.push_back(std::move(dc));
}

// A saved state's object, if it can still be selected; else the one the
// context holds now.
template <class T>
HGDIOBJ still_valid(HGDIOBJ saved, HGDIOBJ current) {
    return object<T>(saved) ? saved : current;
}

}  // namespace

HDC open_display_dc(POINT origin, std::span<const RECT> visible) {
    GdiState& s = state();
    auto dc = new_context(s);
    dc->origin_x = origin.x;
    dc->origin_y = origin.y;
    dc->visible = visible_region(visible);
    return add_context(s, std::move(dc));
}

bool set_display_dc_area(HDC hdc, POINT origin, std::span<const RECT> visible) {
    Region region = visible_region(visible);
    DeviceContext* dc = device_context(hdc);
    if (!dc || dc->memory) return false;
    dc->origin_x = origin.x;
    dc->origin_y = origin.y;
    dc->visible = std::move(region);
    forget_clip(*dc);
    return true;
}

void close_display_dc(HDC hdc) {
    if (DeviceContext* dc = device_context(hdc); dc && !dc->memory) remove_context(hdc);
}

}  // namespace win16::gdi

using namespace win16::gdi;

extern "C" {

HDC CreateCompatibleDC(HDC hdc) {
    if (hdc && !device_context(hdc)) return 0;
    GdiState& s = state();
    auto dc = new_context(s);
    dc->memory = true;
    dc->state.bitmap = s.default_bitmap;
    return add_context(s, std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = device_context(hdc);
    if (!dc || !dc->memory) return FALSE;
    remove_context(hdc);
    return TRUE;
}

INT16 SaveDC(HDC hdc) {
    DeviceContext* dc = device_context(hdc);
    if (!dc || dc->saved.size() >= 0x7FFF) return 0;
    dc->saved.push_back(dc->state);
    return INT16(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, INT16 nSavedDC) {
    DeviceContext* dc = device_context(hdc);
    if (!dc) return FALSE;
    const int depth = int(dc->saved.size());
    const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > depth) return FALSE;
    DcState saved = dc->saved[size_t(level - 1)];
    dc->saved.resize(size_t(level - 1));

    const DcState current = dc->state;
    saved.brush = still_valid<Brush>(saved.brush, current.brush);
    saved.pen = still_valid<Pen>(saved.pen, current.pen);
    saved.font = still_valid<Font>(saved.font, current.font);
    if (dc->memory) {
        // A bitmap that went into another context meanwhile stays there.
        const Bitmap* bitmap = object<Bitmap>(saved.bitmap);
        const bool free = bitmap && (entry(saved.bitmap)->stock || bitmap->selected_into == 0 ||
                                     bitmap->selected_into == hdc);
        if (!free) saved.bitmap = current.bitmap;
    }
    release_state(current);
    dc->state = saved;
    forget_clip(*dc);
    select_state(hdc, saved);
    return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF crColor) {
    DeviceContext* dc = device_context(hdc);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->state.text_colour, crColor);
}

COLORREF GetTextColor(HDC hdc) {
    DeviceContext* dc = device_context(hdc);
    return dc ? dc->state.text_colour : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF crColor) {
    DeviceContext* dc = device_context(hdc);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->state.background_colour, crColor);
}

COLORREF GetBkColor(HDC hdc) {
    DeviceContext* dc = device_context(hdc);
    return dc ? dc->state.background_colour : CLR_INVALID;
}

INT16 SetBkMode(HDC hdc, INT16 fnBkMode) {
    DeviceContext* dc = device_context(hdc);
    if (!dc || (fnBkMode != TRANSPARENT && fnBkMode != OPAQUE)) return 0;
    return INT16(std::exchange(dc->state.background_mode, int(fnBkMode)));
}

INT16 GetBkMode(HDC hdc) {
    DeviceContext* dc = device_context(hdc);
    return dc ? INT16(dc->state.background_mode) : INT16(0);
}

INT16 GetDeviceCaps(HDC hdc, INT16 nIndex) {
    if (!device_context(hdc)) return 0;
    const Framebuffer& s = screen();
    switch (nIndex) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return INT16(s.width * 254 / 960);   // millimetres at 96 pixels an inch
    case VERTSIZE: return INT16(s.height * 254 / 960);
    case HORZRES: return INT16(s.width);
    case VERTRES: return INT16(s.height);
    case BITSPIXEL: return 8;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case NUMCOLORS: return kStaticColours;  // the colours drawing is matched to
    case PDEVICESIZE: return 0;
    case CURVECAPS: return 0;
    case LINECAPS: return 0;
    case POLYGONALCAPS: return 0;
    case TEXTCAPS: return 0;
    case CLIPCAPS: return CP_RECTANGLE;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_BIGFONT;
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return 96;
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 0;
    case COLORRES: return 18;  // six bits a gun, as VGA's
    default: return 0;
    }
}

}  // extern "C"
