// The English language library as the program loads it: every text, every
// template with its controls, and the named resources.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dlgutil.h"
#include "support/setup_shell.h"
#include "support/task_test.h"

namespace {

struct TemplateControls {
    WORD id;
    std::vector<int> controls;
};

thread_local const std::vector<int>* t_expected = nullptr;
thread_local std::vector<int> t_missing;

BOOL check_controls(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    for (int id : *t_expected)
        if (!GetDlgItem(dlg, INT16(id))) t_missing.push_back(id);
    EndDialog(dlg, 1);
    return TRUE;
}

class LanguageLibrary : public lvtest::TaskTest {};

TEST_F(LanguageLibrary, HoldsEveryTextTemplateAndResourceTheProgramLoads) {
    std::string dll = lvtest::built_file("res/DAZEVUV.DLL");
    ASSERT_GT(dll.size(), 1000u) << "the build makes res/DAZEVUV.DLL";
    machine_.write("C:\\TEMP\\DAZEVUV.DLL", dll);
    std::vector<std::string> problems;
    run_program([&] {
        g_hInstance = GetCurrentTask();
        g_hLibrary = LoadLibrary("C:\\TEMP\\DAZEVUV.DLL");
        ASSERT_GE(g_hLibrary, 32);
        std::vector<UINT> texts = {81, 82, 302, 68, 370, 276, 277, 73, 78, 79, 207, 275, 373, 71, 374, 375, 376,
                                   377, 380, 386, 100, 393, 96, 69, 70, 301, 134, 234, 205, 206, 215, 216, 371,
                                   372, 219, 221, 222, 214, 233, 213, 279, 208, 209, 210, 211, 212, 228, 240, 246,
                                   243, 253, 255, 272, 298};
        for (UINT id = 112; id <= 131; ++id) texts.push_back(id);
        for (UINT id = 387; id <= 389; ++id) texts.push_back(id);  // the labels of three disks at least
        for (UINT id = 319; id <= 330; ++id) texts.push_back(id);
        for (UINT id = 332; id <= 343; ++id) texts.push_back(id);
        for (UINT id = 345; id <= 351; ++id) texts.push_back(id);
        for (UINT id = 353; id <= 359; ++id) texts.push_back(id);
        char buf[512];
        for (UINT id : texts)
            if (LoadString(g_hLibrary, id, buf, sizeof buf) == 0) problems.push_back("no text " + std::to_string(id));
        for (WORD id : {381, 303, 135, 140})
            if (!getMessageText(0, id, buf, sizeof buf) || !buf[0]) problems.push_back("no message " + std::to_string(id));
        LoadString(g_hLibrary, 235, buf, sizeof buf);
        if (std::atoi(buf) < 1) problems.push_back("no pieces in 235");

        WNDCLASS banner{};
        banner.lpfnWndProc = DefWindowProc;
        banner.cbWndExtra = 2;
        banner.hInstance = g_hInstance;
        banner.lpszClassName = "Banner";
        RegisterClass(&banner);
        std::vector<TemplateControls> templates = {
            {1, {101, 102, 114, 118, IDOK, IDCANCEL}},
            {2, {100, 102, IDOK, IDCANCEL}},
            {3, {103, 211, 204, 201, 213, 216, 7, IDOK, IDCANCEL}},
            {5, {8, 13, 6, IDOK, IDCANCEL}},
            {7, {102, 103, 202}},
            {8, {102, 107, 108, 109, 110, IDOK, IDCANCEL}},
            {9, {10, IDOK, IDCANCEL}},
        };
        for (const auto& t : templates) {
            t_expected = &t.controls;
            t_missing.clear();
            if (runLibraryDialog(t.id, 0, check_controls, 0, FALSE) != 1)
                problems.push_back("template " + std::to_string(t.id) + " cannot be made");
            for (int id : t_missing)
                problems.push_back("template " + std::to_string(t.id) + " lacks control " + std::to_string(id));
        }
        if (!FindResource(g_hLibrary, "orbInstBmp", RT_BITMAP)) problems.push_back("no bitmap orbInstBmp");
        if (!FindResource(g_hLibrary, "KorvoLicense", "LUMILICENSE")) problems.push_back("no licence");
    });
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace
