// What GDI keeps per session: the screen, the handle table of its objects,
// the stock objects, the system colours and the fonts.
#pragma once

#include <array>
#include <map>
#include <string>
#include <tuple>

#include "gdi/display.h"
#include "gdi/fonts.h"
#include "gdi/objects.h"
#include "kernel/handle_table.h"
#include "kernel/session_impl.h"

namespace win16::gdi {

constexpr int kSystemColourCount = COLOR_BTNHIGHLIGHT + 1;

struct GdiState : kernel::Subsystem {
    explicit GdiState(const MachineSpec& spec);

    Framebuffer screen;
    kernel::HandleTable<ObjectEntry> objects;
    FontEngine fonts;
    std::array<COLORREF, kSystemColourCount> system_colours{};
    std::array<HGDIOBJ, SYSTEM_FIXED_FONT + 1> stock{};  // by stock object id; 0 where none
    HBITMAP default_bitmap = 0;                           // 1 x 1 monochrome, for memory contexts
    // Every handle up to this one is a stock object made at boot, which no
    // context's selection needs counting for.
    HGDIOBJ last_boot_object = 0;
    std::array<HBRUSH, kSystemColourCount> system_brushes{};
    std::map<std::tuple<std::string, int, bool>, HFONT> dialog_fonts;
    std::map<int, HICON> icons;
    // Contexts released lately, kept for the next to be made: windows get and
    // release a context for every bit of painting.
    std::vector<std::unique_ptr<DeviceContext>> spare_contexts;

    HGDIOBJ add(Object object, bool stock = false);
    // The font drawn as request_for(logfont) says, or as `drawn` says.
    HFONT add_font(const LOGFONT& logfont, bool stock = false, const FontRequest* drawn = nullptr);
    Surface screen_surface() {
        return Surface{screen.pixels.data(), screen.width, screen.height, false};
    }
};

GdiState& start_gdi(Session::Impl& session);
// The calling thread's session's GDI, made on first use. Inline: drawing
// calls come through here several times each.
inline GdiState& state() {
    Session::Impl& session = kernel::session();
    if (!session.gdi) [[unlikely]]
        return start_gdi(session);
    return static_cast<GdiState&>(*session.gdi);
}

// A handle's entry, or null. Out of line, as device_context: every drawing
// call looks up its handles, and one copy of the look-up stays in the cache
// where a copy in each caller would not.
ObjectEntry* find_entry(GdiState& s, HGDIOBJ handle);
DeviceContext* device_context(HDC hdc);

template <class T>
T* object(GdiState& s, HGDIOBJ handle) {
    ObjectEntry* entry = find_entry(s, handle);
    return entry ? get_object<T>(entry->object) : nullptr;
}
template <class T>
T* object(HGDIOBJ handle) {
    return object<T>(state(), handle);
}
inline ObjectEntry* entry(HGDIOBJ handle) { return find_entry(state(), handle); }

// The defaults of a new context (white brush, black pen, system font).
DcState default_dc_state();
// Records that a context stops or starts holding an object.
void release_selection(HGDIOBJ handle);
void add_selection(HGDIOBJ handle);

}  // namespace win16::gdi
