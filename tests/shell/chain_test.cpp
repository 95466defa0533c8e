// The program as the user meets it: started from the sample distribution's
// first floppy, through the licence, the checks of the machine, the module
// choice and the font manager's setup program, to the outcome and the
// restart offer.
#include <windows.h>

#include <png.h>

#include <fstream>
#include <set>
#include <sstream>

#include "machine/program_settings.h"
#include "res/resource_ids.h"
#include "support/library_builder.h"
#include "support/setup_program.h"
#include "support/setup_run.h"

namespace {

using lvtest::Media;
using lvtest::SetupRun;
using lvtest::SetupRunOptions;
using win16::EventKind;
using win16::Session;
using win16::UserInput;
using win16::WindowView;

constexpr const char* kSucceeded = "Setup has finished";
constexpr const char* kFailed = "Lumivex was not installed completely";
constexpr const char* kRestartOffer = "Windows must be restarted";

std::string slurp(const lvtest::fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void replace_in_file(const lvtest::fs::path& p, const std::string& from, const std::string& to) {
    std::string text = slurp(p);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << p << " has no " << from;
    text.replace(at, from.size(), to);
    std::ofstream(p, std::ios::binary) << text;
}

// The module choice answered: the two boxes, then OK.
std::function<bool(const WindowView&, UserInput&)> choose(bool viewer, bool font_manager) {
    return [=](const WindowView& w, UserInput& in) {
        if (w.dialog_key != "DAZEVUV.1") return false;
        lvtest::set_check(w, in, IDC_MODULE_VIEWER, viewer);
        lvtest::set_check(w, in, IDC_MODULE_QFM, font_manager);
        return lvtest::click_button(w, in, IDOK);
    };
}

class Chain : public ::testing::Test {
protected:
    void SetUp() override { lvtest::register_setup_program(); }

    std::unique_ptr<SetupRun> setup(SetupRunOptions options = {}) {
        return std::make_unique<SetupRun>(std::move(options));
    }
};

TEST_F(Chain, TheFirstStartRestartsFromItsCopyWhichRunsTheChainToTheRestart) {
    auto run = setup();
    run->answer = choose(false, true);
    Session::RunResult r = run->run();
    ASSERT_EQ(r.end, Session::End::finished) << r.message;

    // The copy ran with the arguments of a floppy start.
    EXPECT_TRUE(run->log.contains(EventKind::program_started, "C:\\TEMP\\KLBSETUP.EXE -d=A:\\ -n=N -f=Y -l=1"));
    // Its three files, and where to find them.
    for (const char* copy : {"C:\\TEMP\\KLUNPACK.INI", "C:\\TEMP\\DAZEVUV.DLL", "C:\\TEMP\\KLBSETUP.EXE"})
        EXPECT_TRUE(run->machine().exists(copy)) << copy;
    EXPECT_NE(run->machine().read("C:\\TEMP\\KLUNPACK.INI").find("[Settings]\r\nLanguage=1"), std::string::npos);
    std::string locate = run->machine().read("C:\\WINDOWS\\~LUMIVEX.TMP");
    EXPECT_NE(locate.find("1=C:\\TEMP\\KLUNPACK.INI\r\n2=C:\\TEMP\\DAZEVUV.DLL\r\n3=C:\\TEMP\\KLBSETUP.EXE"),
              std::string::npos)
        << locate;
    std::vector<std::string> expected = {"DAZEVUV.9", "DAZEVUV.1", "DAZEVUV.2", "MessageBox: Setup has finished",
                                         "MessageBox: The QFM font manager has been installed"};
    ASSERT_EQ(run->seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NE(run->seen[i].find(expected[i]), std::string::npos) << i;
    // The font manager's setup did its work, and Windows was restarted
    // with its driver loading.
    EXPECT_TRUE(run->machine().exists("C:\\QFM\\QFM.EXE"));
    EXPECT_NE(run->machine().read("C:\\WINDOWS\\QFM.INI").find("PFB_Dir=C:\\QFMFONT"), std::string::npos);
    EXPECT_EQ(run->sessions, 2);
    win16::Session after(run->machine().machine());
    win16::SessionBinding bind(after);
    EXPECT_NE(GetModuleHandle("QFM"), 0);
}

// The colours of a rectangle of a PNG file.
std::set<uint32_t> colours_in(const std::string& file, const win16::ScreenRect& r) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::set<uint32_t> colours;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return colours;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return colours;
    for (int y = r.top; y < r.bottom && y < int(image.height); ++y)
        for (int x = r.left; x < r.right && x < int(image.width); ++x) {
            const uint8_t* p = &pixels[(size_t(y) * image.width + size_t(x)) * 3];
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    return colours;
}

TEST_F(Chain, TheModuleChoiceShowsTheBannersPicture) {
    auto run = setup();
    lvtest::TempDir shots;
    std::string file = (shots.path() / "module-choice.png").string();
    win16::ScreenRect banner;
    run->answer = [&](const WindowView& w, UserInput& in) {
        if (w.dialog_key != "DAZEVUV.1") return false;
        EXPECT_TRUE(run->session->write_screenshot(file, w.hwnd));
        for (const auto& c : w.controls)
            if (c.class_name == "Banner") banner = {c.rect.left - w.rect.left, c.rect.top - w.rect.top,
                                                    c.rect.right - w.rect.left, c.rect.bottom - w.rect.top};
        return lvtest::click_button(w, in, IDCANCEL);
    };
    ASSERT_EQ(run->run().end, Session::End::finished);
    ASSERT_GT(banner.right, banner.left);
    // The picture's colours, not the white of an empty banner.
    EXPECT_GE(colours_in(file, banner).size(), 3u);
}

TEST_F(Chain, DecliningTheLicenceEndsWithoutAnotherWord) {
    auto run = setup();
    run->answer = [](const WindowView& w, UserInput& in) {
        return w.dialog_key == "DAZEVUV.9" && lvtest::click_button(w, in, IDCANCEL);
    };
    ASSERT_EQ(run->run().end, Session::End::finished);
    ASSERT_EQ(run->seen.size(), 1u);
    EXPECT_FALSE(run->machine().exists("C:\\WINDOWS\\KLUNPACK.INI"));
}

struct Refusal {
    const char* name;
    std::function<void(SetupRunOptions&)> arrange;
    const char* text;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class ChainRefusals : public Chain, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ChainRefusals, RefusesAfterTheLicenceWithItsText) {
    SetupRunOptions options;
    GetParam().arrange(options);
    auto run = setup(options);
    ASSERT_EQ(run->run().end, Session::End::finished);
    ASSERT_EQ(run->seen.size(), 2u);
    EXPECT_NE(run->seen[0].find("DAZEVUV.9"), std::string::npos);
    EXPECT_NE(run->seen[1].find(GetParam().text), std::string::npos) << run->seen[1];
}

INSTANTIATE_TEST_SUITE_P(
    EnvironmentChecks, ChainRefusals,
    ::testing::Values(
        Refusal{"ProcessorTooOld", [](SetupRunOptions& o) { o.machine.cpu = win16::Cpu::i286; },
                "needs a computer with an 80386"},
        Refusal{"ViewerRunning",
                [](SetupRunOptions& o) {
                    o.at_first_boot = [](Session& s) { EXPECT_TRUE(s.start_program("RUZIZEDU", "", SW_SHOWNORMAL, true).ok()); };
                },
                "Lumivex is running"},
        Refusal{"AnotherCopyRunning",
                [](SetupRunOptions& o) {
                    o.at_first_boot = [](Session& s) {
                        win16::register_program("OTHERCPY", [](uint16_t, uint16_t, char*, int16_t) -> int16_t {
                            WNDCLASS wc{};
                            wc.lpfnWndProc = DefWindowProc;
                            wc.hInstance = GetCurrentTask();
                            wc.lpszClassName = "ZQ:Shell:Class";
                            RegisterClass(&wc);
                            CreateWindow("ZQ:Shell:Class", "Setup", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0,
                                         GetCurrentTask(), nullptr);
                            MSG msg;
                            while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
                            return 0;
                        });
                        EXPECT_TRUE(s.start_program("OTHERCPY", "", SW_SHOWNORMAL, true).ok());
                    };
                },
                "already running"},
        Refusal{"ScriptOfAnotherProduct",
                [](SetupRunOptions& o) {
                    o.alter_media = [](const lvtest::fs::path& root) {
                        replace_in_file(root / "DISK1" / "KLUNPACK.INI", "Product=KL1.0", "Product=KL2.0");
                    };
                },
                "does not belong to this version"},
        Refusal{"EditionInLowerCase",
                [](SetupRunOptions& o) {
                    o.alter_media = [](const lvtest::fs::path& root) {
                        replace_in_file(root / "DISK1" / "KLUNPACK.INI", "ViewerVersion=Full", "ViewerVersion=full");
                    };
                },
                "does not belong to this version"}),
    [](const auto& info) { return std::string(info.param.name); });

// A second copy started while the first one is at its licence or in its
// chain shares the first one's language library: it tells the user that
// Setup is already running, in the library's words, and the first copy goes
// on to its end.
TEST_F(Chain, ASecondCopyIsToldOfTheFirstWhichGoesOn) {
    for (const char* when : {"DAZEVUV.9", "DAZEVUV.1"}) {
        auto run = setup();
        bool started = false;
        std::string second_copy_box;
        run->answer = [&](const WindowView& w, UserInput&) {
            if (!started && w.dialog_key == when) {
                started = true;
                EXPECT_TRUE(run->session->start_program_file("C:\\TEMP\\KLBSETUP.EXE -d=A:\\ -n=N -f=Y -l=1"));
            }
            if (w.is_message_box && w.message_text.find("already running") != std::string::npos)
                second_copy_box = w.caption + "|" + w.message_text;
            return false;
        };
        Session::RunResult r = run->run();
        ASSERT_EQ(r.end, Session::End::finished) << when << ": " << r.message;
        EXPECT_EQ(second_copy_box,
                  "Lumivex Setup|Lumivex Setup is already running. Switch to it with the Task List (Ctrl+Esc), or "
                  "wait until it ends.")
            << when;
        EXPECT_TRUE(run->saw(kSucceeded)) << when;
        EXPECT_TRUE(run->machine().exists("C:\\LUMIVEX\\RUZIZEDU.EXE")) << when;
    }
}

// Another program holds a library of the same module name from another
// file, one without the licence: the setup program does not take that one
// for its own, but loads its own from the disk.
TEST_F(Chain, ALanguageLibraryOfAnotherFileIsReleasedAndItsOwnLoaded) {
    SetupRunOptions options;
    options.at_first_boot = [](Session& s) {
        win16::register_program("HOLDSLIB", [](uint16_t, uint16_t, char*, int16_t) -> int16_t {
            HINSTANCE lib = LoadLibrary("C:\\OTHER\\DAZEVUV.DLL");
            MSG msg;
            while (lib >= 32 && GetModuleUsage(lib) > 0 && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
            return 0;
        });
        EXPECT_TRUE(s.start_program("HOLDSLIB", "", SW_SHOWNORMAL, true).ok());
    };
    auto run = setup(options);
    run->machine().write("C:\\OTHER\\DAZEVUV.DLL",
                         lvtest::LibraryBuilder("DAZEVUV").string(IDS_INSTALLER_TITLE, "Stale").bytes());
    run->answer = [](const WindowView& w, UserInput& in) {
        return w.dialog_key == "DAZEVUV.9" && lvtest::click_button(w, in, IDCANCEL);
    };
    ASSERT_EQ(run->run().end, Session::End::finished);
    ASSERT_EQ(run->seen.size(), 1u);
    EXPECT_EQ(run->seen[0], "DAZEVUV.9");
}

// The installer's library put on the disk as it is (stored), under the
// name the install script gives it.
void store_language_library(const lvtest::fs::path& root, const std::string& bytes) {
    std::ofstream(root / "DISK1" / "ENGLIB.DLL", std::ios::binary) << bytes;
    std::string script = slurp(root / "DISK1" / "KLUNPACK.INI");
    size_t at = script.find("Language-1=English,DAZEVUV.DLL,1,ENGLIB.DLL,");
    ASSERT_NE(at, std::string::npos);
    script.replace(at, script.find("\r\n", at) - at,
                   "Language-1=English,DAZEVUV.DLL,1,ENGLIB.DLL," + std::to_string(bytes.size()) + ",N,TEMP_DIR");
    std::ofstream(root / "DISK1" / "KLUNPACK.INI", std::ios::binary) << script;
}

// A language library that is no module, or one whose texts are gone, is
// told as one that cannot be loaded: "0001", rather than an end without a
// word at its first missing text.
TEST_F(Chain, ALanguageLibraryThatDoesNotLoadOrHasNoTextsIsToldAs0001) {
    for (const std::string& bytes : {std::string("MZ this is no module at all"),
                                     lvtest::LibraryBuilder("DAZEVUV").string(1000, "a text of no use").bytes()}) {
        SetupRunOptions options;
        options.alter_media = [&](const lvtest::fs::path& root) { store_language_library(root, bytes); };
        auto run = setup(options);
        ASSERT_EQ(run->run().end, Session::End::finished);
        EXPECT_EQ(run->seen, std::vector<std::string>{"MessageBox: 0001"});
    }
}

TEST_F(Chain, CancellingTheModuleChoiceStillShowsTheOutcome) {
    auto run = setup();
    run->answer = [](const WindowView& w, UserInput& in) {
        return w.dialog_key == "DAZEVUV.1" && lvtest::click_button(w, in, IDCANCEL);
    };
    ASSERT_EQ(run->run().end, Session::End::finished);
    ASSERT_EQ(run->seen.size(), 3u);
    EXPECT_NE(run->seen[2].find(kFailed), std::string::npos);
    EXPECT_TRUE(run->log.contains(EventKind::message_box_shown, ""));
    EXPECT_EQ(run->sessions, 1);
}

TEST_F(Chain, NothingChosenIsASuccessWithNothingToDo) {
    auto run = setup();
    run->answer = choose(false, false);
    ASSERT_EQ(run->run().end, Session::End::finished);
    ASSERT_EQ(run->seen.size(), 3u);
    EXPECT_NE(run->seen[2].find(kSucceeded), std::string::npos);
    EXPECT_FALSE(run->saw(kRestartOffer));
}

// What the module choice proposes for the font manager, by what is loaded.
struct Loaded {
    const char* name;
    std::vector<std::pair<std::string, std::string>> drivers;  // module, version
    bool proposed;
    const char* up = "yes";
};

void PrintTo(const Loaded& l, std::ostream* os) { *os << l.name; }

class ChainFontManager : public Chain, public ::testing::WithParamInterface<Loaded> {};

TEST_P(ChainFontManager, ProposesItUnlessACurrentOneRuns) {
    SetupRunOptions options;
    options.adjust = [](win16::MachineSpec& spec) {
        for (const auto& [module, version] : GetParam().drivers) {
            spec.drivers.push_back(module);
            machine::set_program_setting(spec, "driver." + module, "version", version);
            machine::set_program_setting(spec, "driver." + module, "up", GetParam().up);
        }
    };
    auto run = setup(options);
    int proposed = -1;
    run->answer = [&](const WindowView& w, UserInput& in) {
        if (w.dialog_key != "DAZEVUV.1") return false;
        proposed = w.control(IDC_MODULE_QFM)->check;
        return lvtest::click_button(w, in, IDCANCEL);
    };
    ASSERT_EQ(run->run().end, Session::End::finished);
    EXPECT_EQ(proposed, GetParam().proposed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ChainFontManager,
    ::testing::Values(Loaded{"None", {}, true}, Loaded{"Version30", {{"QFM", "3.0"}}, true},
                      Loaded{"Version31", {{"QFM", "3.1"}}, false}, Loaded{"Version40", {{"QFM", "4.0"}}, false},
                      Loaded{"Version31NotUp", {{"QFM", "3.1"}}, true, "no"},
                      Loaded{"Qfm16Alone", {{"QFM16", "3.1"}}, false},
                      Loaded{"QfmBesideQfm16", {{"QFM16", "3.1"}, {"QFM", "3.0"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// How the font manager's setup program ends, and what the chain makes of it.
struct Ending {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    bool succeeded;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class ChainFontManagerSetup : public Chain, public ::testing::WithParamInterface<Ending> {};

TEST_P(ChainFontManagerSetup, TheChainWaitsForBothItsWindowAndItsReport) {
    SetupRunOptions options;
    options.adjust = [](win16::MachineSpec& spec) {
        for (const auto& [key, value] : GetParam().settings)
            machine::set_program_setting(spec, "program.QFMSETUP", key, value);
    };
    auto run = setup(options);
    run->answer = [](const WindowView& w, UserInput& in) {
        if (w.is_message_box && w.message_text.find(kRestartOffer) != std::string::npos)
            return lvtest::click_button(w, in, IDCANCEL);
        return choose(false, true)(w, in);
    };
    ASSERT_EQ(run->run().end, Session::End::finished);
    // The outcome comes only once the setup program has gone.
    const lvtest::LoggedEvent* ended = nullptr;
    const lvtest::LoggedEvent* outcome = nullptr;
    for (const auto& e : run->log.events) {
        if (e.kind == EventKind::program_ended && e.text.find("QFMSETUP") != std::string::npos) ended = &e;
        if (e.kind == EventKind::message_box_shown && e.window &&
            (e.window->message_text.find(kSucceeded) == 0 || e.window->message_text.find(kFailed) == 0))
            outcome = &e;
    }
    ASSERT_TRUE(ended && outcome);
    EXPECT_LT(ended - &run->log.events[0], outcome - &run->log.events[0]);
    EXPECT_EQ(run->saw(kSucceeded), GetParam().succeeded);
    EXPECT_EQ(run->saw(kFailed), !GetParam().succeeded);
    EXPECT_EQ(run->saw(kRestartOffer), GetParam().succeeded);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ChainFontManagerSetup,
    ::testing::Values(Ending{"WindowGoneBeforeTheReport", {{"report", "after-window"}}, true},
                      Ending{"ReportWhileTheWindowStays", {{"report", "before-window"}}, true},
                      Ending{"NonzeroStatus", {{"status", "3"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chain, ASetupProgramThatNeverReportsIsGivenUpAfterAMinute) {
    SetupRunOptions options;
    options.adjust = [](win16::MachineSpec& spec) {
        machine::set_program_setting(spec, "program.QFMSETUP", "report", "never");
    };
    auto run = setup(options);
    run->answer = choose(false, true);
    ASSERT_EQ(run->run().end, Session::End::finished);
    uint64_t gone = 0, told = 0;
    for (const auto& e : run->log.events) {
        if (e.kind == EventKind::program_ended && e.text.find("QFMSETUP") != std::string::npos) gone = e.time_ms;
        if (e.kind == EventKind::message_box_shown && e.window &&
            e.window->message_text.find("without reporting") != std::string::npos)
            told = e.time_ms;
    }
    ASSERT_GT(told, 0u);
    EXPECT_GE(told - gone, 59000u);
    EXPECT_TRUE(run->saw(kFailed));
    EXPECT_FALSE(run->saw(kRestartOffer));
}

struct StartError {
    const char* name;
    std::function<void(const lvtest::fs::path&)> spoil;
    const char* text;
};

void PrintTo(const StartError& e, std::ostream* os) { *os << e.name; }

class ChainStartErrors : public Chain, public ::testing::WithParamInterface<StartError> {};

TEST_P(ChainStartErrors, TellTheCodeAndCancelEndsTheRun) {
    SetupRunOptions options;
    options.alter_media = GetParam().spoil;
    auto run = setup(options);
    int errors = 0;
    run->answer = [&](const WindowView& w, UserInput& in) {
        if (w.is_message_box && w.message_text.find(GetParam().text) != std::string::npos)
            return ++errors == 2 && lvtest::click_button(w, in, IDCANCEL);  // OK once: asked again
        return choose(false, true)(w, in);
    };
    ASSERT_EQ(run->run().end, Session::End::finished);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(run->count_seen("DAZEVUV.2"), 2);
    EXPECT_TRUE(run->saw(kFailed));
    // The marks of a resume are taken away again.
    win16::Session after(run->machine().machine());
    win16::SessionBinding bind(after);
    char list[256];
    GetProfileString("windows", "run", "", list, sizeof list);
    EXPECT_STREQ(list, "");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ChainStartErrors,
    ::testing::Values(StartError{"FileMissing",
                                 [](const lvtest::fs::path& root) { lvtest::fs::remove(root / "QFM" / "QFMSETUP.EXE"); },
                                 "is not in the directory you gave"},
                      StartError{"NotAProgram",
                                 [](const lvtest::fs::path& root) {
                                     std::ofstream(root / "QFM" / "QFMSETUP.EXE", std::ios::binary) << "garbage";
                                 },
                                 "is not a valid Windows program"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chain, ARestartAnotherProgramRefusesIsTold) {
    SetupRunOptions options;
    options.at_first_boot = [](Session& s) {
        win16::register_program("REFUSER", [](uint16_t, uint16_t, char*, int16_t) -> int16_t {
            WNDCLASS wc{};
            wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                return m == WM_QUERYENDSESSION ? 0 : DefWindowProc(h, m, wp, lp);
            };
            wc.hInstance = GetCurrentTask();
            wc.lpszClassName = "Refuser";
            RegisterClass(&wc);
            CreateWindow("Refuser", "Unsaved work", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, GetCurrentTask(), nullptr);
            MSG msg;
            while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
            return 0;
        });
        EXPECT_TRUE(s.start_program("REFUSER", "", SW_SHOWNORMAL, true).ok());
    };
    auto run = setup(options);
    run->answer = choose(false, true);
    ASSERT_EQ(run->run().end, Session::End::finished);
    EXPECT_TRUE(run->saw(kRestartOffer));
    EXPECT_TRUE(run->saw("Windows could not be restarted"));
    EXPECT_EQ(run->sessions, 1);
}

}  // namespace
