// System colours and their brushes.
#include "gdi/gdi_state.h"

using namespace win16::gdi;

namespace win16::gdi {

HBRUSH system_colour_brush(int index) {
    if (index < 0 || index >= kSystemColourCount) return 0;
    GdiState& s = state();
    HBRUSH& brush = s.system_brushes[size_t(index)];
    if (!brush) brush = s.add(Brush{s.system_colours[size_t(index)], false}, true);
    return brush;
}

}  // namespace win16::gdi

extern "C" {

COLORREF GetSysColor(INT16 nIndex) {
    if (nIndex < 0 || nIndex >= kSystemColourCount) return 0;
    return state().system_colours[size_t(nIndex)];
}

}  // extern "C"
