// The options dialog: the figures it shows as the choices and the target
// change, what accepting does, the space warning, and its helpers.
#include <windows.h>

#include <win16/dosrt.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "engine/options.h"
#include "res/resource_ids.h"
#include "setup_fixture.h"
#include "shell/dlgutil.h"

namespace {

using enginetest::fresh_host_dir;
using enginetest::t_record;
using Step = std::function<bool(const win16::WindowView&, win16::UserInput&)>;

// Kilobytes by group: the viewer 1000 (1023999 bytes are 999 started
// kilobytes and one more), the fonts 3 (2048 bytes count 3), the printer
// driver 5, the samples 11 + 1, the read-me 1, the help files 21.
const char* const kScript = R"([InstallOptions]
Product=KL1.0
Market=ROM
ViewerVersion=Full
DefAppDir=\LUMIVEX

[ViewerPgm]
1=1,RUZIZEDU.EXE,1023999,A,.

[Qfm]
1=1,LVSERIF.PFB,2048,N,PFB_DIR

[PrintDrv]
1=1,LVPRINT.DRV,5000,A,WINDOWSSYSDIR

[SampleArt]
1=1,WELCOME.LVD,10240,A,.\SAMPLES
2=1,EMPTY.LVD,0,N,.\SAMPLES

[ReadMeFile]
1=1,README.WRI,100,N,.

[HelpFile]
1=1,LUMIVEX.HLP,20480,A,.
)";
const unsigned kAll = 1042, kViewer = 1000, kPrinter = 5, kSamples = 12;

// Drives D: and E: with 1199 and 1200 kilobytes free: just short of and just
// at the viewer's 1000 and a fifth more.
class Options : public enginetest::SetupTest {
protected:
    Options() : SetupTest({}, adjust) { write_script(kScript); }

    static void adjust(win16::MachineSpec& spec) {
        for (auto [letter, kilobytes] : {std::pair{'D', 1199}, std::pair{'E', 1200}}) {
            win16::DriveSpec d;
            d.letter = letter;
            d.kind = win16::DriveKind::fixed;
            d.host_dir = fresh_host_dir(std::string("drive") + letter).string();
            d.capacity = uint64_t(kilobytes) * 1024;
            spec.drives.push_back(d);
        }
    }

    // Plays `steps` on the options dialog, one each time it waits, with the
    // window as it was then kept in `seen`.
    void play(std::vector<Step> steps) {
        steps_ = std::move(steps);
        on_dialog = [this](const win16::Snapshot& s, win16::UserInput& in) {
            const win16::WindowView* w = s.input_window();
            if (!w || w->dialog_key != "DAZEVUV.3" || next_ >= steps_.size()) return false;
            seen.push_back(*w);
            return steps_[next_++](*w, in);
        };
    }

    // The dialog as the viewer installation shows it, with every choice set.
    INT16 run_options(const char* edition = "Full", std::function<void()> before = {}) {
        INT16 result = -1;
        in_setup(
            [&] {
                lstrcpy(g_cViewerVersion, edition);
                g_cHome[0] = 0;
                s_choices = VK_INSTALL_CHOICES{1, 1, 1, 1, 1, 1, 0};
                if (before) before();
                c_free = free_kb(3);
                result = runLibraryDialog(IDD_VIEWER_OPTIONS, t_record.hWnd, dlgVKinstall, LPARAM(&t_record), TRUE);
                home = g_cHome;
            },
            false);
        return result;
    }

    static std::string free_kb(UINT drive) {
        diskfree_t df{};
        _dos_getdiskfree(drive, &df);
        return std::to_string(uint64_t(df.avail_clusters) * df.sectors_per_cluster * df.bytes_per_sector / 1024);
    }

    std::vector<win16::WindowView> seen;
    std::string home;
    std::string c_free;
    std::vector<Step> steps_;
    size_t next_ = 0;
};

Step click(int id) {
    return [id](const win16::WindowView& w, win16::UserInput& in) { return in.click(w.control(id)->hwnd); };
}
Step type_target(std::string text) {
    return [text](const win16::WindowView& w, win16::UserInput& in) {
        return in.type_text(w.control(IDC_OPTIONS_TARGET)->hwnd, text);
    };
}
std::string text_of(const win16::WindowView& w, int id) { return w.control(id)->text; }

