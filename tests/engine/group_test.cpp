// A group of the install script: its numbered lists, deletions, the order of
// its steps, the viewer's stamp, and what a failing entry stops.
#include <windows.h>

#include <win16/dosrt.h>

#include <cstring>
#include <string>

#include "engine/group.h"
#include "engine/transfer.h"
#include "setup_fixture.h"

namespace {

using enginetest::imploded;
using enginetest::sample_bytes;
using enginetest::t_record;
namespace fs = enginetest::fs;

const std::string kUser = "USERUSERUSERUSERUSERUSERUSERUSERUSERUSER";
const std::string kCorp = "CORPCORPCORPCORPCORPCORPCORPCORPCORPCORP";

class Group : public enginetest::SetupTest {
protected:
    BOOL install(INT16 group) {
        BOOL result = FALSE;
        in_setup([&] { result = installGROUP_files(&t_record, group); });
        return result;
    }
    std::vector<std::string> events(win16::EventKind kind, const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto* e : log_.of(kind))
            if (e->text.starts_with(prefix)) out.push_back(e->text);
        return out;
    }
    // The files that took their names, in order: each is written beside its
    // name and renamed into place.
    std::vector<std::string> placed(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto* e : log_.of(win16::EventKind::file_renamed)) {
            std::string to = e->text.substr(e->text.find(" -> ") + 4);
            if (to.starts_with(prefix)) out.push_back(to);
        }
        return out;
    }
};

TEST_F(Group, NumberedListsEndAtTheFirstGapOrEmptyValue) {
    for (const char* name : {"ONE.TXT", "TWO.TXT", "FOUR.TXT", "LIB1.DLL", "LIB3.DLL"}) dist_file(name, name);
    for (const char* old : {"C:\\LUMIVEX\\OLD1.DLL", "C:\\LUMIVEX\\OLD2.DLL", "C:\\LUMIVEX\\OLD3.DLL"})
        machine_.write(old, "old");
    write_script(
        "[HelpFile]\r\n"
        "DelFiles-1=.\\OLD1.DLL\r\n"
        "DelFiles-3=.\\OLD3.DLL\r\n"
        "1=1,ONE.TXT,7,N,.\r\n"
        "2=1,TWO.TXT,7,N,.\r\n"
        "4=1,FOUR.TXT,8,N,.\r\n"
        "INI-1=TEST.INI,S,One,1\r\n"
        "INI-3=TEST.INI,S,Three,3\r\n"
        "MUL-1=TEST.INI,S,Many,1\r\n"
        "MUL-2=\r\n"
        "MUL-3=TEST.INI,S,Many,3\r\n"
        "Language-1=English,LIB1.DLL,1,LIB1.DLL,8,N,.\r\n"
        "Language-3=English,LIB3.DLL,1,LIB3.DLL,8,N,.\r\n"
        "[ReadMeFile]\r\n"
        "1=1,ONE.TXT,7,N,.\\R\r\n"
        "2=\r\n"
        "3=1,TWO.TXT,7,N,.\\R\r\n");
    EXPECT_TRUE(install(GROUP_HELPFILE));
    EXPECT_TRUE(install(GROUP_READMEFILE));
    EXPECT_EQ(placed("C:\\LUMIVEX"),
              (std::vector<std::string>{"C:\\LUMIVEX\\ONE.TXT", "C:\\LUMIVEX\\TWO.TXT", "C:\\LUMIVEX\\LIB1.DLL",
                                        "C:\\LUMIVEX\\R\\ONE.TXT"}));
    EXPECT_EQ(events(win16::EventKind::file_deleted, "C:\\LUMIVEX"), (std::vector<std::string>{"C:\\LUMIVEX\\OLD1.DLL"}));
    std::vector<std::string> profile;
    for (const auto* e : log_.of(win16::EventKind::profile_written)) profile.push_back(e->text);
    EXPECT_EQ(profile, (std::vector<std::string>{"C:\\WINDOWS\\TEST.INI [S] One=1"}));
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\TEST.INI"), "[S]\r\nMany=1\r\nOne=1\r\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Group, ADirectiveFileOutsideTheWindowsDirectoryIsRefusedAndTheRestGoesOn) {
    write_script(
        "[HelpFile]\r\n"
        "INI-1=..\\EVIL.INI,S,Key,1\r\n"
        "INI-2=C:\\EVIL.INI,S,Key,2\r\n"
        "INI-3=\\EVIL.INI,S,Key,3\r\n"
        "INI-4=TEST.INI,S,Key,4\r\n"
        "MUL-1=SYSTEM\\..\\..\\EVIL.INI,S,Many,5\r\n");
    EXPECT_TRUE(install(GROUP_HELPFILE));
    EXPECT_FALSE(machine_.exists("C:\\EVIL.INI"));
    std::vector<std::string> profile;
    for (const auto* e : log_.of(win16::EventKind::profile_written)) profile.push_back(e->text);
    EXPECT_EQ(profile, (std::vector<std::string>{"C:\\WINDOWS\\TEST.INI [S] Key=4"}));
    // Told as a language library's target name that leads elsewhere is told.
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Setup cannot create the file ..\\EVIL.INI. The file may be in use, or the disk write-protected.",
                         "Setup cannot create the file C:\\EVIL.INI. The file may be in use, or the disk write-protected.",
                         "Setup cannot create the file \\EVIL.INI. The file may be in use, or the disk write-protected.",
                         "Setup cannot create the file SYSTEM\\..\\..\\EVIL.INI. The file may be in use, or the disk "
                         "write-protected."}));
}

