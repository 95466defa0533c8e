// What was installed starts: the machine at rest after the installation
// shows Program Manager with the new group, the items it added start
// (install --check-items) and show what the installation put in place, and
// a document opens with the program its extension is associated with.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "install/install_fixture.h"

namespace {

namespace fs = std::filesystem;
using installtest::has;
using installtest::Install;
using installtest::InstallRun;
using installtest::Picture;

const std::string kName =
    "[DAZEVUV.5-0]\nEdit.8=Ada Lovelace\nEdit.13=Analytical Engines Ltd\nResult=OK\n";

constexpr uint32_t kActiveCaption = 0x000080;
constexpr uint32_t kText = 0x000000;

// The screenshots of a run, in their order.
std::vector<fs::path> shots_in(const fs::path& dir) {
    std::vector<fs::path> shots;
    for (const auto& e : fs::directory_iterator(dir)) shots.push_back(e.path());
    std::sort(shots.begin(), shots.end());
    return shots;
}

int pixels_of(const Picture& p, uint32_t colour, unsigned left, unsigned top, unsigned right, unsigned bottom) {
    int n = 0;
    for (unsigned y = top; y < bottom; ++y)
        for (unsigned x = left; x < right; ++x) n += p.at(x, y) == colour;
    return n;
}

// Program Manager, where PROGMAN.INI places it (60 28 565 388), active, with
// its menu bar and the Korvo group's window (at 10,10 of its client area,
// active) holding the two items' icons (the standard picture, its navy title
// bar) with their titles under them; not the empty desktop.
void expect_program_manager(const fs::path& shot) {
    Picture p = installtest::read_png(shot);
    ASSERT_EQ(p.width, 640u) << shot;
    ASSERT_EQ(p.height, 480u) << shot;
    EXPECT_EQ(p.at(100, 40), kActiveCaption) << shot;
    EXPECT_EQ(p.at(460, 40), kActiveCaption) << shot;
    EXPECT_EQ(p.at(40, 40), 0xC0C0C0u) << shot;  // the desktop beside it
    EXPECT_GT(pixels_of(p, kText, 66, 52, 300, 68), 60) << shot;  // File, Options, Window, Help
    EXPECT_EQ(p.at(120, 92), kActiveCaption) << shot;  // Korvo's caption, from 74,80
    EXPECT_EQ(p.at(300, 92), kActiveCaption) << shot;
    // The icons at 21,6 and 96,6 of its client area (78,103 on the screen).
    EXPECT_EQ(p.at(99 + 10, 109 + 5), kActiveCaption) << shot;
    EXPECT_EQ(p.at(174 + 10, 109 + 5), kActiveCaption) << shot;
    EXPECT_EQ(p.at(99 + 16, 109 + 20), 0xFFFFFFu) << shot;
    EXPECT_GT(pixels_of(p, kText, 154, 143, 226, 175), 30) << shot;  // "Lumivex Read Me"
}

TEST_F(Install, AtRestTheEndScreenshotShowsProgramManagerWithTheNewGroup) {
    const fs::path shots = dir_.path() / "shots";
    InstallRun r = install(kName, "floppy", "--shots '" + shots.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const auto taken = shots_in(shots);
    ASSERT_FALSE(taken.empty());
    EXPECT_NE(taken.back().filename().string().find("-end.png"), std::string::npos) << taken.back();
    expect_program_manager(taken.back());
}

TEST_F(Install, TheItemsItAddedStartOnTheMachineAtRestAndShowWhatWasInstalled) {
    const fs::path shots = dir_.path() / "shots";
    InstallRun r = install(kName, "floppy", "--check-items --shots '" + shots.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(has(r.out, "Installation completed\n")) << r.out;
    EXPECT_TRUE(has(r.out, "Windows restarts: 1\nItems started: 2\n"
                           "  \"Lumivex\": started, window \"Lumivex\"\n"
                           "  \"Lumivex Read Me\": started, window \"Write - README.WRI\"\n"))
        << r.out;
    // The viewer shows the registration Setup stamped into its program file.
    EXPECT_EQ(r.json["items_started"], nlohmann::json::parse(R"([
        {"title": "Lumivex", "command": "C:\\LUMIVEX\\RUZIZEDU.EXE", "started": true, "window": "Lumivex",
         "shows": ["No document is open.", "Registered to Ada Lovelace", "Analytical Engines Ltd"]},
        {"title": "Lumivex Read Me", "command": "write.exe C:\\LUMIVEX\\README.WRI", "started": true,
         "window": "Write - README.WRI", "shows": []}])"))
        << r.report;
    EXPECT_TRUE(has(r.report, "\"outcome\": \"completed\""));
    // Each item's window as it came up, then the machine at rest again.
    std::vector<std::string> names;
    for (const auto& shot : shots_in(shots)) names.push_back(shot.filename().string().substr(4));
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"RUZIZEDU-0.png", "WRITE-0.png", "end.png"}));
    expect_program_manager(shots_in(shots).back());
}

// The install script puts one file of an item elsewhere than its program
// looks for it: the program tells it in a message box, and the
// installation that completed is failed with that message.
struct Misplaced {
    const char* name;
    const char* entry;      // in the install script
    const char* elsewhere;  // what it becomes
    const char* item;
    const char* summary;    // the item's line
    const char* reason;
};

void PrintTo(const Misplaced& m, std::ostream* os) { *os << m.name; }

class InstallItemsMisplaced : public Install, public ::testing::WithParamInterface<Misplaced> {};

