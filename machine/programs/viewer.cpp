// RUZIZEDU, the Lumivex viewer as far as the setup program sees it: a main
// window of class "LumivexClass", for the check that the viewer is not
// running. It stays until it is closed or Windows ends.
#include <cstring>

#include <windows.h>

#include "machine/programs.h"
#include "win16/platform.h"

namespace machine {
namespace {

LRESULT viewer_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

int16_t viewer_main(uint16_t instance, uint16_t, char*, int16_t show) {
    WNDCLASS wc;
    std::memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = viewer_proc;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "LumivexClass";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("LumivexClass", "Lumivex", WS_OVERLAPPEDWINDOW, 40, 30, 400, 300, 0, 0, instance, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, show);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

}  // namespace

void register_viewer_program() { win16::register_program("RUZIZEDU", viewer_main); }

}  // namespace machine