// An entry that a profile file does not take (WIN.INI read-only, here) is
// told, the group's other entries are still written, and the group fails:
// the installation is not complete without it.
TEST_F(Group, AnEntryAProfileFileDoesNotTakeIsToldAndFailsTheGroupOnceTheRestIsWritten) {
    write_script(
        "[HelpFile]\r\n"
        "INI-1=WIN.INI,Lumivex,Directory,!.\r\n"
        "INI-2=TEST.INI,S,Key,2\r\n"
        "MUL-1=WIN.INI,windows,Many,1\r\n"
        "MUL-2=TEST.INI,S,Many,3\r\n");
    fs::permissions(machine_.host_path("C:\\WINDOWS\\WIN.INI"), fs::perms::owner_write | fs::perms::group_write |
                    fs::perms::others_write, fs::perm_options::remove);
    std::string win_ini = machine_.read("C:\\WINDOWS\\WIN.INI");
    EXPECT_FALSE(install(GROUP_HELPFILE));
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\TEST.INI"), "[S]\r\nMany=3\r\nKey=2\r\n");
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\WIN.INI"), win_ini);
    const std::string told = "Setup could not write C:\\WINDOWS\\WIN.INI completely";
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) EXPECT_EQ(box.find(told), 0u) << box;
    EXPECT_EQ(events(win16::EventKind::profile_write_failed, "C:\\WINDOWS\\WIN.INI [Lumivex] Directory=").size(), 1u);
}

