// Inside a program's task, what the setup program has before its dialogs:
// the instance, C:\TEMP\DAZEVUV.DLL as the language library (g_hLibrary,
// below 32 when it did not load), and the main window of the shell's class
// with `record` in its window word and in g_ped. Free of gtest, so that the
// benchmarks open the same window as the tests.
#pragma once

#include <windows.h>

#include <cstring>

#include "kvsetup.h"

namespace lvtest {

inline HWND make_setup_window(KVINSTALL& record, const char* title) {
    g_hInstance = GetCurrentTask();
    g_hLibrary = LoadLibrary("C:\\TEMP\\DAZEVUV.DLL");
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.cbWndExtra = 4;
    wc.hInstance = g_hInstance;
    wc.lpszClassName = "ZQ:Shell:Class";
    RegisterClass(&wc);
    std::memset(&record, 0, sizeof record);
    record.hInst = g_hInstance;
    record.hWnd = CreateWindow("ZQ:Shell:Class", title, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, g_hInstance, 0);
    SetWindowLong(record.hWnd, 0, reinterpret_cast<LONG_PTR>(&record));
    g_ped = &record;
    return record.hWnd;
}

// The directories as the setup program's start-up leaves them: Windows and
// its system directory, the product's, the font manager's two, and the
// one to unpack into (C:\TEMP).
inline void set_setup_directories() {
    GetWindowsDirectory(g_cWindowDir, sizeof g_cWindowDir);
    GetSystemDirectory(g_cSystemDir, sizeof g_cSystemDir);
    lstrcpy(g_cHome, "C:\\LUMIVEX");
    lstrcpy(g_cPFB_Dir, "C:\\QFMFONT");
    lstrcpy(g_cPFM_Dir, "C:\\QFMFONT\\PFM");
    lstrcpy(g_cUnpackPath, "C:\\TEMP\\");
}

}  // namespace lvtest
