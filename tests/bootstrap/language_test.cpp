// The language lines of the install script, in both modes: the installer's
// own library moved silently into the temporary directory, and a group's
// libraries installed with the group.
#include <windows.h>

#include <win16/dosrt.h>

#include <cstring>
#include <string>

#include "bootstrap/language.h"
#include "engine/setup_fixture.h"
#include "engine/transfer.h"

namespace {

using enginetest::t_record;

// Checks how the script's Language-n lines are parsed and carried out. The plain tests cover the
// name table and the line parser; those on the Languages fixture write a script and distribution
// files, run InstallLanguageDlls inside a setup task, and then look at the files, message boxes
// and disk prompts left behind. A null record with explicit directories selects the silent
// installer mode, while null directories with t_record select the group mode, which tells the user
// of failures. Results are copied to locals inside the task and compared after it has ended.
TEST(LanguageTable, NamesAsStoredAndIndexesOutsideTheTable) {
    EXPECT_STREQ(languageName(0), "");
    EXPECT_STREQ(languageName(3), "Germam");
    EXPECT_STREQ(languageName(11), "Dutch");
    EXPECT_EQ(languages[12], nullptr);
    for (INT16 outside : {INT16(12), INT16(-1), INT16(300)}) EXPECT_STREQ(languageName(outside), "English") << outside;
    g_eLanguage = 7;
    EXPECT_TRUE(doLanguageDialog(0));
    EXPECT_EQ(g_eLanguage, 1);
    EXPECT_FALSE(dlgLanguage(0, WM_INITDIALOG, 0, 0));
}

TEST(LanguageLine, Fields) {
    const struct {
        const char* line;
        bool ok;
        const char* target;
        const char* entry;
    } cases[] = {
        {"English,DAZEVUV.DLL,1,ENGLIB.DLL,52000,A,TEMP_DIR", true, "DAZEVUV.DLL", "1,ENGLIB.DLL,52000,A,TEMP_DIR"},
        {"English,DAZEVUV.DLL,   1,ENGLIB.DLL,52000,A,. and more", true, "DAZEVUV.DLL", "1,ENGLIB.DLL,52000,A,."},
        {"English,DAZEVUV.DLL", false, "", ""},
        {"English,DAZEVUV.DLL,", false, "", ""},
        {"English,DAZEVUV.DLL,   ", false, "", ""},
        {"English,,1,X.DLL,1,N,.", false, "", ""},
        {",DAZEVUV.DLL,1,X.DLL,1,N,.", false, "", ""},
        {"English,LONGERNAME.DLL,1,X.DLL,1,N,.", false, "", ""},  // 14 characters: no 8.3 name
        {"English,1234567.123,1,X.DLL,1,N,.", true, "1234567.123", "1,X.DLL,1,N,."},
        {"English,12345678.123,1,X.DLL,1,N,.", false, "", ""},  // the name's buffer holds 11
    };
    // A good line is cut into the target name and the rest, which starts at the disk number.
    // Blanks before the disk are dropped, and so is text after the directory: ". and more" leaves
    // ".".
    for (const auto& c : cases) {
        char line[LANGUAGE_LINE_SIZE], target[TARGET_DLL_NAME_SIZE], entry[LANGUAGE_LINE_SIZE];
        // The parser gets a writable copy of the literal, in a buffer of the size used for script
        // lines.
        std::strcpy(line, c.line);
        EXPECT_EQ(bool(parseLanguageLine(line, target, entry)), c.ok) << c.line;
        // The outputs are compared for accepted lines only; what a refused line leaves in the
        // buffers is not laid down.
        if (c.ok) {
            EXPECT_STREQ(target, c.target) << c.line;
            EXPECT_STREQ(entry, c.entry) << c.line;
        }
    }
}

class Languages : public enginetest::SetupTest {};

TEST_F(Languages, InstallerModeMovesSilentlyIntoTheTemporaryDirectory) {
    dist_file("ENGLIB.DLL", "the English library", true);
    dist_file("HELPER.DLL", "helper");
    dist_file("SYSLIB.DLL", "system library");
    dist_file("FR.DLL", "French");
    write_script(
        "[InstallPgm]\r\n"
        "Language-1=English,DAZEVUV.DLL,1,ENGLIB.DLL,19,A,TEMP_DIR\r\n"
        "Language-2=French,FR.DLL,1,FR.DLL,6,N,TEMP_DIR\r\n"
        "Language-3=ENGLISH,FR.DLL,1,FR.DLL,6,N,TEMP_DIR\r\n"
        "Language-4=English,helper.dll,7,HELPER.DLL,6,N,.\r\n"
        "Language-5=English,SYSLIB.DLL,1,SYSLIB.DLL,14,N,windowssysdir\r\n"
        "Language-7=English,LATE.DLL,1,FR.DLL,6,N,TEMP_DIR\r\n");
    BOOL result = FALSE;
    bool buffer_returned = false;
    uint64_t allocations = 0;
    in_setup(
        [&] {
            g_hLibrary = 0;
            // The fixture's work buffer is set aside and put back at the end, so that the code
            // under test finds none and has to get its own.
            char* work = g_WorkBuff;
            g_WorkBuff = nullptr;  // before start-up has made it
            _mkdir("C:\\RESTART");
            uint64_t before = session_->global_allocations();
            result = InstallLanguageDlls("C:\\TEMP\\KLUNPACK.INI", GROUP_INSTALLPGM, languageName(1), "C:\\RESTART",
                                         "C:\\DIST", nullptr);
            // Counts just the allocations made during the call: three lines are carried out, which
            // gives three.
            allocations = session_->global_allocations() - before;
            buffer_returned = g_WorkBuff == nullptr;
            g_WorkBuff = work;
        },
        false);
    EXPECT_TRUE(result);
    EXPECT_EQ(machine_.read("C:\\RESTART\\DAZEVUV.DLL"), "the English library");
    EXPECT_EQ(machine_.read("C:\\RESTART\\HELPER.DLL"), "helper");  // "." is the temporary directory
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\SYSTEM\\SYSLIB.DLL"), "system library");
    // FR.DLL is the target of both the French line and the "ENGLISH" line, so its absence shows
    // that neither was carried out.
    EXPECT_FALSE(machine_.exists("C:\\RESTART\\FR.DLL"));
    EXPECT_FALSE(machine_.exists("C:\\RESTART\\LATE.DLL"));
    EXPECT_EQ(allocations, 3u);  // a work buffer borrowed for each move
    EXPECT_TRUE(buffer_returned);
    // Silence is part of the installer mode: neither a message box nor a dialog may appear.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(log_.of(win16::EventKind::dialog_shown).empty());
}

// Only the first entry is accepted. The others fail for a directory word or subdirectory not
// allowed here, a missing field, a target with a path or without a name, or a source file that is
// not there.
TEST_F(Languages, InstallerModeRefusesWhatTheTemporaryCopyCannotHave) {
    dist_file("LIB.DLL", "lib");
    const struct {
        const char* target;
        const char* entry;
        bool ok;
    } cases[] = {
        {"LIB.DLL", "1,LIB.DLL,3,N,TEMP_DIR", true},
        {"LIB.DLL", "1,LIB.DLL,3,N,PFB_DIR", false},
        {"LIB.DLL", "1,LIB.DLL,3,N,PFM_DIR", false},
        {"LIB.DLL", "1,LIB.DLL,3,N,.\\SUB", false},
        {"LIB.DLL", "1,LIB.DLL,3,N", false},
        {"..\\LIB.DLL", "1,LIB.DLL,3,N,TEMP_DIR", false},
        {"../LIB.DLL", "1,LIB.DLL,3,N,TEMP_DIR", false},
        {"", "1,LIB.DLL,3,N,TEMP_DIR", false},
        {"LIB.DLL", "1,NONE.DLL,3,N,TEMP_DIR", false},
    };
    std::vector<BOOL> results;
    std::string last_copied;
    // Starts as TRUE, so the FALSE expected below has to come from the call.
    BOOL restart = TRUE;
    // One line whose directory the installer mode refuses, to show that a refused move makes
    // InstallLanguageDlls fail as a whole.
    write_script("[InstallPgm]\r\nLanguage-1=English,LIB.DLL,1,LIB.DLL,3,N,PFB_DIR\r\n");
    in_setup(
        [&] {
            for (const auto& c : cases) {
                char entry[LANGUAGE_LINE_SIZE];
                std::strcpy(entry, c.entry);
                // Both directories end in a backslash here, while the test above passes them
                // without one. The path expected below has a single backslash, so the joining must
                // cope with either form.
                results.push_back(MoveInstallerDLL(c.target, "C:\\TEMP\\", entry, "C:\\DIST\\"));
            }
            // Read before InstallLanguageDlls is called, because that call works through the same
            // move and could change it.
            last_copied = cDelete_DllFileName;
            restart = InstallLanguageDlls("C:\\TEMP\\KLUNPACK.INI", GROUP_INSTALLPGM, "English", "C:\\TEMP\\",
                                          "C:\\DIST\\", nullptr);
        },
        false);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(bool(results[i]), cases[i].ok) << cases[i].target << " " << cases[i].entry;
    EXPECT_EQ(last_copied, "C:\\TEMP\\LIB.DLL");
    EXPECT_FALSE(restart);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Languages, TheEmptyNameOfIndexZeroMatchesEveryLine) {
    // Each file holds its own name as its content, six characters, which agrees with the size of 6
    // in the script lines.
    for (const char* name : {"EN.DLL", "FR.DLL", "DE.DLL"}) dist_file(name, name);
    write_script(
        "[HelpFile]\r\n"
        "Language-1=English,EN.DLL,1,EN.DLL,6,N,.\r\n"
        "Language-2=French,FR.DLL,1,FR.DLL,6,N,.\r\n"
        "Language-3=Germam,DE.DLL,1,DE.DLL,6,N,.\r\n");
    BOOL result = FALSE;
    // With null directories, "." stands for the group's directory, C:\LUMIVEX, and not for the
    // temporary one.
    in_setup([&] { result = InstallLanguageDlls("C:\\TEMP\\KLUNPACK.INI", GROUP_HELPFILE, languageName(0), nullptr, nullptr, &t_record); });
    EXPECT_TRUE(result);
    for (const char* f : {"C:\\LUMIVEX\\EN.DLL", "C:\\LUMIVEX\\FR.DLL", "C:\\LUMIVEX\\DE.DLL"}) EXPECT_TRUE(machine_.exists(f)) << f;
}

// Four groups, each failing in its own way: a missing file, a cancelled disk prompt, a line
// without its entry, and an entry that stops after the size. The first group also shows that
// libraries installed before the failure stay, and that the lines after it are not tried.
TEST_F(Languages, GroupModeInstallsIntoTheGroupsDirectoriesAndReportsFailures) {
    dist_file("LVENG.DLL", "viewer resources", true);
    dist_file("WINLIB.DLL", "windows library");
    write_script(
        "[ViewerPgm]\r\n"
        "Language-1=English,LVRES.DLL,1,LVENG.DLL,16,A,.\\FONTS\\EN\r\n"
        "Language-2=English,WINLIB.DLL,1,WINLIB.DLL,15,N,WINDOWSDIR\r\n"
        "Language-3=English,GONE.DLL,1,GONE.DLL,5,N,.\r\n"
        "Language-4=English,LATER.DLL,1,WINLIB.DLL,15,N,.\r\n"
        "[HelpFile]\r\n"
        "Language-1=English,HELP.DLL,2,HELP.DLL,4,N,.\r\n"
        "[SampleArt]\r\n"
        "Language-1=English,LVRES.DLL\r\n"
        "[ReadMeFile]\r\n"
        "Language-1=English,LVRES.DLL,1,LVENG.DLL,16\r\n");
    // Answers the request for a disk with Cancel, which has to end the group without a further
    // message.
    on_prompt = [](const win16::WindowView& w, win16::UserInput& in, int) { return in.click(w.control(IDCANCEL)->hwnd); };
    std::vector<BOOL> results;
    in_setup([&] {
        for (INT16 group : {GROUP_VIEWERPGM, GROUP_HELPFILE, GROUP_SAMPLEART, GROUP_READMEFILE})
            results.push_back(InstallLanguageDlls("C:\\TEMP\\KLUNPACK.INI", group, "English", nullptr, nullptr, &t_record));
    });
    // The viewer group counts as failed although its first two libraries were installed.
    EXPECT_EQ(results, (std::vector<BOOL>{FALSE, FALSE, FALSE, FALSE}));
    EXPECT_EQ(machine_.read("C:\\LUMIVEX\\FONTS\\EN\\LVRES.DLL"), "viewer resources");
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\WINLIB.DLL"), "windows library");
    EXPECT_FALSE(machine_.exists("C:\\LUMIVEX\\LATER.DLL"));
    // Disk 2 is asked for, and the prompt cancelled: no message for that.
    EXPECT_EQ(disk_prompts, (std::vector<int>{2}));
    // A line without its entry is told as well, or its library would be
    // missing without a word.
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "The file C:\\DIST\\GONE.DLL is missing from the distribution disk.",
                         "The install script's entry [SampleArt] Language-1=English,LVRES.DLL is malformed: a file "
                         "entry needs a disk, a file name, a size, a method and a directory.",
                         "The install script's entry [ReadMeFile] Language-1=English,LVRES.DLL,1,LVENG.DLL,16 is "
                         "malformed: a file entry needs a disk, a file name, a size, a method and a directory."}));
}

