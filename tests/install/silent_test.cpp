// Silent installs with options, as installers are scripted: the name, the
// target directory, the components and the restart given on the command
// line; the answers no window took; what the recorder writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "install/install_fixture.h"

namespace installtest {
namespace {

std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(Install, SilentOptionsTheDialogsWouldRefuseAreUsageErrorsBeforeTheMachineBoots) {
    const struct {
        const char* options;
        const char* told;
    } cases[] = {
        {"", "--unattended needs --name NAME: the personal data dialog wants a name"},
        {"--name ''", "--name: the personal data dialog wants a name"},
        {"--name 'Augusta Ada King, Countess of Lovelace'", "--name: the personal data dialog takes at most 27 characters"},
        {"--name Ada --organisation 'Analytical Engines Limited Co.'", "--organisation: the personal data dialog takes at most 27"},
        {"--name '\xE4\xB8\xAD'", "--name takes text of the Windows character set"},
        {"--name Ada --dir 'Q:\\LV'", "--dir: Setup cannot use the directory Q:\\LV"},
        {"--name Ada --components viewer,games", "--components takes a list of viewer, samples, printer and fontmanager, not 'games'"},
        {"--name Ada --restart maybe", "--restart takes yes or no"},
    };
    for (const auto& c : cases) {
        InstallRun r = install("", "floppy", c.options);
        EXPECT_EQ(r.status, 2) << c.options << ": " << r.err;
        EXPECT_TRUE(has(r.err, c.told)) << c.options << ": " << r.err;
        EXPECT_FALSE(exists("C:\\WINDOWS\\KLUNPACK.INI")) << c.options << ": the setup program ran";
    }
}

// Everything a dialog asks given on the command line: the run needs no
// answers file, and what the options leave out is not installed.
TEST_F(Install, ASilentInstallWithOptionsInstallsWhatTheyChoose) {
    InstallRun r = install("", "floppy",
                           "--name 'Grace Hopper' --organisation Navy --dir 'C:\\GRACE\\' --components viewer,printer "
                           "--restart no");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "Target directory: C:\\GRACE\n")) << r.out;
    EXPECT_TRUE(exists("C:\\GRACE\\RUZIZEDU.EXE"));
    EXPECT_TRUE(exists("C:\\WINDOWS\\SYSTEM\\LVPRINT.DRV"));
    EXPECT_FALSE(exists("C:\\GRACE\\SAMPLES\\WELCOME.LVD"));
    EXPECT_FALSE(exists("C:\\QFM\\QFM.EXE"));
    EXPECT_NE(read("C:\\GRACE\\RUZIZEDU.EXE").find("Grace Hopper"), std::string::npos);
    EXPECT_TRUE(has(r.out, "Font manager: not chosen")) << r.out;
}

// An option wins over the answers file's word for the same field.
TEST_F(Install, AnOptionWinsOverTheAnswersFile) {
    InstallRun r = install("[DAZEVUV.5-0]\nEdit.8=Ada Lovelace\nEdit.13=Analytical Engines Ltd\nResult=OK\n", "floppy",
                           "--name 'Grace Hopper'");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string viewer = read("C:\\LUMIVEX\\RUZIZEDU.EXE");
    EXPECT_NE(viewer.find("Grace Hopper"), std::string::npos);
    EXPECT_NE(viewer.find("Analytical Engines Ltd"), std::string::npos);  // what the option left alone
}

// The restart offer is answered as --restart says, in the program's own
// words whatever its language.
TEST_F(Install, RestartNoDeclinesTheOffer) {
    InstallRun r = install("", "floppy", "--name Ada --restart no");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "Windows restarts: 0")) << r.out;
    EXPECT_TRUE(has(r.report, "answer Cancel") || has(r.report, "\"result\": 2")) << r.report;
}

// An answers file's section no window took is told with its line; with
// --strict-answers the run is a usage error.
TEST_F(Install, AnswersNoWindowTookAreToldAndStrictlyRefused) {
    const std::string answers = std::string("[DAZEVUV.5-0]\nEdit.8=Ada\nResult=OK\n") + "[DAZEVU.5-0]\nEdit.8=Ada\n";
    InstallRun r = install(answers);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.err, "answers.ini:4: [DAZEVU.5-0] answered no window")) << r.err;
    r = install(answers, "floppy", "--strict-answers");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(has(r.err, "--strict-answers: 1 answer answered no window")) << r.err;
}

// What --record writes names each control it sets, and plays again.
TEST_F(Install, TheRecordNamesTheControlsAndPlaysAgain) {
    const fs::path record = dir_.path() / "recorded.ini";
    InstallRun r = install("", "floppy", "--name Ada --record '" + record.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = file_text(record);
    EXPECT_TRUE(has(text, "Check.204=1 ; Sample documents\r\n")) << text;
    EXPECT_TRUE(has(text, "Result=1 ; OK\r\n")) << text;
    EXPECT_TRUE(has(text, "Disk.A=2 ; Lumivex Disk 2\r\n")) << text;
    EXPECT_FALSE(has(text, "LICENCE AGREEMENT")) << "the licence's read-only field is no answer";
    std::filesystem::remove_all(machine_);
    InstallRun again = install(text);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_FALSE(has(again.err, "answered no window")) << again.err;
}

}  // namespace
}  // namespace installtest
