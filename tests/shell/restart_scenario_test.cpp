// The start from the distribution and its copy in the temporary directory,
// and the continuation after Windows restarts in the middle of the font
// manager's setup.
#include <windows.h>

#include <fstream>
#include <map>
#include <sstream>

#include "machine/program_settings.h"
#include "res/resource_ids.h"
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
namespace fs = lvtest::fs;

class Restart : public ::testing::Test {
protected:
    void SetUp() override { lvtest::register_setup_program(); }
};

std::string profile_value(lvtest::TempMachine& m, const char* file, const char* section, const char* key) {
    win16::Session s(m.machine());
    win16::SessionBinding bind(s);
    char value[256];
    GetPrivateProfileString(section, key, "", value, sizeof value, file);
    return value;
}

TEST_F(Restart, FromTheNetworkCopyNoDiskIsAskedFor) {
    SetupRunOptions options;
    options.media = Media::network;
    SetupRun run(options);
    ASSERT_EQ(run.run().end, Session::End::finished);
    EXPECT_TRUE(run.log.contains(EventKind::program_started, "-d=N:\\DISK1\\ -n=Y -f=N -l=1"));
    EXPECT_FALSE(run.saw("DAZEVUV.2"));
    EXPECT_TRUE(run.saw("Setup has finished"));
    // The fonts' directories did not exist on the fresh machine: made for them.
    EXPECT_TRUE(run.machine().exists("C:\\QFMFONT\\LVSERIF.PFB"));
    EXPECT_TRUE(run.machine().exists("C:\\QFMFONT\\PFM\\LVSERIF.PFM"));
}

TEST_F(Restart, AStartDirectoryWithADashIsRefusedRatherThanRestartedForEver) {
    SetupRunOptions options;
    options.media = Media::network;
    options.alter_media = [](const fs::path& root) {
        fs::path inner = root.parent_path() / "SET-UP";
        fs::rename(root, inner);
        fs::create_directory(root);
        fs::rename(inner, root / "SET-UP");
    };
    SetupRun run(options);
    ASSERT_EQ(run.run("N:\\SET-UP\\DISK1\\SETUP.EXE").end, Session::End::finished);
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_NE(run.seen[0].find("contains - or ="), std::string::npos) << run.seen[0];
    EXPECT_FALSE(run.log.contains(EventKind::program_started, "KLBSETUP.EXE -d="));
}

TEST_F(Restart, ArgumentsThatWouldNotFitAreNotCut) {
    SetupRunOptions options;
    options.media = Media::network;
    std::string deep;
    options.alter_media = [&](const fs::path& root) {
        fs::path dir = root;
        for (int i = 0; i < 13; ++i) {
            dir /= "LEVEL" + std::to_string(10 + i);
            deep += "LEVEL" + std::to_string(10 + i) + "\\";
        }
        fs::create_directories(dir);
        fs::rename(root / "DISK1", dir / "DISK1");
    };
    SetupRun run(options);
    std::string program = "N:\\" + deep + "DISK1\\SETUP.EXE";
    ASSERT_LE(program.size(), 127u);
    ASSERT_EQ(run.run(program).end, Session::End::finished);
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_NE(run.seen[0].find("too long"), std::string::npos) << run.seen[0];
    EXPECT_FALSE(run.machine().exists("C:\\TEMP\\KLBSETUP.EXE"));
}

TEST_F(Restart, StartedFromTheTemporaryDirectoryItRunsInPlace) {
    SetupRun run;
    run.answer = [](const WindowView& w, UserInput& in) {
        return w.dialog_key == "DAZEVUV.9" && lvtest::click_button(w, in, IDCANCEL);
    };
    ASSERT_EQ(run.run().end, Session::End::finished);
    std::string script = run.machine().read("C:\\TEMP\\KLUNPACK.INI");
    std::string program = run.machine().read("C:\\TEMP\\KLBSETUP.EXE");
    run.seen.clear();
    run.log.events.clear();
    ASSERT_EQ(run.run("C:\\TEMP\\KLBSETUP.EXE").end, Session::End::finished);
    // The licence again, from this very copy, which is left as it was.
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_NE(run.seen[0].find("DAZEVUV.9"), std::string::npos);
    EXPECT_FALSE(run.log.contains(EventKind::program_started, "-d="));
    EXPECT_EQ(run.machine().read("C:\\TEMP\\KLUNPACK.INI"), script);
    EXPECT_EQ(run.machine().read("C:\\TEMP\\KLBSETUP.EXE"), program);
}

