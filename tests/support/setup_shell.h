// What tests of the setup program's windows need around them: the built
// modules' bytes, and inside a program's task the language library loaded
// and a main window of the shell's class holding the session record.
// Header only: test_support does not link the program's folders, the tests
// that include this do.
#pragma once

#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "kvsetup.h"

namespace lvtest {

// A file the build made, by its path below the build directory
// ("res/DAZEVUV.DLL"); empty when it is not there.
inline std::string built_file(const std::string& relative) {
    std::ifstream in(std::string(LV_BUILD_BIN_DIR) + "/../" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Inside a program's task: the instance, C:\TEMP\DAZEVUV.DLL as the
// language library, and the main window (returned) with `record` in its
// window word and in g_ped.
inline HWND open_setup_window(KVINSTALL& record, const char* title = "Setup") {
    g_hInstance = GetCurrentTask();
    g_hLibrary = LoadLibrary("C:\\TEMP\\DAZEVUV.DLL");
    EXPECT_GE(g_hLibrary, 32) << "C:\\TEMP\\DAZEVUV.DLL does not load";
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

}  // namespace lvtest