TEST_F(Options, TheFiguresWhenItOpensAndAsTheChoicesChange) {
    play({click(IDC_OPTIONS_VIEWER), click(IDC_OPTIONS_SAMPLES), click(IDC_OPTIONS_VIEWER), click(IDCANCEL)});
    EXPECT_EQ(run_options(), 0);
    ASSERT_EQ(seen.size(), 4u);
    const win16::WindowView& first = seen[0];
    EXPECT_TRUE(text_of(first, IDC_OPTIONS_TEXT).starts_with("Choose the components")) << text_of(first, 103);
    EXPECT_EQ(first.control(IDC_OPTIONS_VIEWER)->check, 1);
    EXPECT_EQ(first.control(IDC_OPTIONS_SAMPLES)->check, 1);
    EXPECT_EQ(first.control(IDC_OPTIONS_PRINTER)->check, 1);
    EXPECT_TRUE(first.control(IDC_OPTIONS_PRINTER)->visible);
    EXPECT_EQ(text_of(first, IDC_OPTIONS_TARGET), "C:\\LUMIVEX");
    EXPECT_EQ(text_of(first, IDC_OPTIONS_FREE), c_free);
    std::vector<std::string> required;
    for (const auto& w : seen) required.push_back(text_of(w, IDC_OPTIONS_REQUIRED));
    EXPECT_EQ(required, (std::vector<std::string>{std::to_string(kAll), std::to_string(kAll - kViewer),
                                                  std::to_string(kAll - kViewer - kSamples),
                                                  std::to_string(kAll - kSamples)}));
    EXPECT_EQ(home, "") << "a cancelled dialog publishes no target";
}

// The check boxes lie inside the "Components" group box, which takes no
// clicks: a click on a box's label reaches the check box under it, as in
// Windows (the group box answers HTTRANSPARENT).
TEST_F(Options, AMouseClickOnACheckBoxInTheGroupBoxTogglesIt) {
    auto on_label = [](win16::MouseAction action) {
        return [action](const win16::WindowView& w, win16::UserInput& in) {
            const auto& r = w.control(IDC_OPTIONS_SAMPLES)->rect;
            return in.mouse(action, r.left + 40, (r.top + r.bottom) / 2);
        };
    };
    play({on_label(win16::MouseAction::left_down), on_label(win16::MouseAction::left_up),
          on_label(win16::MouseAction::left_down), on_label(win16::MouseAction::left_up), click(IDCANCEL)});
    EXPECT_EQ(run_options(), 0);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].control(IDC_OPTIONS_SAMPLES)->check, 1);
    EXPECT_EQ(seen[2].control(IDC_OPTIONS_SAMPLES)->check, 0);
    EXPECT_TRUE(seen[2].control(IDC_OPTIONS_SAMPLES)->focused);
    EXPECT_EQ(text_of(seen[2], IDC_OPTIONS_REQUIRED), std::to_string(kAll - kSamples));
    EXPECT_EQ(seen[4].control(IDC_OPTIONS_SAMPLES)->check, 1);
    EXPECT_TRUE(log_.contains(win16::EventKind::input, "on button " + std::to_string(IDC_OPTIONS_SAMPLES) +
                                                           " \"&Sample documents\""));
}

TEST_F(Options, TheBaselineEditionHasNoPrinterDriver) {
    play({click(IDCANCEL)});
    EXPECT_EQ(run_options("baseline"), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].control(IDC_OPTIONS_PRINTER)->visible);
    EXPECT_FALSE(seen[0].control(IDC_OPTIONS_PRINTER)->enabled);
    EXPECT_EQ(text_of(seen[0], IDC_OPTIONS_REQUIRED), std::to_string(kAll - kPrinter));
}

