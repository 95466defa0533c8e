// The licence agreement's text, the banner's picture and the module
// choice's default source directory, inside a program's task.
#include <windows.h>

#include <win16/dosrt.h>

#include <cstring>
#include <string>

#include "banner.h"
#include "dlgutil.h"
#include "license.h"
#include "mainwnd.h"
#include "modchoice.h"
#include "res/resource_ids.h"
#include "startup.h"
#include "support/dialog_builder.h"
#include "support/library_builder.h"
#include "support/setup_shell.h"
#include "support/task_test.h"

namespace {

struct LicenceCase {
    const char* name;
    std::string resource;
    std::string shown;
};

void PrintTo(const LicenceCase& c, std::ostream* os) { *os << c.name; }

class LicenceText : public ::testing::TestWithParam<LicenceCase> {};

TEST_P(LicenceText, EndsAtTheLastByteAZeroOrAPairOfLessThanSigns) {
    std::string bytes = GetParam().resource;
    terminateLicenseText(bytes.data(), INT16(bytes.size()));
    EXPECT_STREQ(bytes.c_str(), GetParam().shown.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LicenceText,
    ::testing::Values(LicenceCase{"PairEndsIt", "Terms <b> here<<trailing notes\n", "Terms <b> here"},
                      LicenceCase{"SingleBeforeTheLastByteIsShown", "a < b <\n", "a < b <"},
                      LicenceCase{"NoTerminatorLosesTheLastByte", "Terms.", "Terms"},
                      LicenceCase{"ZeroByteEndsIt", std::string("Terms\0more\n", 11), "Terms"},
                      LicenceCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<uint8_t> licence_dialog() {
    return lvtest::DialogBuilder("Licence", 200, 100)
        .edit(IDC_LICENSE_TEXT, 4, 4, 190, ES_MULTILINE | ES_READONLY)
        .button(IDOK, "I Agree", 40, 80, true)
        .button(IDCANCEL, "Cancel", 110, 80)
        .bytes();
}

class StartupParts : public lvtest::TaskTest {
protected:
    void write_library(lvtest::LibraryBuilder library) {
        library.string(IDS_INSTALLER_TITLE, "Lumivex Setup").string(IDS_ERROR_TITLE, "Setup Message");
        machine_.write("C:\\TEMP\\DAZEVUV.DLL", library.bytes());
    }
    void in_setup(std::function<void()> body) {
        run_program([body] {
            g_hInstance = GetCurrentTask();
            g_hLibrary = LoadLibrary("C:\\TEMP\\DAZEVUV.DLL");
            ASSERT_GE(g_hLibrary, 32);
            body();
            FreeLibrary(g_hLibrary);
        });
    }
    // Accepts whatever dialog comes, remembering what its text field showed.
    void accept_recording(std::string& text, std::string& box) {
        driver_.idle = [&](const win16::Snapshot& s, win16::UserInput& in) {
            const win16::WindowView* w = s.input_window();
            if (!w) return false;
            if (w->is_message_box) {
                box = w->message_text;
                return in.press_key(VK_RETURN);
            }
            if (const win16::ControlView* c = w->control(IDC_LICENSE_TEXT)) text = c->text;
            return in.click(w->control(IDOK)->hwnd);
        };
    }
};

TEST_F(StartupParts, TheLicenceDialogShowsTheAgreementUpToItsEnd) {
    lvtest::LibraryBuilder lib("DAZEVUV");
    std::string agreement = "You may use it <gladly>.<<notes for the translator";
    lib.dialog(IDD_LICENSE, licence_dialog())
        .resource(win16::ne::ResourceId(RT_LICENSE), win16::ne::ResourceId(IDR_LICENSE),
                  std::vector<uint8_t>(agreement.begin(), agreement.end()));
    write_library(lib);
    std::string text, box;
    accept_recording(text, box);
    INT16 result = -2;
    in_setup([&] { result = runLibraryDialog(IDD_LICENSE, 0, dlgLicense, 0, FALSE); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, "You may use it <gladly>.");
    EXPECT_EQ(box, "");
}

TEST_F(StartupParts, AMissingAgreementIsTold0002AndDeclines) {
    lvtest::LibraryBuilder lib("DAZEVUV");
    lib.dialog(IDD_LICENSE, licence_dialog());
    write_library(lib);
    std::string text, box;
    accept_recording(text, box);
    INT16 result = -2;
    in_setup([&] { result = runLibraryDialog(IDD_LICENSE, 0, dlgLicense, 0, FALSE); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(box, "0002");
}

TEST_F(StartupParts, ALicenceDialogThatCannotBeMadeIsToldAndDeclines) {
    lvtest::LibraryBuilder lib("DAZEVUV");  // no template 9
    write_library(lib);
    std::string text, box;
    accept_recording(text, box);
    INT16 result = -2;
    in_setup([&] { result = runLibraryDialog(IDD_LICENSE, 0, dlgLicense, 0, FALSE); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(box.find("no dialog 9"), std::string::npos) << box;
}

TEST_F(StartupParts, TheDefaultSourceIsTheCurrentDirectoryWithoutItsBackslashUnlessARoot) {
    machine_.write("C:\\SETUP.V1\\X", "");
    std::string at_root, below;
    run_program([&] {
        char path[KV_PATH_SIZE];
        _chdir("C:\\");
        defaultSourceDirectory(path);
        at_root = path;
        _chdir("C:\\SETUP.V1");
        defaultSourceDirectory(path);
        below = path;
    });
    EXPECT_EQ(at_root, "C:\\");
    EXPECT_EQ(below, "C:\\SETUP.V1");
}

// The banner painted with the real language library's picture, in a dialog
// owned by the main window (or by no window at all).
class Banner : public lvtest::TaskTest {
protected:
    Banner() { machine_.write("C:\\TEMP\\DAZEVUV.DLL", lvtest::built_file("res/DAZEVUV.DLL")); }

    struct Painted {
        int bitmap_width = 0, bitmap_height = 0;
        int width = 0, height = 0;
        bool all_white = true;
        bool matches_centred = true;  // every pixel is the picture's, centred
    };

    // A banner of cx x cy pixels in a dialog (owned by the main window when
    // `owned`), painted with picture `which`.
    Painted paint(int cx_units, int cy_units, INT16 which, bool owned) {
        Painted p;
        run_program([&] {
            g_hInstance = GetCurrentTask();
            g_hLibrary = LoadLibrary("C:\\TEMP\\DAZEVUV.DLL");
            ASSERT_TRUE(InitApplication(g_hInstance));
            HWND main = CreateWindow(MAIN_CLASS, "Setup", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, g_hInstance, nullptr);
            ASSERT_TRUE(g_ped);
            g_ped->nWhichBMP = which;
            HGLOBAL t = lvtest::DialogBuilder("Banner", cx_units + 8, cy_units + 8, WS_POPUP | WS_VISIBLE)
                            .control(BANNER_CLASS, 0xFFFF, "", WS_VISIBLE, 4, 4, cx_units, cy_units)
                            .global();
            HWND dlg = CreateDialogIndirect(g_hInstance, GlobalLock(t), owned ? main : 0,
                                            [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; });
            HWND banner = GetWindow(dlg, GW_CHILD);
            UpdateWindow(dlg);
            UpdateWindow(banner);
            RECT rc;
            GetClientRect(banner, &rc);
            p.width = rc.right;
            p.height = rc.bottom;
            HBITMAP picture = LoadBitmap(g_hLibrary, IDB_BANNER);
            BITMAP bm;
            GetObject(picture, sizeof bm, &bm);
            p.bitmap_width = bm.bmWidth;
            p.bitmap_height = bm.bmHeight;
            HDC screen = GetDC(banner);
            HDC mem = CreateCompatibleDC(screen);
            SelectObject(mem, picture);
            int ox = (p.width - bm.bmWidth) / 2, oy = (p.height - bm.bmHeight) / 2;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    COLORREF shown = GetPixel(screen, INT16(x), INT16(y));
                    if (shown != RGB(255, 255, 255)) p.all_white = false;
                    int bx = x - ox, by = y - oy;
                    COLORREF want = bx >= 0 && by >= 0 && bx < bm.bmWidth && by < bm.bmHeight
                                        ? GetPixel(mem, INT16(bx), INT16(by))
                                        : RGB(255, 255, 255);
                    if (shown != want) p.matches_centred = false;
                }
            DeleteDC(mem);
            DeleteObject(picture);
            ReleaseDC(banner, screen);
            DestroyWindow(dlg);
            GlobalUnlock(t);
            GlobalFree(t);
            DestroyWindow(main);
            FreeLibrary(g_hLibrary);
        });
        return p;
    }
};

TEST_F(Banner, PictureOneIsCentredAndTheRestIsWhite) {
    Painted p = paint(240, 50, 1, true);
    ASSERT_GT(p.bitmap_width, 0);
    EXPECT_GT(p.width, p.bitmap_width);
    EXPECT_FALSE(p.all_white);
    EXPECT_TRUE(p.matches_centred);
}

TEST_F(Banner, APictureWiderThanTheControlIsClippedEvenly) {
    Painted p = paint(60, 20, 1, true);
    ASSERT_LT(p.width, p.bitmap_width);
    EXPECT_TRUE(p.matches_centred);
}

TEST_F(Banner, StaysWhiteWithPicturesZeroAndTwoAndWithoutAMainWindow) {
    EXPECT_TRUE(paint(240, 50, 0, true).all_white);
    EXPECT_TRUE(paint(240, 50, 2, true).all_white);
    EXPECT_TRUE(paint(240, 50, 1, false).all_white);
}

}  // namespace