TEST_P(InstallItemsMisplaced, AreToldByTheirProgramAndFailTheInstallation) {
    const Misplaced& m = GetParam();
    fs::path media = copy_media("network");
    for (const char* disk : {"DISK1", "DISK2", "DISK3"}) {
        fs::path script = media / disk / "KLUNPACK.INI";
        if (!fs::exists(script)) continue;
        std::ifstream in(script, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        size_t at = text.find(m.entry);
        ASSERT_NE(at, std::string::npos) << m.entry;
        text.replace(at, std::string(m.entry).size(), m.elsewhere);
        std::ofstream(script, std::ios::binary) << text;
    }
    InstallRun r = install(kName, media.string(), "--check-items");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.out, std::string("Installation failed: the Program Manager item \"") + m.item + "\" " + m.reason))
        << r.out;
    EXPECT_TRUE(has(r.out, std::string("Items started: ")));
    EXPECT_TRUE(has(r.out, m.summary)) << r.out;
    EXPECT_TRUE(has(r.report, "\"outcome\": \"failed\""));
    EXPECT_TRUE(has(r.err, "installation failed"));
}

INSTANTIATE_TEST_SUITE_P(
    InTheInstallScript, InstallItemsMisplaced,
    ::testing::Values(
        Misplaced{"TheViewingLibraryBesideTheViewer", "2=1,LUMIVIEW.DLL,409600,A,WINDOWSSYSDIR",
                  "2=1,LUMIVIEW.DLL,409600,A,.", "Lumivex",
                  "Items started: 1 of 2\n  \"Lumivex\": not started: \"Cannot find C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL, "
                  "which Lumivex needs to run. ...\" [MessageBox-0]\n  \"Lumivex Read Me\": started",
                  "did not start: \"Cannot find C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL, which Lumivex needs to run. ...\" "
                  "[MessageBox-0]"},
        Misplaced{"TheFiltersInTheSystemDirectory", "3=1,LVFILTER.DLL,233472,A,.",
                  "3=1,LVFILTER.DLL,233472,A,WINDOWSSYSDIR", "Lumivex",
                  "  \"Lumivex\": not started: \"Cannot find C:\\LUMIVEX\\LVFILTER.DLL, which Lumivex needs to run. ...\"",
                  "did not start: \"Cannot find C:\\LUMIVEX\\LVFILTER.DLL"},
        // Write comes up untitled after telling it.
        Misplaced{"TheReadMeInTheWindowsDirectory", "1=3,README.WRI,40960,N,.", "1=3,README.WRI,40960,N,WINDOWSDIR",
                  "Lumivex Read Me",
                  "Items started: 2\n  \"Lumivex\": started, window \"Lumivex\"\n  \"Lumivex Read Me\": started, window "
                  "\"Write - (Untitled)\"; told \"Cannot find file C:\\LUMIVEX\\README.WRI.\" [MessageBox-0]\n",
                  "told an error: \"Cannot find file C:\\LUMIVEX\\README.WRI.\" [MessageBox-0]"}),
    [](const auto& info) { return std::string(info.param.name); });

// As File Manager opens a document: with the program WIN.INI [Extensions]
// associates with its extension (the installation's own association, and
// Windows' for Write); the run ends once the program is up in its window.
TEST_F(Install, ADocumentOpensWithTheProgramItsExtensionIsAssociatedWith) {
    ASSERT_EQ(install(kName).status, 0);
    std::ofstream(host("C:\\LUMIVEX") / "NOTES.ABC") << "nobody opens these";
    struct Case {
        const char* document;
        int status;
        const char* told;  // on standard output when it opens, else on standard error
    };
    const Case cases[] = {
        {"C:\\LUMIVEX\\SAMPLES\\WELCOME.LVD", 0,
         "program started: C:\\LUMIVEX\\RUZIZEDU.EXE C:\\LUMIVEX\\SAMPLES\\WELCOME.LVD\n"},
        {"C:\\LUMIVEX\\SAMPLES\\WELCOME.LVD", 0,
         "RUZIZEDU is up in its window \"Lumivex - WELCOME.LVD\", waiting for its user\n"},
        {"C:\\LUMIVEX\\README.WRI", 0, "WRITE is up in its window \"Write - README.WRI\", waiting for its user\n"},
        {"C:\\LUMIVEX\\NOTES.ABC", 1,
         "lvsetup: C:\\LUMIVEX\\NOTES.ABC: no program is associated with .ABC documents (WIN.INI [Extensions] has no "
         "ABC= line)\n"},
        {"C:\\LUMIVEX\\SAMPLES\\GONE.LVD", 1, "lvsetup: C:\\LUMIVEX\\SAMPLES\\GONE.LVD: no such document\n"},
    };
    for (const Case& c : cases) {
        InstallRun r = run(std::string("--transcript - '") + c.document + "'");
        EXPECT_EQ(r.status, c.status) << c.document << r.err;
        EXPECT_TRUE(has(c.status == 0 ? r.out : r.err, c.told)) << c.document << "\n" << r.out << r.err;
    }
    // The viewer's window with its document, as the end of the run shows it.
    const fs::path shots = dir_.path() / "viewer-shots";
    ASSERT_EQ(run("--shots '" + shots.string() + "' 'C:\\LUMIVEX\\SAMPLES\\WELCOME.LVD'").status, 0);
    Picture p = installtest::read_png(shots_in(shots).back());
    ASSERT_EQ(p.width, 640u);
    EXPECT_EQ(p.at(80, 42), kActiveCaption);  // the viewer's caption, in front of Program Manager's
    EXPECT_GT(pixels_of(p, kText, 56, 66, 420, 140), 200);  // its document and registration lines
}

}  // namespace
