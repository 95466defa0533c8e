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
#include <sstream>
#include <iterator>

#include "install/install_fixture.h"
#include "machine/install_record.h"

namespace {

using installtest::entry;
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
    EXPECT_TRUE(has(r.out, "Target directory: C:\\LUMIVEX\n"));
    EXPECT_TRUE(has(r.out, "Korvo: \"Lumivex\"  C:\\LUMIVEX\\RUZIZEDU.EXE"));
    EXPECT_TRUE(has(r.out, "Windows restarts: 1"));
    EXPECT_FALSE(has(r.out, "Already installed"));
    EXPECT_FALSE(has(r.out, "Windows must be restarted"));
    // The report says the same for scripts, as data.
    const nlohmann::json& j = r.json;
    EXPECT_EQ(j["outcome"], "completed");
    EXPECT_EQ(j["already_installed_in"], "");
    EXPECT_EQ(j["components"], nlohmann::json::parse(R"({"viewer_program": true, "sample_documents": true,
                                                         "printer_driver": true, "font_manager": true})"));
    const nlohmann::json* viewer = entry(j["files"], "path", "C:\\LUMIVEX\\RUZIZEDU.EXE");
    ASSERT_TRUE(viewer) << j["files"];
    EXPECT_EQ((*viewer)["bytes"], 1048576);
    EXPECT_EQ((*viewer)["replaced"], false);
    // The files it made, the group file too; not the profile files it edited.
    EXPECT_TRUE(entry(j["files"], "path", "C:\\WINDOWS\\KORVO.GRP"));
    EXPECT_FALSE(entry(j["files"], "path", "C:\\WINDOWS\\SYSTEM.INI"));
    EXPECT_TRUE(entry(j["profile_entries"], "line", "device=C:\\WINDOWS\\SYSTEM\\LVVIEW.386"));
    const nlohmann::json* readme = entry(j["program_manager_items"], "title", "Lumivex Read Me");
    ASSERT_TRUE(readme);
    EXPECT_EQ((*readme)["group"], "Korvo");
    EXPECT_EQ(j["font_manager"], "installed; its driver loads at boot, fonts in C:\\QFMFONT and C:\\QFMFONT\\PFM");
    EXPECT_EQ(j["font_manager_state"], "installed");
    EXPECT_EQ(j["font_directories"], nlohmann::json::parse(R"({"pfb": "C:\\QFMFONT", "pfm": "C:\\QFMFONT\\PFM"})"));
    EXPECT_EQ(j["restart_pending"], false);
    // The setup program's own files are told apart from the product's: its
    // copies in the temporary directory, the file that lists them and its
    // state file with the lines it wrote there.
    for (const char* own : {"C:\\TEMP\\KLBSETUP.EXE", "C:\\TEMP\\KLUNPACK.INI", "C:\\TEMP\\DAZEVUV.DLL",
                            "C:\\WINDOWS\\~LUMIVEX.TMP", "C:\\WINDOWS\\KLUNPACK.INI"}) {
        EXPECT_TRUE(entry(j["working_files"]["files"], "path", own)) << own;
        EXPECT_FALSE(entry(j["files"], "path", own)) << own;
    }
    EXPECT_TRUE(entry(j["working_files"]["profile_entries"], "line", "Reboot=1"));
    EXPECT_FALSE(entry(j["profile_entries"], "file", "C:\\WINDOWS\\KLUNPACK.INI"));
    const size_t own_files = r.out.find("Setup's own working files: 5, ");
    ASSERT_NE(own_files, std::string::npos) << r.out;
    EXPECT_GT(r.out.find("KLBSETUP.EXE"), own_files) << r.out;
    EXPECT_GT(r.out.find("[States] Reboot=1"), own_files) << r.out;
    EXPECT_TRUE(has(r.out, "Files installed: " + std::to_string(j["files"].size()) + ", ")) << r.out;
    // Each disk was put in when its prompt named it.
    for (int disk : {2, 3}) EXPECT_TRUE(has(r.report, "insert disk " + std::to_string(disk) + " into A:")) << disk;
    EXPECT_TRUE(has(r.report, "insert disk 4 into A:"));  // the font manager's
}