TEST_F(Group, DeletionLines) {
    for (const char* old : {"C:\\WINDOWS\\SYSTEM\\LUMIOLD1.DLL", "C:\\WINDOWS\\SYSTEM\\LUMIOLD2.DLL",
                            "C:\\WINDOWS\\SYSTEM\\LUMIOLDH.DLL", "C:\\WINDOWS\\SYSTEM\\LUMINEW.DLL",
                            "C:\\TEMP\\A.TMP", "C:\\TEMP\\B.TMP", "C:\\LUMIVEX\\OLD\\X.DLL", "C:\\KEEP.TXT"})
        machine_.write(old, "old");
    write_script(
        "[ViewerPgm]\r\n"
        "DelFiles-1=WINDOWSSYSDIR\\LUMIOLD*.DLL and the rest is ignored\r\n"
        "DelFiles-2=temp_dir\\*.TMP\r\n"
        "DelFiles-3=OLD\\X.DLL\r\n"                 // no base directory name: refused
        "DelFiles-4=WINDOWSDIR\\..\\KEEP.TXT\r\n"  // out of its directory: refused
        "DelFiles-5=NOBACKSLASH\r\n"
        "DelFiles-6=WINDOWSDIR\\NOMATCH*.*\r\n"
        "DelFiles-7=.\\OLD\\X.DLL\r\n");
    std::vector<std::string> action_lines;
    BOOL result = FALSE;
    UINT hidden_left = 0;
    in_setup([&] {
        _dos_setfileattr("C:\\WINDOWS\\SYSTEM\\LUMIOLD2.DLL", _A_RDONLY);
        _dos_setfileattr("C:\\WINDOWS\\SYSTEM\\LUMIOLDH.DLL", _A_HIDDEN);
        result = installGROUP_files(&t_record, GROUP_VIEWERPGM);
        hidden_left = _access("C:\\WINDOWS\\SYSTEM\\LUMIOLDH.DLL", 0) == 0;

        char line[256], pattern[KV_PATH_SIZE];
        for (const char* l : {"WINDOWSSYSDIR\\lumiold*.dll", "PFM_dir\\SUB\\*.PFM x", "TEMP_DIR\\", "WINDOWSSYSDIR"}) {
            std::strcpy(line, l);
            action_lines.push_back(parseDelFile(&t_record, line, pattern) ? pattern : "refused");
        }
    });
    EXPECT_TRUE(result);
    EXPECT_TRUE(hidden_left);
    EXPECT_EQ(events(win16::EventKind::file_deleted, ""),
              (std::vector<std::string>{"C:\\WINDOWS\\SYSTEM\\LUMIOLD1.DLL", "C:\\WINDOWS\\SYSTEM\\LUMIOLD2.DLL",
                                        "C:\\TEMP\\A.TMP", "C:\\TEMP\\B.TMP", "C:\\LUMIVEX\\OLD\\X.DLL"}));
    EXPECT_EQ(action_lines, (std::vector<std::string>{"C:\\WINDOWS\\SYSTEM\\LUMIOLD*.DLL",
                                                      "C:\\QFMFONT\\PFM\\SUB\\*.PFM", "refused", "refused"}));
}

// A viewer program with its two fields past the search's start.
std::string viewer_bytes() {
    std::string v = sample_bytes(520000, 11);
    v.replace(510000, 81, "(" + kUser + kCorp);
    return v;
}

TEST_F(Group, TheViewerIsStampedAsSoonAsItIsInPlaceAndKeepsItsTimeStamp) {
    dist_file("RUZIZEDU.EXE", viewer_bytes(), true);
    fs::last_write_time(machine_.host_path("C:\\DIST\\RUZIZEDU.EX_"),
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 10));
    write_script(
        "[ViewerPgm]\r\n"
        "1=1,ruzizedu.exe,520000,A,.\r\n"
        "2=1,MISSING.DLL,10,A,.\r\n"
        "[PrintDrv]\r\n"
        "1=1,RUZIZEDU.EXE,520000,A,.\\PRINTER\r\n");
    std::vector<BOOL> results;
    std::pair<UINT, UINT> source, target;
    in_setup([&] {
        lstrcpy(s_personal.user_name, "Ada Lovelace");
        lstrcpy(s_personal.user_organization, " ");
        results.push_back(installGROUP_files(&t_record, GROUP_VIEWERPGM));
        results.push_back(installGROUP_files(&t_record, GROUP_PRINTDRV));
        for (auto [path, out] : {std::pair{"C:\\DIST\\RUZIZEDU.EX_", &source}, {"C:\\LUMIVEX\\RUZIZEDU.EXE", &target}}) {
            OFSTRUCT of;
            HFILE h = OpenFile(path, &of, OF_READ);
            _dos_getftime(h, &out->first, &out->second);
            _lclose(h);
        }
    });
    // The second entry fails, after the first was stamped.
    EXPECT_EQ(results, (std::vector<BOOL>{FALSE, TRUE}));
    std::string expected = viewer_bytes();
    expected.replace(510001, 80, "Ada Lovelace" + std::string(28, ' ') + std::string(40, ' '));
    EXPECT_TRUE(machine_.read("C:\\LUMIVEX\\RUZIZEDU.EXE") == expected);
    EXPECT_EQ(target, source);
    // Outside the viewer's group the same file is not stamped.
    EXPECT_TRUE(machine_.read("C:\\LUMIVEX\\PRINTER\\RUZIZEDU.EXE") == viewer_bytes());
    EXPECT_EQ(boxes, (std::vector<std::string>{"The file C:\\DIST\\MISSING.DL_ is missing from the distribution disk."}));
}

