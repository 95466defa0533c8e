// The main job as its users meet it: lvsetup install of the sample
// distribution, from its floppies or its network copy, answered by answers
// files that hold only what differs from the defaults.
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>

#include "install/install_fixture.h"

namespace {

using installtest::has;
using installtest::Install;
using installtest::InstallRun;

const std::string kName =
    "[DAZEVUV.5-0]\nEdit.8=Ada Lovelace\nEdit.13=Analytical Engines Ltd\nResult=OK\n";

// What every completed installation of the default components holds.
void expect_viewer_installed(const Install& t, const std::string& dir = "C:\\LUMIVEX") {
    std::string viewer = t.read(dir + "\\RUZIZEDU.EXE");
    EXPECT_NE(viewer.find("Ada Lovelace"), std::string::npos);
    EXPECT_NE(viewer.find("Analytical Engines Ltd"), std::string::npos);
    EXPECT_TRUE(t.exists(dir + "\\SAMPLES\\WELCOME.LVD"));
    EXPECT_TRUE(t.exists("C:\\WINDOWS\\SYSTEM\\LVPRINT.DRV"));
    EXPECT_TRUE(t.exists("C:\\QFMFONT\\LVSERIF.PFB"));
    EXPECT_NE(t.read("C:\\WINDOWS\\WIN.INI").find("LVD=" + dir + "\\RUZIZEDU.EXE ^.LVD"), std::string::npos);
}

TEST_F(Install, FromTheFloppiesEverythingIsInstalledAndSummarised) {
    InstallRun r = install(kName);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    expect_viewer_installed(*this);
    EXPECT_TRUE(has(r.out, "Installation completed"));
    EXPECT_TRUE(has(r.out, "Target directory: C:\\LUMIVEX"));
    EXPECT_TRUE(has(r.out, "Korvo: \"Lumivex\"  C:\\LUMIVEX\\RUZIZEDU.EXE"));
    EXPECT_TRUE(has(r.out, "Windows restarts: 1"));
    // The report says the same for scripts.
    EXPECT_TRUE(has(r.report, "\"outcome\": \"completed\""));
    EXPECT_TRUE(has(r.report, "{\"path\": \"C:\\\\LUMIVEX\\\\RUZIZEDU.EXE\", \"bytes\": 1048576}"));
    // The files it made, the group file too; not the profile files it edited.
    EXPECT_TRUE(has(r.report, "{\"path\": \"C:\\\\WINDOWS\\\\KORVO.GRP\""));
    EXPECT_FALSE(has(r.report, "{\"path\": \"C:\\\\WINDOWS\\\\SYSTEM.INI\""));
    EXPECT_TRUE(has(r.report, "{\"file\": \"C:\\\\WINDOWS\\\\SYSTEM.INI\", \"section\": \"386Enh\", \"line\": "
                              "\"device=C:\\\\WINDOWS\\\\SYSTEM\\\\LVVIEW.386\"}"));
    EXPECT_TRUE(has(r.report, "{\"group\": \"Korvo\", \"title\": \"Lumivex Read Me\""));
    EXPECT_TRUE(has(r.report, "\"font_manager\": \"installed"));
    // Each disk was put in when its prompt named it.
    for (int disk : {2, 3}) EXPECT_TRUE(has(r.report, "insert disk " + std::to_string(disk) + " into A:")) << disk;
    EXPECT_TRUE(has(r.report, "insert disk 4 into A:"));  // the font manager's
}

TEST_F(Install, FromTheNetworkCopyNothingIsAskedForAndNothingNeedsAnswering) {
    InstallRun r = install(kName, "network");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    expect_viewer_installed(*this);
    EXPECT_FALSE(has(r.report, "\"key\": \"DAZEVUV.2-"));
}

// Every file of a tree, by relative path, with its bytes.
std::map<std::string, std::string> tree_of(const std::filesystem::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        std::string name = std::filesystem::relative(e.path(), root).string();
        if (!e.is_regular_file()) {
            tree[name] = "<dir>";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        tree[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return tree;
}

// The distribution's share is mounted read-only: a target on it, where the
// answers put one, is refused and told, and the share's files stay as they
// were, byte for byte.
TEST_F(Install, TheNetworkCopyIsMountedReadOnlyAndNeverWritten) {
    std::filesystem::path media = copy_media("network");
    auto before = tree_of(media);
    InstallRun r = install(std::string(kName) + "[DAZEVUV.3-0]\nEdit.216=N:\\DISK3\nResult=OK\n", media.string());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.report, "Setup cannot create the file N:\\\\DISK3\\\\RUZIZEDU.EXE")) << r.report;
    EXPECT_EQ(tree_of(media), before);
    std::ifstream in(machine_ / "machine.ini");
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(ini.find("[drive.N]\r\nkind=remote\r\ncapacity=1073741824\r\npath="), std::string::npos) << ini;
    EXPECT_NE(ini.find("readonly=yes\r\n"), std::string::npos) << ini;
}

struct Choice {
    const char* name;
    const char* answers;
    std::vector<const char*> present, absent;
};

void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }

class InstallChoices : public Install, public ::testing::WithParamInterface<Choice> {};

TEST_P(InstallChoices, InstallWhatWasChosenAndNoMore) {
    InstallRun r = install(kName + GetParam().answers);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    for (const char* f : GetParam().present) EXPECT_TRUE(exists(f)) << f;
    for (const char* f : GetParam().absent) EXPECT_FALSE(exists(f)) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Components, InstallChoices,
    ::testing::Values(
        Choice{"TheViewerAlone", "[DAZEVUV.3-0]\nCheck.204=0\nCheck.201=0\n",
               {"C:\\LUMIVEX\\RUZIZEDU.EXE", "C:\\LUMIVEX\\README.WRI", "C:\\QFM\\QFM.EXE"},
               {"C:\\LUMIVEX\\SAMPLES", "C:\\WINDOWS\\SYSTEM\\LVPRINT.DRV"}},
        Choice{"OnlyTheFontManager", "[DAZEVUV.1-0]\nCheck.102=0\n", {"C:\\QFM\\QFM.EXE", "C:\\WINDOWS\\QFM.INI"},
               {"C:\\LUMIVEX", "C:\\WINDOWS\\KORVO.GRP"}},
        Choice{"NothingChosen", "[DAZEVUV.1-0]\nCheck.101=0\nCheck.102=0\n", {},
               {"C:\\LUMIVEX", "C:\\QFM", "C:\\WINDOWS\\QFM.INI"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Cancel {
    const char* name;
    const char* answers;   // besides the name (unless they answer its dialog)
    const char* where;     // the dialog the summary names
    std::vector<const char*> present, absent;
};

void PrintTo(const Cancel& c, std::ostream* os) { *os << c.name; }

class InstallCancelled : public Install, public ::testing::WithParamInterface<Cancel> {};

TEST_P(InstallCancelled, EndsWhereTheUserCancelledKeepingWhatWasDone) {
    std::string answers = GetParam().answers;
    InstallRun r = install(answers.find("DAZEVUV.5-0") == std::string::npos ? kName + answers : answers);
    EXPECT_EQ(r.status, 3) << r.out;  // cancelled by the user
    EXPECT_TRUE(has(r.out, "Installation cancelled: cancelled at")) << r.out;
    EXPECT_TRUE(has(r.out, GetParam().where)) << r.out;
    EXPECT_TRUE(has(r.err, "installation cancelled"));
    EXPECT_TRUE(has(r.report, "\"outcome\": \"cancelled\""));
    for (const char* f : GetParam().present) EXPECT_TRUE(exists(f)) << f;
    for (const char* f : GetParam().absent) EXPECT_FALSE(exists(f)) << f;
    // No restart was offered, and none of the marks of a continuation stay.
    EXPECT_FALSE(has(r.report, "Windows must be restarted"));
    EXPECT_EQ(read("C:\\WINDOWS\\WIN.INI").find("run=C:\\TEMP\\KLBSETUP.EXE"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    AtEachDialog, InstallCancelled,
    ::testing::Values(
        Cancel{"TheLicence", "[DAZEVUV.9-0]\nResult=Cancel\n", "[DAZEVUV.9-0]", {}, {"C:\\LUMIVEX", "C:\\QFM"}},
        Cancel{"TheModuleChoice", "[DAZEVUV.1-0]\nResult=Cancel\n", "[DAZEVUV.1-0]", {}, {"C:\\LUMIVEX"}},
        Cancel{"TheOptions", "[DAZEVUV.3-0]\nResult=Cancel\n", "[DAZEVUV.3-0]", {}, {"C:\\LUMIVEX\\RUZIZEDU.EXE"}},
        Cancel{"ThePersonalData", "[DAZEVUV.5-0]\nResult=Cancel\n", "[DAZEVUV.5-0]", {"C:\\LUMIVEX"},
               {"C:\\LUMIVEX\\RUZIZEDU.EXE"}},
        // The second disk's prompt: the first disk's files stay.
        Cancel{"ADiskPrompt", "[DAZEVUV.2-1]\nResult=Cancel\n", "[DAZEVUV.2-1]",
               {"C:\\LUMIVEX\\RUZIZEDU.EXE", "C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL"}, {"C:\\LUMIVEX\\LVRES.DLL", "C:\\QFM"}},
        // Mid-file in the progress window: the file being copied was written
        // beside its name, and nothing of it is left.
        Cancel{"TheProgressWindow", "[DAZEVUV.7-0]\nResult=Cancel\n", "[DAZEVUV.7-0]", {"C:\\LUMIVEX"},
               {"C:\\LUMIVEX\\RUZIZEDU.EXE", "C:\\LUMIVEX\\~KLNEW.$$$", "C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL",
                "C:\\QFM"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Install, AWrongDiskIsToldAndAskedForAgain) {
    InstallRun r = install(kName + "[DAZEVUV.2-1]\nDisk.A=3\nResult=OK\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.report, "This is not the disk Setup needs"));
    EXPECT_TRUE(has(r.report, "\"key\": \"DAZEVUV.2-2\""));
    expect_viewer_installed(*this);
}

TEST_F(Install, ADiskTakenOutMidFileFailsThatFileWithAMessage) {
    InstallRun r = install(kName + "[DAZEVUV.7-0]\nDisk.A=0\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "Installation failed: \"")) << r.out;
    EXPECT_TRUE(has(r.out, "RUZIZEDU")) << r.out;
    EXPECT_TRUE(has(r.report, "take the disk out of A:"));
}

// A shared file made newer than the one on the disks, with other bytes.
void make_newer(Install& t, const std::string& dos_path) {
    std::ofstream(t.host(dos_path), std::ios::binary) << "a newer library of another program";
    auto later = std::filesystem::file_time_type::clock::now() + std::chrono::hours(24);
    std::filesystem::last_write_time(t.host(dos_path), later);
}

TEST_F(Install, AReinstallAsksBeforeANewerSharedFileAndAddsNoSecondItem) {
    ASSERT_EQ(install(kName).status, 0);
    std::string original = installtest::built_bytes("dist/payload/viewer/LUMIVIEW.DLL");
    for (const char* answer : {"Cancel", "OK"}) {
        make_newer(*this, "C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL");
        InstallRun again = install(kName + "[DAZEVUV.8-0]\nResult=" + answer + "\n");
        ASSERT_EQ(again.status, 0) << answer << again.out;
        EXPECT_TRUE(has(again.report, "\"key\": \"DAZEVUV.8-0\"")) << answer;
        std::string now = read("C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL");
        if (std::string(answer) == "Cancel")
            EXPECT_EQ(now, "a newer library of another program");
        else
            EXPECT_EQ(now, original);
        // The files installed again over the old ones are listed.
        EXPECT_TRUE(has(again.report, "{\"path\": \"C:\\\\LUMIVEX\\\\RUZIZEDU.EXE\", \"bytes\": 1048576}")) << answer;
        // The group holds its two items already: none is added.
        EXPECT_TRUE(has(again.out, "Program Manager items added: 0")) << answer;
        EXPECT_TRUE(has(again.report, "\"program_manager_items\": []")) << answer;
    }
}

TEST_F(Install, ATargetOnAnotherDrive) {
    make_machine();
    add_drive_d("100M");
    InstallRun r = install(kName + "[DAZEVUV.3-0]\nEdit.216=D:\\LUMIVEX\nResult=OK\n");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    expect_viewer_installed(*this, "D:\\LUMIVEX");
    EXPECT_FALSE(exists("C:\\LUMIVEX"));
}

TEST_F(Install, ADriveTooSmallIsWarnedOfThenFillsHalfWay) {
    make_machine();
    add_drive_d("1M");
    InstallRun r = install(kName + "[DAZEVUV.3-0]\nEdit.216=D:\\LUMIVEX\nResult=OK\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.report, "may not have enough free space"));
    EXPECT_TRUE(has(r.out, "Installation failed")) << r.out;
    // The file that did not fit is not left cut short under its name.
    EXPECT_FALSE(exists("D:\\LUMIVEX\\RUZIZEDU.EXE"));
    EXPECT_FALSE(exists("D:\\LUMIVEX\\~KLNEW.$$$"));
}

// A reinstall that does not finish the viewer, however it stops there,
// leaves the viewer installed before as it was, stamped with the name it
// had: the new one takes its name only once whole.
TEST_F(Install, AReinstallStoppedMidViewerLeavesTheOldViewerWhole) {
    ASSERT_EQ(install(kName).status, 0);
    const std::string installed = read("C:\\LUMIVEX\\RUZIZEDU.EXE");
    const std::string other = "[DAZEVUV.5-0]\nEdit.8=Grace Hopper\nEdit.13=Navy\nResult=OK\n";
    for (const char* stop : {"Result=Cancel", "Disk.A=0"}) {
        InstallRun r = install(other + "[DAZEVUV.7-0]\n" + stop + "\n");
        EXPECT_EQ(r.status, std::string(stop) == "Result=Cancel" ? 3 : 1) << stop << r.out;
        EXPECT_TRUE(has(r.report, "RUZIZEDU.EX")) << stop << r.out;  // it was being copied
        EXPECT_TRUE(read("C:\\LUMIVEX\\RUZIZEDU.EXE") == installed) << stop;
        EXPECT_FALSE(exists("C:\\LUMIVEX\\~KLNEW.$$$")) << stop;
        EXPECT_FALSE(exists("C:\\LUMIVEX\\~KLOLD.$$$")) << stop;
    }
}

struct FontManagerEnd {
    const char* name;
    const char* key;
    const char* value;
    const char* outcome;
    const char* told;
};

void PrintTo(const FontManagerEnd& e, std::ostream* os) { *os << e.name; }

class InstallFontManager : public Install, public ::testing::WithParamInterface<FontManagerEnd> {};

TEST_P(InstallFontManager, ItsSetupProgramsEndDecidesTheOutcome) {
    make_machine();
    set_machine_key("program.QFMSETUP", GetParam().key, GetParam().value);
    InstallRun r = install(kName);
    EXPECT_TRUE(has(r.report, std::string("\"outcome\": \"") + GetParam().outcome + "\"")) << r.out;
    EXPECT_TRUE(has(r.report, GetParam().told)) << r.out;
    expect_viewer_installed(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, InstallFontManager,
    ::testing::Values(FontManagerEnd{"Failing", "status", "3", "failed", "not installed: its setup program ran"},
                      FontManagerEnd{"NeverReporting", "report", "never", "failed", "without reporting"},
                      FontManagerEnd{"RestartingWindowsHalfWay", "restart", "once", "completed", "\"restarts\": 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Install, AFontManagerSetUpBeforeIsNotClaimedForAFailedRun) {
    ASSERT_EQ(install(kName).status, 0);
    set_machine_key("driver.QFM", "up", "no");  // so that it is offered again
    set_machine_key("program.QFMSETUP", "status", "3");
    InstallRun again = install(kName);
    EXPECT_TRUE(has(again.out, "Font manager: its setup program ran again; it was set up before")) << again.out;
    EXPECT_FALSE(has(again.out, "Font manager: installed")) << again.out;
    // A reason is one line of the message that told it.
    EXPECT_EQ(again.out.substr(0, again.out.find('\n')).find('\r'), std::string::npos);
}

// The font manager's directories as a QFM.INI from before names them: the
// fonts go there, its setup program keeps them (a key missing or empty
// gets its default) and the summary names where the fonts are.
struct FontDirs {
    const char* name;
    const char* answers;  // besides the name
    const char* qfm_ini;
    const char* pfb;      // where QFM.INI says they are afterwards
    const char* pfm;
    bool fonts;           // the viewer's fonts installed there
};

void PrintTo(const FontDirs& d, std::ostream* os) { *os << d.name; }

class InstallFontDirectories : public Install, public ::testing::WithParamInterface<FontDirs> {};

TEST_P(InstallFontDirectories, AreKeptAsConfiguredAndNamedWhereTheFontsAre) {
    make_machine();
    std::ofstream(host("C:\\WINDOWS\\QFM.INI"), std::ios::binary) << GetParam().qfm_ini;
    InstallRun r = install(kName + GetParam().answers);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const std::string pfb = GetParam().pfb, pfm = GetParam().pfm;
    const std::string ini = read("C:\\WINDOWS\\QFM.INI");
    EXPECT_TRUE(has(ini, "PFB_Dir=" + pfb + "\r\n")) << ini;
    EXPECT_TRUE(has(ini, "PFM_Dir=" + pfm + "\r\n")) << ini;
    EXPECT_TRUE(has(ini, "Language=English\r\n")) << ini;
    EXPECT_TRUE(exists(pfb) && exists(pfm)) << pfb << ", " << pfm;
    if (GetParam().fonts) {
        EXPECT_TRUE(exists(pfb + "\\LVSERIF.PFB"));
        EXPECT_TRUE(exists(pfm + "\\LVSERIF.PFM"));
    }
    const std::string told = "installed; its driver loads at boot, fonts in " + pfb + " and " + pfm;
    EXPECT_TRUE(has(r.out, "Font manager: " + told + "\n")) << r.out;
    std::string json = told;
    for (size_t at = 0; (at = json.find('\\', at)) != std::string::npos; at += 2) json.insert(at, "\\");
    EXPECT_TRUE(has(r.report, "\"font_manager\": \"" + json + "\"")) << r.report;
}

INSTANTIATE_TEST_SUITE_P(
    FromQfmIni, InstallFontDirectories,
    ::testing::Values(
        FontDirs{"BothNamed", "", "[Setup]\r\nLanguage=English\r\nPFM_Dir=C:\\MYFONTS\\PFM\r\nPFB_Dir=C:\\MYFONTS\r\n",
                 "C:\\MYFONTS", "C:\\MYFONTS\\PFM", true},
        FontDirs{"OneEmptyTheOtherMissing", "", "[Setup]\r\nLanguage=English\r\nPFB_Dir=\r\n", "C:\\QFMFONT",
                 "C:\\QFMFONT\\PFM", true},
        FontDirs{"OneNamedTheOtherEmpty", "", "[Setup]\r\nPFM_Dir=\r\nLanguage=English\r\nPFB_Dir=C:\\MYFONTS\r\n",
                 "C:\\MYFONTS", "C:\\QFMFONT\\PFM", true},
        // Nobody made them before its setup program: it makes them, parents first.
        FontDirs{"NamedAndMissingWithOnlyTheFontManager", "[DAZEVUV.1-0]\nCheck.102=0\n",
                 "[Setup]\r\nLanguage=English\r\nPFM_Dir=C:\\TYPE\\METRICS\r\nPFB_Dir=C:\\OUTLINES\\TYPE1\r\n",
                 "C:\\OUTLINES\\TYPE1", "C:\\TYPE\\METRICS", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Install, UsageErrorsAreTwoAndChangeNothing) {
    for (const char* more : {"--layout sideways", "--time-limit 0", "--frobnicate"}) {
        InstallRun r = install(kName, "floppy", more);
        EXPECT_EQ(r.status, 2) << more;
        EXPECT_FALSE(std::filesystem::exists(machine_)) << more;
    }
    InstallRun r = install(kName, (dir_.path() / "nowhere").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.err, "no such directory"));
}

// The disk markers lvsetup reads for the floppies' labels are read as the
// machine reads the disks: a link is not followed (a file outside the media
// lends no label), a FIFO or a device is no marker, and only a marker's few
// bytes are read.
TEST_F(Install, DiskMarkersAreReadAsTheMachineReadsThemAndNoFurther) {
    namespace fs = std::filesystem;
    fs::path media = copy_media("floppy");
    std::ofstream(dir_.path() / "secret.txt") << "first line\nTHE SECRET LINE\n";
    fs::remove(media / "DISK2" / "DISK2");
    fs::create_symlink(dir_.path() / "secret.txt", media / "DISK2" / "DISK2");
    fs::remove(media / "DISK3" / "DISK3");
    ASSERT_EQ(mkfifo((media / "DISK3" / "DISK3").c_str(), 0600), 0);
    fs::remove(media / "DISK1" / "DISK1");
    fs::create_symlink("/dev/zero", media / "DISK1" / "DISK1");
    InstallRun r = install("[DAZEVUV.9-0]\nResult=Cancel\n", media.string());
    EXPECT_EQ(r.status, 3) << r.err;  // the licence declined
    std::ifstream in(machine_ / "machine.ini");
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ini.find("SECRET"), std::string::npos) << ini;
    EXPECT_NE(ini.find("disk1.label=Disk 1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("disk2.label=Disk 2\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("disk3.label=Disk 3\r\n"), std::string::npos) << ini;
}

// "0001" is all the setup program can say without its language library:
// the summary says what it means, naming the file.
TEST_F(Install, TheSummarySaysWhat0001MeansAndNamesTheLibrary) {
    std::filesystem::path media = copy_media("floppy");
    const std::string bytes = "MZ this is no module at all";
    std::ofstream(media / "DISK1" / "ENGLIB.DLL", std::ios::binary) << bytes;
    std::ifstream in(media / "DISK1" / "KLUNPACK.INI", std::ios::binary);
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    size_t at = script.find("Language-1=English,DAZEVUV.DLL,1,ENGLIB.DLL,");
    ASSERT_NE(at, std::string::npos);
    script.replace(at, script.find("\r\n", at) - at,
                   "Language-1=English,DAZEVUV.DLL,1,ENGLIB.DLL," + std::to_string(bytes.size()) + ",N,TEMP_DIR");
    std::ofstream(media / "DISK1" / "KLUNPACK.INI", std::ios::binary) << script;
    InstallRun r = install(kName, media.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.out, "Installation failed: \"0001\" [MessageBox-0]: the setup program could not load its "
                           "language library C:\\TEMP\\DAZEVUV.DLL"))
        << r.out;
}

// The summary is UTF-8 for the terminal: the machine's ANSI characters as
// themselves, whatever the file system's OEM names, and a target typed with
// ".." as the directory it is.
TEST_F(Install, TheSummaryShowsTheMachinesTextAsUtf8AndTheTargetAsTheProgramTookIt) {
    InstallRun r = install("[DAZEVUV.3-0]\r\nEdit.216=C:\\..\\..\\R\xC9SUM\xC9\r\nResult=OK\r\n" + std::string(kName));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "Target directory: C:\\R\xC3\x89SUM\xC3\x89\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  C:\\R\xC3\x89SUM\xC3\x89\\  (")) << r.out;
    EXPECT_TRUE(has(r.out, "[Lumivex] Directory=C:\\R\xC3\x89SUM\xC3\x89\\\n")) << r.out;
    EXPECT_EQ(r.out.find('\x90'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\xC9"), std::string::npos) << r.out;
}

// On a terminal the progress is one line for the whole installation: its
// percentage of all the bytes to install never goes back (the status
// window's bar starts again for every group, and reads as empty while a
// disk prompt covers it) and ends at 100.
TEST_F(Install, OnATerminalTheProgressIsOneLineForTheWholeInstallation) {
    namespace fs = std::filesystem;
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) for a terminal";
    std::ofstream(dir_.path() / "answers.ini") << kName;
    const fs::path typescript = dir_.path() / "typescript";
    const std::string command = std::string(LV_BUILD_BIN_DIR) + "/lvsetup install --machine '" + machine_.string() +
                                "' --media '" + std::string(LV_BUILD_BIN_DIR) + "/../dist/floppy' --answers '" +
                                (dir_.path() / "answers.ini").string() + "' >/dev/null";
    ASSERT_EQ(std::system(("script -qec \"" + command + "\" '" + typescript.string() + "' >/dev/null").c_str()), 0);
    std::ifstream in(typescript, std::ios::binary);
    std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // What lvsetup wrote, between script's own first and last lines.
    shown = shown.substr(shown.find('\r'));
    shown = shown.substr(0, shown.rfind("Script done"));
    std::vector<int> percentages;
    for (size_t at = shown.find("%"); at != std::string::npos; at = shown.find("%", at + 1)) {
        size_t start = shown.find_last_of(' ', at);
        percentages.push_back(std::atoi(shown.substr(start + 1, at - start - 1).c_str()));
    }
    ASSERT_GT(percentages.size(), 20u) << shown;
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end())) << shown;
    EXPECT_EQ(percentages.back(), 100);
    EXPECT_EQ(shown.find('\n'), shown.size() - 1) << "one line, written over, and ended";
}

}  // namespace