TEST_F(Options, TheFreeSpaceFollowsTheDriveLetterTyped) {
    std::vector<std::string> figures;
    auto note_then = [&](Step next) {
        return [&figures, next](const win16::WindowView& w, win16::UserInput& in) {
            figures.push_back(text_of(w, IDC_OPTIONS_FREE));
            return next(w, in);
        };
    };
    play({note_then(type_target("D:\\X")), note_then(type_target("d:\\Y")), note_then(type_target("Q:\\Z")),
          note_then(type_target("A:\\W")), note_then(type_target("\\NODRIVE")), note_then(type_target("E:\\V")),
          note_then(click(IDCANCEL))});
    EXPECT_EQ(run_options(), 0);
    // Q: does not exist and A: holds no disk: neither can be read.
    EXPECT_EQ(figures, (std::vector<std::string>{c_free, "1199", "1199", "1199", "1199", "1199", "1200"}));
}

TEST_F(Options, LittleSpaceWarnsWhenTheFreeFigureIsBelowTheNeedAndAFifth) {
    // The viewer alone: 1000 kilobytes, 1200 with a fifth.
    play({click(IDC_OPTIONS_SAMPLES), click(IDC_OPTIONS_PRINTER), type_target("D:\\LV"), click(IDOK),
          type_target("E:\\LV"), click(IDOK)});
    on_box = [](const win16::WindowView& w, win16::UserInput& in) {
        return in.click(w.control(IDCANCEL) ? w.control(IDCANCEL)->hwnd : w.default_button()->hwnd);
    };
    INT16 result = run_options("Full", [] {
        s_choices.fQfmMMFile = s_choices.fReadMeFile = s_choices.fHelpFile = 0;  // kept out of the sum
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(boxes.size(), 1u);  // for D:, not for E:
    EXPECT_TRUE(boxes[0].starts_with("The drive you chose may not have enough free space")) << boxes[0];
    EXPECT_EQ(text_of(seen[3], IDC_OPTIONS_REQUIRED), "1000");
    EXPECT_EQ(home, "E:\\LV");
    // D:\LV was made before the warning, and stays.
    EXPECT_TRUE(std::filesystem::is_directory(machine_.host_path("D:\\LV")));
    EXPECT_TRUE(std::filesystem::is_directory(machine_.host_path("E:\\LV")));
}

TEST_F(Options, AcceptingRefusesTargetsThatCannotBeUsed) {
    machine_.write("C:\\TEMP\\FILE.TXT", "a file, not a directory");
    play({type_target(""), click(IDOK), type_target("Q:\\X"), click(IDOK), type_target("C:\\TEMP\\FILE.TXT\\SUB"),
          click(IDOK), type_target("\\LUMIVEX"), click(IDOK)});
    // The current drive is E:, where a target without a drive goes; the
    // viewer alone fits there.
    INT16 result = run_options("Full", [] {
        _chdrive(5);
        s_choices = VK_INSTALL_CHOICES{1, 0, 0, 0, 0, 0, 0};
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "Please type the drive and directory in which to install Lumivex.");
    EXPECT_TRUE(boxes[1].starts_with("Setup cannot use the directory you typed.")) << boxes[1];
    EXPECT_EQ(boxes[2], boxes[1]);
    // An unusable path is replaced by the default, with the focus on it.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(text_of(seen[4], IDC_OPTIONS_TARGET), "C:\\LUMIVEX");
    EXPECT_TRUE(seen[4].control(IDC_OPTIONS_TARGET)->focused);
    EXPECT_EQ(text_of(seen[6], IDC_OPTIONS_TARGET), "C:\\TEMP\\FILE.TXT\\SUB");  // left as typed
    EXPECT_EQ(home, "E:\\LUMIVEX");
    EXPECT_TRUE(std::filesystem::is_directory(machine_.host_path("E:\\LUMIVEX")));
}

// A directory typed with a backslash at its end is that directory.
TEST_F(Options, ATargetWithATrailingBackslashIsThatDirectory) {
    const struct {
        const char* typed;
        const char* home;
    } cases[] = {{"C:\\LVT\\", "C:\\LVT"}, {"c:\\lvt\\sub\\\\", "C:\\LVT\\SUB"}, {"\\LVT\\", "C:\\LVT"}};
    for (const auto& c : cases) {
        seen.clear();
        boxes.clear();
        next_ = 0;
        play({type_target(c.typed), click(IDOK)});
        EXPECT_EQ(run_options(), 1) << c.typed;
        EXPECT_EQ(home, c.home) << c.typed;
        EXPECT_TRUE(boxes.empty()) << c.typed << ": " << (boxes.empty() ? "" : boxes[0]);
        EXPECT_TRUE(std::filesystem::is_directory(machine_.host_path(c.home))) << c.typed;
    }
}

TEST_F(Options, WithOnlyThePrinterDriverNoDirectoryIsMade) {
    play({click(IDC_OPTIONS_VIEWER), click(IDC_OPTIONS_SAMPLES), type_target("C:\\PRINTER"), click(IDOK)});
    EXPECT_EQ(run_options(), 1);
    EXPECT_EQ(home, "C:\\PRINTER");
    EXPECT_FALSE(machine_.exists("C:\\PRINTER"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Options, TheWindowMenusCloseCancels) {
    play({[](const win16::WindowView& w, win16::UserInput& in) { return in.close(w.hwnd); }});
    EXPECT_EQ(run_options(), 0);
}

TEST_F(Options, SizesFreeSpaceAndFullPaths) {
    write_script(R"([ViewerPgm]
1=1,A.EXE,2048,A,.
2=1,B.EXE,-5000,A,.
3=1,C.EXE,-100,A,.
4=1,D.EXE,2147483647,A,.
)");
    std::vector<std::string> paths;
    DWORD viewer = 0, saturated = 0;
    in_setup(
        [&] {
            loadRequiredSizes(&t_record);
            viewer = s_sChoiceSizes.nViewerProgram;
            s_choices = VK_INSTALL_CHOICES{1, 1, 1, 1, 1, 1, 0};
            s_sChoiceSizes = VK_INSTALL_SIZES{0xFFFFFFFF, 0xFFFFFFFF, 1, 1, 1, 1};
            saturated = getRequiredSpace();
            _chdrive(3);
            _chdir("C:\\TEMP");
            for (const char* p : {"C:FOO.TXT", "SUB\\A.B", "\\ROOTED\\X", "D:X", "C:\\ABS\\Y"}) {
                char path[KV_PATH_SIZE];
                lstrcpy(path, p);
                assurefullpath(path);
                paths.push_back(path);
            }
        },
        false);
    // 2048 bytes count 3; below zero nothing, unless the division leaves 0.
    EXPECT_EQ(viewer, 3u + 0u + 1u + 2097152u);
    EXPECT_EQ(saturated, 0xFFFFFFFFu);
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\TEMP\\FOO.TXT", "C:\\TEMP\\SUB\\A.B", "\\ROOTED\\X", "D:\\X",
                                               "C:\\ABS\\Y"}));
    const struct {
        DWORD clusters, sectors, bytes, kilobytes;
    } drives[] = {
        {0, 64, 512, 0},
        {65535, 128, 512, 4194240},               // 4 GB less a cluster: fits 32 bits
        {65535, 128, 1024, FREE_KB_MAX},          // 8 GB would wrap to 4 GB less 128 KB
        {65535, 65535, 65535, FREE_KB_MAX},
    };
    for (const auto& d : drives) EXPECT_EQ(freeKilobytes(d.clusters, d.sectors, d.bytes), d.kilobytes) << d.clusters;
}

TEST_F(Options, Screenshot) {
    lvtest::TempDir shot_dir;  // of its own: other runs of the suite may be at work
    const std::string path = (shot_dir.path() / "viewer_options.png").string();
    std::filesystem::remove(path);
    play({click(IDC_OPTIONS_SAMPLES), [&](const win16::WindowView& w, win16::UserInput& in) {
              EXPECT_TRUE(session_->write_screenshot(path, w.hwnd));
              return in.click(w.control(IDCANCEL)->hwnd);
          }});
    run_options();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(text_of(seen[1], IDC_OPTIONS_REQUIRED), std::to_string(kAll - kSamples));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::cout << "The options dialog: " << path << std::endl;
    RecordProperty("screenshot", path);
}

}  // namespace
