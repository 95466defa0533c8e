// Modules from NE files on the drives: libraries, their resources and
// strings, programs started from their files, and native drivers.
#include <windows.h>

#include <cstring>
#include <string>

#include "ne/ne_writer.h"
#include "ne/string_table.h"
#include "support/dialog_builder.h"
#include "support/task_test.h"

namespace {

using win16::ne::NeModule;
using win16::ne::ResourceId;

std::string module_bytes(const std::string& name, bool library, const std::map<uint16_t, std::string>& strings = {}) {
    NeModule m;
    m.module_name = name;
    m.description = name + " for the tests";
    if (library) m.flags |= win16::ne::format::flag_library;
    auto blocks = win16::ne::encode_string_blocks(strings);
    EXPECT_TRUE(blocks);
    for (auto& [id, data] : blocks.value()) m.resources.push_back({ResourceId(uint16_t(6)), ResourceId(id), 0x1030, data});
    m.resources.push_back({ResourceId("LUMILICENSE"), ResourceId("KorvoLicense"), 0x1030, {'T', 'e', 'x', 't'}});
    auto dialog = lvtest::DialogBuilder("From the library", 100, 50).button(IDOK, "OK", 30, 30, true).bytes();
    m.resources.push_back({ResourceId(uint16_t(5)), ResourceId(uint16_t(3)), 0x1030, dialog});
    auto bytes = win16::ne::write_ne_module(m);
    EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().message);
    return bytes ? std::string(bytes.value().begin(), bytes.value().end()) : std::string();
}

class Modules : public lvtest::TaskTest {
protected:
    Modules() {
        machine_.write("C:\\WINDOWS\\SYSTEM\\TESTLIB.DLL",
                       module_bytes("TESTLIB", true, {{1, "first"}, {17, "seventeen"}, {255, std::string(255, 'x')}}));
        machine_.write("C:\\APPS\\HELLO.EXE", module_bytes("HELLOAPP", false));
        machine_.write("C:\\APPS\\OTHER.EXE", module_bytes("NOTKNOWN", false));
        machine_.write("C:\\APPS\\PLAIN.EXE", "MZ not a Windows program");
    }
};

TEST_F(Modules, ALibraryIsLoadedOnceAndCounted) {
    run_program([] {
        HINSTANCE lib = LoadLibrary("TESTLIB.DLL");  // found in the system directory
        ASSERT_GE(lib, 32);
        EXPECT_EQ(GetModuleHandle("TESTLIB"), lib);
        EXPECT_EQ(GetModuleHandle("C:\\ANY\\TESTLIB.DLL"), lib);
        EXPECT_EQ(LoadLibrary("C:\\WINDOWS\\SYSTEM\\testlib.dll"), lib);
        EXPECT_EQ(GetModuleUsage(lib), 2);
        char path[80];
        EXPECT_EQ(GetModuleFileName(lib, path, sizeof path), 29);
        EXPECT_STREQ(path, "C:\\WINDOWS\\SYSTEM\\TESTLIB.DLL");
        FreeLibrary(lib);
        FreeLibrary(lib);
        EXPECT_EQ(GetModuleHandle("TESTLIB"), 0);
        EXPECT_EQ(LoadLibrary("NOSUCH.DLL"), 2);
        EXPECT_EQ(LoadLibrary("C:\\NODIR\\X.DLL"), 3);
        EXPECT_EQ(LoadLibrary("C:\\APPS\\PLAIN.EXE"), 11);
    });
}