TEST_F(Group, AReadOnlyViewerIsStampedAndStaysReadOnly) {
    dist_file("RUZIZEDU.EXE", viewer_bytes(), true);
    write_script("[ViewerPgm]\r\n1=1,RUZIZEDU.EXE,520000,A,.\r\n");
    BOOL result = FALSE;
    UINT source_attributes = 0, target_attributes = 0;
    std::pair<UINT, UINT> source, target;
    in_setup([&] {
        // As from a write-protected share or a copy of a CD-ROM.
        _dos_setfileattr("C:\\DIST\\RUZIZEDU.EX_", _A_RDONLY | _A_ARCH);
        lstrcpy(s_personal.user_name, "Ada Lovelace");
        lstrcpy(s_personal.user_organization, "Analytical Engines");
        result = installGROUP_files(&t_record, GROUP_VIEWERPGM);
        _dos_getfileattr("C:\\DIST\\RUZIZEDU.EX_", &source_attributes);
        _dos_getfileattr("C:\\LUMIVEX\\RUZIZEDU.EXE", &target_attributes);
        for (auto [path, out] : {std::pair{"C:\\DIST\\RUZIZEDU.EX_", &source}, {"C:\\LUMIVEX\\RUZIZEDU.EXE", &target}}) {
            OFSTRUCT of;
            HFILE h = OpenFile(path, &of, OF_READ);
            _dos_getftime(h, &out->first, &out->second);
            _lclose(h);
        }
    });
    EXPECT_TRUE(result);
    std::string expected = viewer_bytes();
    expected.replace(510001, 80, "Ada Lovelace" + std::string(28, ' ') + "Analytical Engines" + std::string(22, ' '));
    EXPECT_TRUE(machine_.read("C:\\LUMIVEX\\RUZIZEDU.EXE") == expected);
    EXPECT_EQ(target_attributes, source_attributes);
    EXPECT_EQ(target, source);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Group, WhenTheThirdOfFiveFailsNothingAfterItHappens) {
    for (const char* name : {"F1.TXT", "F2.TXT", "F4.TXT", "F5.TXT", "LIB.DLL"}) dist_file(name, name);
    write_script(
        "[SampleArt]\r\n"
        "DelFiles-1=.\\GONE.TXT\r\n"
        "1=1,F1.TXT,6,N,.\r\n"
        "2=1,F2.TXT,6,N,.\r\n"
        "3=1,F3.TXT,6,N,.\r\n"
        "4=1,F4.TXT,6,N,.\r\n"
        "5=1,F5.TXT,6,N,.\r\n"
        "INI-1=TEST.INI,S,Key,value\r\n"
        "MUL-1=TEST.INI,S,Many,value\r\n"
        "Language-1=English,LIB.DLL,1,LIB.DLL,7,N,.\r\n");
    machine_.write("C:\\LUMIVEX\\GONE.TXT", "deleted first");
    EXPECT_FALSE(install(GROUP_SAMPLEART));
    EXPECT_EQ(events(win16::EventKind::file_deleted, ""), (std::vector<std::string>{"C:\\LUMIVEX\\GONE.TXT"}));
    EXPECT_EQ(placed("C:\\LUMIVEX"),
              (std::vector<std::string>{"C:\\LUMIVEX\\F1.TXT", "C:\\LUMIVEX\\F2.TXT"}));
    EXPECT_TRUE(log_.of(win16::EventKind::profile_written).empty());
    EXPECT_FALSE(machine_.exists("C:\\WINDOWS\\TEST.INI"));
    EXPECT_EQ(boxes, (std::vector<std::string>{"The file C:\\DIST\\F3.TXT is missing from the distribution disk."}));
}

