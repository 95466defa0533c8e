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
#include "support/setup_window.h"

namespace lvtest {

// A file the build made, by its path below the build directory
// ("res/DAZEVUV.DLL"); empty when it is not there.
inline std::string built_file(const std::string& relative) {
    std::ifstream in(std::string(LV_BUILD_BIN_DIR) + "/../" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Inside a program's task: make_setup_window, and a test failure when the
// language library does not load.
inline HWND open_setup_window(KVINSTALL& record, const char* title = "Setup") {
    HWND window = make_setup_window(record, title);
    EXPECT_GE(g_hLibrary, 32) << "C:\\TEMP\\DAZEVUV.DLL does not load";
    return window;
}

}  // namespace lvtest