TEST_F(Modules, ResourcesAndStrings) {
    run_program([] {
        HINSTANCE lib = LoadLibrary("TESTLIB.DLL");
        char buf[300];
        EXPECT_EQ(LoadString(lib, 1, buf, sizeof buf), 5);
        EXPECT_STREQ(buf, "first");
        EXPECT_EQ(LoadString(lib, 17, buf, 6), 5);  // cut to the buffer less its terminator
        EXPECT_STREQ(buf, "seven");
        EXPECT_EQ(LoadString(lib, 255, buf, sizeof buf), 255);
        EXPECT_EQ(LoadString(lib, 2, buf, sizeof buf), 0);  // an empty place of a block
        EXPECT_EQ(LoadString(lib, 999, buf, sizeof buf), 0);
        EXPECT_STREQ(buf, "");

        HRSRC licence = FindResource(lib, "KorvoLicense", "LUMILICENSE");
        ASSERT_NE(licence, 0);
        EXPECT_EQ(FindResource(lib, "korvolicense", "lumilicense"), licence);
        EXPECT_EQ(SizeofResource(lib, licence), 4u);
        HGLOBAL mem = LoadResource(lib, licence);
        EXPECT_EQ(std::memcmp(LockResource(mem), "Text", 4), 0);
        GlobalUnlock(mem);
        EXPECT_EQ(FreeResource(mem), FALSE);

        // A copy of a dialog template of the library is known by its name.
        HRSRC dialog = FindResource(lib, MAKEINTRESOURCE(3), RT_DIALOG);
        ASSERT_NE(dialog, 0);
        EXPECT_EQ(FindResource(lib, "#3", RT_DIALOG), dialog);
        EXPECT_EQ(FindResource(lib, MAKEINTRESOURCE(4), RT_DIALOG), 0);
        HGLOBAL t = LoadResource(lib, dialog);
        DWORD size = SizeofResource(lib, dialog);
        HGLOBAL copy = GlobalAlloc(GHND, size);
        std::memcpy(GlobalLock(copy), LockResource(t), size);
        GlobalUnlock(copy);
        FreeResource(t);
        DialogBoxIndirectParam(GetCurrentTask(), copy, 0, [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
            if (m == WM_COMMAND) EndDialog(d, INT16(w));
            return m == WM_INITDIALOG || m == WM_COMMAND;
        }, 0);
        FreeLibrary(lib);
    });
    auto shown = log_.of(win16::EventKind::dialog_shown);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->window->dialog_key, "TESTLIB.3");
}

TEST_F(Modules, ProgramsStartFromTheirFiles) {
    std::string file_name;
    HINSTANCE child_module = 0;
    register_body("HELLOAPP", [&] {
        char path[80];
        GetModuleFileName(GetCurrentTask(), path, sizeof path);
        file_name = path;
        child_module = GetModuleHandle("HELLOAPP");
    });
    std::vector<UINT> results;
    run_program([&] {
        results.push_back(WinExec("C:\\APPS\\HELLO.EXE arg", SW_SHOWNORMAL));
        results.push_back(WinExec("C:\\APPS\\OTHER.EXE", SW_SHOWNORMAL));
        results.push_back(WinExec("C:\\APPS\\PLAIN.EXE", SW_SHOWNORMAL));
        results.push_back(WinExec("C:\\APPS\\MISSING.EXE", SW_SHOWNORMAL));
        results.push_back(WinExec("C:\\WINDOWS\\SYSTEM\\TESTLIB.DLL", SW_SHOWNORMAL));
    });
    ASSERT_EQ(results.size(), 5u);
    EXPECT_GE(results[0], 32u);
    EXPECT_EQ(results[1], 11u);  // a Windows program the platform has no code for
    EXPECT_EQ(results[2], 11u);
    EXPECT_EQ(results[3], 2u);
    EXPECT_EQ(results[4], 11u);
    EXPECT_EQ(file_name, "C:\\APPS\\HELLO.EXE");
    EXPECT_NE(child_module, 0);
    EXPECT_TRUE(log_.contains(win16::EventKind::program_started, "C:\\APPS\\HELLO.EXE arg"));
}

INT16 test_is_up() { return 1; }
WORD test_version() { return 0x0103; }

class Drivers : public lvtest::TaskTest {
protected:
    Drivers() : TaskTest({}, [](win16::MachineSpec& s) { s.drivers = {"TESTDRV"}; }) {
        win16::register_driver("TESTDRV", {{"TestIsUp", reinterpret_cast<void (*)()>(test_is_up)},
                                           {"TestGetVersion", reinterpret_cast<void (*)()>(test_version)}});
    }
};

TEST_F(Drivers, ADriverOfTheMachineIsLoadedAtBootWithItsExports) {
    run_program([] {
        HMODULE drv = GetModuleHandle("TESTDRV");
        ASSERT_NE(drv, 0);
        auto up = reinterpret_cast<INT16 (*)()>(GetProcAddress(drv, "TestIsUp"));
        auto version = reinterpret_cast<WORD (*)()>(GetProcAddress(drv, "testgetversion"));
        ASSERT_NE(up, nullptr);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(up(), 1);
        EXPECT_EQ(version(), 0x0103);
        EXPECT_EQ(GetProcAddress(drv, "Missing"), nullptr);
        EXPECT_EQ(GetModuleHandle("QFM"), 0);
    });
}

}  // namespace
