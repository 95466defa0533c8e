// The resources USER loads: bitmaps, icons and cursors.
#include "gdi/display.h"
#include "kernel/modules.h"
#include "user/window_manager.h"

using namespace win16;

extern "C" {

HBITMAP LoadBitmap(HINSTANCE hinst, LPCSTR lpszBitmap) {
    HRSRC res = FindResource(hinst, lpszBitmap, RT_BITMAP);
    if (!res) return 0;
    HGLOBAL mem = LoadResource(hinst, res);
    const auto* data = static_cast<const uint8_t*>(LockResource(mem));
    HBITMAP bitmap = data ? gdi::bitmap_from_dib(data, SizeofResource(hinst, res)) : 0;
    GlobalUnlock(mem);
    FreeResource(mem);
    return bitmap;
}

HICON LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon) {
    uintptr_t id = reinterpret_cast<uintptr_t>(lpszIcon);
    if (!hinst) return id < 0x10000 ? gdi::standard_icon(int(id)) : 0;
    // A program's own icon is drawn as the application icon.
    if (!FindResource(hinst, lpszIcon, RT_GROUP_ICON)) return 0;
    return gdi::standard_icon(32512);
}

HCURSOR LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor) {
    (void)hinst;
    (void)lpszCursor;
    return 1;  // the arrow: the platform shows no pointer
}

}  // extern "C"