TEST_F(Group, AGroupWithoutASectionOrTotalSucceedsAndMeasuresAgainstOneByte) {
    dist_file("ONE.TXT", "x");
    write_script(
        "[HelpFile]\r\n1=1,ONE.TXT,1,N,.\r\n2=1,INCOMPLETE.TXT,1,N\r\n"
        "[ReadMeFile]\r\n1=7\r\n");
    std::vector<BOOL> results;
    LONG total_absent = 0, total_help = 0;
    in_setup([&] {
        results.push_back(installGROUP_files(&t_record, GROUP_QFM));
        total_absent = g_ltotalbytes;
        results.push_back(installGROUP_files(&t_record, GROUP_HELPFILE));
        total_help = g_ltotalbytes;
        results.push_back(installGROUP_files(&t_record, GROUP_READMEFILE));
        results.push_back(installGROUP_files(&t_record, GROUP_NULL));
    });
    // The second entry of the help files lacks its directory, the read-me's
    // all but its disk: neither group can be installed as the script means
    // it, and the user is told which entry is at fault.
    EXPECT_EQ(results, (std::vector<BOOL>{TRUE, FALSE, FALSE, FALSE}));
    EXPECT_EQ(total_absent, 1);
    EXPECT_EQ(total_help, 1);
    const std::string needs = " is malformed: a file entry needs a disk, a file name, a size, a method and a directory.";
    EXPECT_EQ(boxes, (std::vector<std::string>{"The install script's entry [HelpFile] 2=1,INCOMPLETE.TXT,1,N" + needs,
                                               "The install script's entry [ReadMeFile] 1=7" + needs}));
}

// The program allocates nothing per file: a group of a hundred files costs
// the global memory blocks of a group of ten.
TEST_F(Group, AllocationsDoNotGrowWithTheNumberOfFiles) {
    std::string ten = "[HelpFile]\r\n", hundred = "[SampleArt]\r\n";
    for (int i = 1; i <= 100; ++i) {
        std::string name = "F" + std::to_string(i) + ".DAT";
        dist_file(name, sample_bytes(6000, unsigned(i)), i % 2 == 0);
        std::string entry = std::to_string(i) + "=1," + name + ",6000," + (i % 2 == 0 ? "A" : "N") + ",.\\";
        if (i <= 10) ten += entry + "TEN\r\n";
        hundred += entry + "HUNDRED\r\n";
    }
    write_script(ten + hundred);
    uint64_t counts[3] = {};
    std::vector<BOOL> results;
    in_setup([&] {
        // Once before counting: the first group loads what every later one
        // finds loaded.
        results.push_back(installGROUP_files(&t_record, GROUP_HELPFILE));
        counts[0] = session_->global_allocations();
        results.push_back(installGROUP_files(&t_record, GROUP_HELPFILE));
        counts[1] = session_->global_allocations();
        results.push_back(installGROUP_files(&t_record, GROUP_SAMPLEART));
        counts[2] = session_->global_allocations();
    });
    EXPECT_EQ(results, (std::vector<BOOL>{TRUE, TRUE, TRUE}));
    EXPECT_EQ(counts[2] - counts[1], counts[1] - counts[0]);
    EXPECT_EQ(machine_.read("C:\\LUMIVEX\\HUNDRED\\F100.DAT"), sample_bytes(6000, 100));
}

}  // namespace