// The README's sample summary is what ./run prints (shortened where a line
// says "..."): its lines come, whole and in order, from the same run.
TEST_F(Install, TheReadmesSummaryIsTheMainJobs) {
    std::ifstream readme(LV_SOURCE_TREE "/README.md");
    std::ifstream answers(LV_SOURCE_TREE "/dist/answers.ini");
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    const std::string answered((std::istreambuf_iterator<char>(answers)), std::istreambuf_iterator<char>());
    const size_t intro = text.find("and ends with its summary (shortened here");
    ASSERT_NE(intro, std::string::npos);
    const size_t from = text.find("```\n", intro) + 4, to = text.find("```\n", from);
    ASSERT_LT(from, to);
    InstallRun r = install(answered, "floppy", "--check-items");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    std::istringstream sample(text.substr(from, to - from));
    const std::string out = "\n" + r.out;
    size_t at = 0;
    int lines = 0;
    for (std::string line; std::getline(sample, line);) {
        if (line.find("...") != std::string::npos) continue;
        const size_t found = out.find("\n" + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "the README's line \"" << line << "\" is not in the run's summary, after "
                                            << lines << " that are:\n" << r.out;
        at = found + line.size() + 1;  // at its line's end, the next line's start
        ++lines;
    }
    EXPECT_GT(lines, 20);
}

// The report names the control of each input briefly and holds a dialog's
// long texts once: the licence's kilobytes are there once, however the user
// went at them.
TEST_F(Install, TheReportHoldsTheLicencesTextOnce) {
    InstallRun r = install("[DAZEVUV.9-0]\nEdit.10=x\nResult=OK\n" + kName);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(installtest::occurrences(r.report, "1. GRANT OF LICENCE."), 1u);
    const nlohmann::json& licence = r.json["dialogs"][0];
    EXPECT_EQ(licence["key"], "DAZEVUV.9-0");
    EXPECT_EQ(licence["input"][0], "type \"x\" into edit 10");
    std::string text;
    for (const auto& t : licence["texts"])
        if (t["id"] == 10) text = t["text"];
    EXPECT_EQ(text.rfind("KORVO END-USER LICENCE AGREEMENT", 0), 0u) << licence["texts"];
    // The answers are what the user can change; the licence is none.
    EXPECT_EQ(licence["answers"], nlohmann::json::object());
    const nlohmann::json* personal = entry(r.json["dialogs"], "key", "DAZEVUV.5-0");
    ASSERT_TRUE(personal);
    EXPECT_EQ((*personal)["answers"],
              nlohmann::json::parse(R"({"Edit.8": "Ada Lovelace", "Edit.13": "Analytical Engines Ltd"})"));
}

// Declined at its offer, the restart the font manager needs is still to
// come, and the summary says so.
TEST_F(Install, ADeclinedRestartIsToldAsPending) {
    InstallRun r = install(kName + "[MessageBox-2]\nResult=Cancel\n");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(has(r.json["dialogs"].back()["text"].get<std::string>(), "Windows must be restarted"));
    EXPECT_TRUE(has(r.out, "Font manager: installed;"));
    EXPECT_TRUE(has(r.out, "Windows restarts: 0\nWindows must be restarted before the font manager works\n")) << r.out;
    EXPECT_EQ(r.json["restart_pending"], true);
    EXPECT_EQ(r.json["restarts"], 0);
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
    const char* target;    // the target directory named: only where a file went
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
    EXPECT_EQ(r.json["outcome"], "cancelled");
    const std::string target = GetParam().target;
    EXPECT_TRUE(has(r.out, "Target directory: " + (target.empty() ? "(none)" : target) + "\n")) << r.out;
    EXPECT_EQ(r.json["target_directory"], target);
    for (const char* f : GetParam().present) EXPECT_TRUE(exists(f)) << f;
    for (const char* f : GetParam().absent) EXPECT_FALSE(exists(f)) << f;
    // No restart was offered, and none of the marks of a continuation stay.
    EXPECT_FALSE(has(r.report, "Windows must be restarted"));
    EXPECT_EQ(read("C:\\WINDOWS\\WIN.INI").find("run=C:\\TEMP\\KLBSETUP.EXE"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    AtEachDialog, InstallCancelled,
    ::testing::Values(
        Cancel{"TheLicence", "[DAZEVUV.9-0]\nResult=Cancel\n", "[DAZEVUV.9-0]", "", {}, {"C:\\LUMIVEX", "C:\\QFM"}},
        Cancel{"TheModuleChoice", "[DAZEVUV.1-0]\nResult=Cancel\n", "[DAZEVUV.1-0]", "", {}, {"C:\\LUMIVEX"}},
        Cancel{"TheOptions", "[DAZEVUV.3-0]\nResult=Cancel\n", "[DAZEVUV.3-0]", "", {}, {"C:\\LUMIVEX\\RUZIZEDU.EXE"}},
        // The target directory is made, but nothing is put there.
        Cancel{"ThePersonalData", "[DAZEVUV.5-0]\nResult=Cancel\n", "[DAZEVUV.5-0]", "", {"C:\\LUMIVEX"},
               {"C:\\LUMIVEX\\RUZIZEDU.EXE"}},
        // The second disk's prompt: the first disk's files stay.
        Cancel{"ADiskPrompt", "[DAZEVUV.2-1]\nResult=Cancel\n", "[DAZEVUV.2-1]", "C:\\LUMIVEX",
               {"C:\\LUMIVEX\\RUZIZEDU.EXE", "C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL"}, {"C:\\LUMIVEX\\LVRES.DLL", "C:\\QFM"}},
        // Mid-file in the progress window: the file being copied was written
        // beside its name, and nothing of it is left.
        Cancel{"TheProgressWindow", "[DAZEVUV.7-0]\nResult=Cancel\n", "[DAZEVUV.7-0]", "", {"C:\\LUMIVEX"},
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

// The disk goes in the first file: the run fails before it put any file
// there, so it names no target directory.
TEST_F(Install, ADiskTakenOutMidFileFailsThatFileWithAMessage) {
    InstallRun r = install(kName + "[DAZEVUV.7-0]\nDisk.A=0\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "Installation failed: \"")) << r.out;
    EXPECT_TRUE(has(r.out, "RUZIZEDU")) << r.out;
    EXPECT_TRUE(has(r.report, "take the disk out of A:"));
    EXPECT_TRUE(has(r.out, "Target directory: (none)\n")) << r.out;
    EXPECT_EQ(r.json["target_directory"], "");
    EXPECT_EQ(r.json["files"], nlohmann::json::array());
}

// A shared file made newer than the one on the disks, with other bytes.
void make_newer(Install& t, const std::string& dos_path) {
    std::ofstream(t.host(dos_path), std::ios::binary) << "a newer library of another program";
    auto later = std::filesystem::file_time_type::clock::now() + std::chrono::hours(24);
    std::filesystem::last_write_time(t.host(dos_path), later);
}

// A reinstall says so: what it replaced, and the newer file the user kept
// at the replace question. The font manager that the first installation
// set up runs, so it is not proposed again, and is told as already there.
TEST_F(Install, AReinstallTellsWhatItReplacedAndKeptAndAddsNoSecondItem) {
    ASSERT_EQ(install(kName).status, 0);
    const std::string original = installtest::built_bytes("dist/payload/viewer/LUMIVIEW.DLL");
    const std::string newer = "a newer library of another program";
    for (const std::string answer : {"Cancel", "OK"}) {
        make_newer(*this, "C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL");
        InstallRun again = install(kName + "[DAZEVUV.8-0]\nResult=" + answer + "\n");
        ASSERT_EQ(again.status, 0) << answer << again.out;
        const nlohmann::json& j = again.json;
        EXPECT_TRUE(entry(j["dialogs"], "key", "DAZEVUV.8-0")) << answer;
        const bool kept = answer == "Cancel";
        EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL"), kept ? newer : original) << answer;
        EXPECT_EQ(j["already_installed_in"], "C:\\LUMIVEX") << answer;
        EXPECT_TRUE(has(again.out, "Already installed in C:\\LUMIVEX: " + std::to_string(j["files"].size()) +
                                       " files replaced, " + (kept ? "1 newer file" : "0 newer files") + " kept\n"))
            << answer << again.out;
        // Every file it installed again was there before.
        const nlohmann::json* viewer = entry(j["files"], "path", "C:\\LUMIVEX\\RUZIZEDU.EXE");
        ASSERT_TRUE(viewer) << answer;
        EXPECT_EQ((*viewer)["bytes"], 1048576);
        for (const auto& f : j["files"]) EXPECT_EQ(f["replaced"], true) << answer << f;
        EXPECT_TRUE(has(again.out, "    RUZIZEDU.EXE  1,048,576  replaced\n")) << again.out;
        const nlohmann::json* library = entry(j["files"], "path", "C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL");
        const nlohmann::json* library_kept = entry(j["files_kept"], "path", "C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL");
        EXPECT_EQ(library == nullptr, kept) << answer;
        ASSERT_EQ(library_kept != nullptr, kept) << answer << j["files_kept"];
        if (kept) {
            EXPECT_EQ((*library_kept)["bytes"], newer.size());
            EXPECT_TRUE(has(again.out, "Files kept: 1 (newer than Setup's, kept at the replace question)\n"
                                       "  C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL  34\n"))
                << again.out;
        }
        EXPECT_TRUE(has(again.out, "Font manager: already installed")) << again.out;
        EXPECT_EQ(j["font_manager_state"], "already_installed");
        EXPECT_EQ(j["components"]["font_manager"], false);
        // The group holds its two items already: none is added.
        EXPECT_TRUE(has(again.out, "Program Manager items added: 0")) << answer;
        EXPECT_EQ(j["program_manager_items"], nlohmann::json::array()) << answer;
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
    const char* state;  // the font manager's, as the report gives it
};

void PrintTo(const FontManagerEnd& e, std::ostream* os) { *os << e.name; }

class InstallFontManager : public Install, public ::testing::WithParamInterface<FontManagerEnd> {};

TEST_P(InstallFontManager, ItsSetupProgramsEndDecidesTheOutcome) {
    make_machine();
    set_machine_key("program.QFMSETUP", GetParam().key, GetParam().value);
    InstallRun r = install(kName);
    EXPECT_EQ(r.json["outcome"], GetParam().outcome) << r.out;
    EXPECT_TRUE(has(r.report, GetParam().told)) << r.out;
    EXPECT_EQ(r.json["font_manager_state"], GetParam().state) << r.out;
    // Its line never says more than the installation's outcome does.
    EXPECT_EQ(has(r.out, "Font manager: installed"), std::string(GetParam().outcome) == "completed") << r.out;
    expect_viewer_installed(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, InstallFontManager,
    ::testing::Values(
        FontManagerEnd{"Failing", "status", "3", "failed", "not installed: its setup program ran", "not_installed"},
        // It did its work but never said so: the installation is not complete, nor is the font manager.
        FontManagerEnd{"NeverReporting", "report", "never", "failed",
                       "not installed completely: its setup program ended without reporting", "unreported"},
        FontManagerEnd{"RestartingWindowsHalfWay", "restart", "once", "completed", "\"restarts\": 2", "installed"}),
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
    EXPECT_EQ(r.json["font_manager"], told);
    EXPECT_EQ(r.json["font_directories"]["pfb"], pfb);
    EXPECT_EQ(r.json["font_directories"]["pfm"], pfm);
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

// The schema every report of these tests is checked against holds a report
// to its word: one that lacks a key, or has one of another kind, is refused.
TEST(ReportSchema, TakesAReportAndRefusesOneThatBreaksIt) {
    lvtest::TempDir dir;
    machine::InstallSummary s;
    s.outcome = "failed";
    s.reason = "\"Setup cannot create the file\" [MessageBox-1]";
    s.font_manager_state = "not_started";
    s.files.push_back({"C:\\LUMIVEX\\RUZIZEDU.EXE", 1048576, true});
    const nlohmann::json good = nlohmann::json::parse(machine::summary_json(s));
    auto faults_of = [&](const nlohmann::json& report) {
        const auto file = dir.path() / "report.json";
        std::ofstream(file) << report.dump();
        return installtest::report_schema_faults({file});
    };
    const auto taken = faults_of(good);
    if (!taken) GTEST_SKIP() << "Debian's python3-jsonschema is not installed";
    EXPECT_EQ(*taken, "");
    std::vector<std::pair<const char*, std::function<void(nlohmann::json&)>>> breaks = {
        {"no components", [](nlohmann::json& j) { j.erase("components"); }},
        {"bytes in words", [](nlohmann::json& j) { j["files"][0]["bytes"] = "a megabyte"; }},
        {"an outcome of its own", [](nlohmann::json& j) { j["outcome"] = "done"; }},
        {"a state of its own", [](nlohmann::json& j) { j["font_manager_state"] = "fine"; }},
        {"a key nobody knows", [](nlohmann::json& j) { j["colour"] = "blue"; }},
        {"a dialog without its input", [](nlohmann::json& j) { j["dialogs"].push_back({{"key", "MessageBox-0"}}); }},
    };
    for (const auto& [name, spoil] : breaks) {
        nlohmann::json bad = good;
        spoil(bad);
        const auto faults = faults_of(bad);
        ASSERT_TRUE(faults) << name;
        EXPECT_NE(*faults, "") << name;
    }
}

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