// "ABCDEFGHI.D" has 11 characters and so fits the name buffer, but nine of them stand before the
// dot, where a DOS name has at most eight. The entry names disk 2, so an empty prompt list proves
// that the name was checked first.
TEST_F(Languages, GroupModeRefusesANameThatIsNoDosNameBeforeAskingForItsDisk) {
    write_script("[SampleArt]\r\nLanguage-1=English,ABCDEFGHI.D,2,HELP.DLL,4,N,.\r\n");
    on_prompt = [](const win16::WindowView& w, win16::UserInput& in, int) { return in.click(w.control(IDCANCEL)->hwnd); };
    BOOL result = TRUE;
    in_setup([&] { result = InstallLanguageDlls("C:\\TEMP\\KLUNPACK.INI", GROUP_SAMPLEART, "English", nullptr, nullptr, &t_record); });
    EXPECT_FALSE(result);
    EXPECT_TRUE(disk_prompts.empty());
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "The install script's entry [SampleArt] Language-1=English,ABCDEFGHI.D,2,HELP.DLL,4,N,. is "
                         "malformed: a file entry needs a disk, a file name, a size, a method and a directory."}));
}

TEST_F(Languages, GroupModeFailsAfterAnUnusablePathEvenWhenTheLibraryIsThere) {
    dist_file("HERE.DLL", "found all the same");
    // With this marker and HERE.DLL both in C:\DIST, the files asked for are present, so the
    // failure can only come from the path that is typed.
    machine_.write("C:\\DIST\\DISK2", "DISK2,KL1.0\r\n");
    write_script("[HelpFile]\r\nLanguage-1=English,HERE.DLL,2,HERE.DLL,18,N,.\r\n");
    // A path without its drive, which the drive change cannot take; the
    // directory is there on the current drive.
    on_prompt = [](const win16::WindowView& w, win16::UserInput& in, int) {
        in.type_text(w.control(102)->hwnd, "\\dist");
        return in.click(w.control(IDOK)->hwnd);
    };
    BOOL result = TRUE;
    // Starts at 0, so the 1 expected below has to be read from s_nDisk inside the task.
    INT16 disk_after = 0;
    in_setup([&] {
        lstrcpy(g_cOriginalPath, "C:\\DIST\\");
        result = InstallLanguageDlls("C:\\TEMP\\KLUNPACK.INI", GROUP_HELPFILE, "English", nullptr, nullptr, &t_record);
        disk_after = s_nDisk;
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(disk_after, 1);  // the disk in use stays the one before
    EXPECT_EQ(disk_prompts, (std::vector<int>{2}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"The drive you typed is not available. Check that the drive letter is "
                                               "right and that a disk is in the drive, then try again."}));
    // Nothing may be copied after the refused path, although the source file could have been
    // found.
    EXPECT_FALSE(machine_.exists("C:\\LUMIVEX\\HERE.DLL"));
}

}  // namespace