// The first disk copied into the temporary directory on a fresh machine, and
// SETUP.EXE started from there: no earlier run left a library behind, so the
// start in place must install its own, and leave the disk's files as they are.
TEST_F(Restart, TheFirstDiskCopiedIntoTheTemporaryDirectoryRunsThereWithItsLibrary) {
    SetupRun run;
    run.answer = [](const WindowView& w, UserInput& in) {
        return w.dialog_key == "DAZEVUV.9" && lvtest::click_button(w, in, IDCANCEL);
    };
    std::map<std::string, std::string> disk;
    for (const auto& entry : fs::directory_iterator(run.media_root() / "DISK1")) {
        std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        disk[name] = bytes.str();
        run.machine().write("C:\\TEMP\\" + name, disk[name]);
    }
    ASSERT_FALSE(run.machine().exists("C:\\TEMP\\DAZEVUV.DLL"));
    ASSERT_EQ(run.run("C:\\TEMP\\SETUP.EXE").end, Session::End::finished);
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_NE(run.seen[0].find("DAZEVUV.9"), std::string::npos) << run.seen[0];
    EXPECT_FALSE(run.log.contains(EventKind::program_started, "-d="));
    EXPECT_TRUE(run.machine().exists("C:\\TEMP\\DAZEVUV.DLL"));
    for (const auto& [name, bytes] : disk) EXPECT_EQ(run.machine().read("C:\\TEMP\\" + name), bytes) << name;

    // A disk whose library is stored under its target's name: started in
    // place, the library is its own target and is not copied over itself.
    std::string library = run.machine().read("C:\\TEMP\\DAZEVUV.DLL");
    std::string script = disk["KLUNPACK.INI"];
    size_t at = script.find("Language-1=English,DAZEVUV.DLL,1,ENGLIB.DLL,");
    ASSERT_NE(at, std::string::npos);
    size_t end = script.find("\r\n", at);
    script.replace(at, end - at,
                   "Language-1=English,DAZEVUV.DLL,1,DAZEVUV.DLL," + std::to_string(library.size()) + ",N,TEMP_DIR");
    run.machine().write("C:\\TEMP\\KLUNPACK.INI", script);
    run.seen.clear();
    ASSERT_EQ(run.run("C:\\TEMP\\SETUP.EXE").end, Session::End::finished);
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_NE(run.seen[0].find("DAZEVUV.9"), std::string::npos) << run.seen[0];
    EXPECT_EQ(run.machine().read("C:\\TEMP\\DAZEVUV.DLL"), library);
}

TEST_F(Restart, NoLanguageLineLeavesTheCopyWithoutItsLibrary) {
    SetupRunOptions options;
    options.alter_media = [](const fs::path& root) {
        fs::path script = root / "DISK1" / "KLUNPACK.INI";
        std::ifstream in(script, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        size_t at = s.find("Language-1=");
        ASSERT_NE(at, std::string::npos);
        s.replace(at, 11, "Unused-1=");
        in.close();
        std::ofstream(script, std::ios::binary) << s;
    };
    SetupRun run(options);
    ASSERT_EQ(run.run().end, Session::End::finished);
    EXPECT_EQ(profile_value(run.machine(), "~LUMIVEX.TMP", "Locate", "2"), "");
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_EQ(run.seen[0], "MessageBox: 0001");
}

// The font manager's setup restarts Windows half way: the installer comes
// back at boot, runs it again without installing the viewer a second time,
// and takes its marks away at the end.
TEST_F(Restart, ARestartDuringTheFontManagersSetupIsContinued) {
    SetupRunOptions options;
    options.adjust = [](win16::MachineSpec& spec) {
        machine::set_program_setting(spec, "program.QFMSETUP", "restart", "once");
    };
    SetupRun run(options);
    ASSERT_EQ(run.run().end, Session::End::finished);
    int setups = 0;
    for (const auto& e : run.log.events)
        if (e.kind == EventKind::program_started && e.text.find("QFMSETUP.EXE") != std::string::npos) ++setups;
    EXPECT_EQ(setups, 2);
    // The first session, the continuation, and the restart offered at the end.
    EXPECT_EQ(run.sessions, 3);
    EXPECT_EQ(run.count_seen("DAZEVUV.9"), 2);  // the licence at each start
    EXPECT_EQ(run.count_seen("DAZEVUV.1"), 1);  // the modules are not asked again
    EXPECT_EQ(run.count_seen("DAZEVUV.3"), 1);  // nor the viewer installed again
    EXPECT_TRUE(run.saw("Setup has finished"));
    EXPECT_EQ(profile_value(run.machine(), "KLUNPACK.INI", "States", "Reboot"), "1");
    EXPECT_EQ(profile_value(run.machine(), "KLUNPACK.INI", "States", "ORB"), "2");
    EXPECT_EQ(profile_value(run.machine(), "WIN.INI", "windows", "run"), "");
}

// The marks of a resume whose copy in C:\TEMP is gone at the next boot (a
// start-up script emptied TEMP): the next start from the floppy is no
// resume, but a first start, which says so in the transcript.
TEST_F(Restart, MarksOfAResumeWhoseProgramIsGoneAreClearedAndTheStartIsAFirstOne) {
    SetupRun run;
    run.answer = [](const WindowView& w, UserInput& in) {
        return w.dialog_key == "DAZEVUV.9" && lvtest::click_button(w, in, IDCANCEL);
    };
    run.machine().write("C:\\WINDOWS\\KLUNPACK.INI",
                        "[Settings]\r\nQFM=Y\r\nORB=Y\r\nLAN=1\r\n[States]\r\nReboot=3\r\nQFM=0\r\nORB=2\r\nPATH=A:\\\r\n");
    {
        win16::Session s(run.machine().machine());
        win16::SessionBinding bind(s);
        WriteProfileString("windows", "run", "C:\\TEMP\\KLBSETUP.EXE notepad.exe");
    }
    ASSERT_EQ(run.run().end, Session::End::finished);
    EXPECT_TRUE(run.log.contains(EventKind::program_started, "C:\\TEMP\\KLBSETUP.EXE -d=A:\\ -n=N -f=Y -l=1"));
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_EQ(run.seen[0], "DAZEVUV.9");
    EXPECT_TRUE(run.log.contains(EventKind::note, "stale")) << "the transcript tells why";
    EXPECT_EQ(profile_value(run.machine(), "KLUNPACK.INI", "States", "Reboot"), "1");
    EXPECT_EQ(profile_value(run.machine(), "WIN.INI", "windows", "run"), "notepad.exe");
}

}  // namespace
