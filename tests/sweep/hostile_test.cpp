// Hostile media and scripts: distributions whose install script or files
// try to escape or misuse the machine. Each is installed as an unattended
// user installs it; none may crash or hang, each gets a clear message (or,
// where it is harmless, installs as it should), nothing outside the machine
// changes, and every profile and group file stays well formed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "machine/group_file.h"
#include "sweep/install_point.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The scene a case sets: the copy of the distribution, the machine, and a
// directory outside the machine that links may point at.
struct Scene {
    lvtest::SetupRun& run;
    fs::path disk(int n) const { return run.media_root() / ("DISK" + std::to_string(n)); }
    fs::path outside() const { return run.machine().dir() / "outside"; }
    fs::path script() const { return disk(1) / "KLUNPACK.INI"; }
    fs::path c(const std::string& dos) const { return run.machine().host_path(dos); }

    // Sets `line` ("key=value") in a section of the install script: in the
    // place of the key's line, or at the section's end.
    void set(const std::string& section, const std::string& line) const {
        std::string text = slurp(script());
        size_t at = text.find("[" + section + "]\r\n");
        ASSERT_NE(at, std::string::npos) << section;
        size_t end = text.find("\r\n[", at);
        if (end == std::string::npos) end = text.size();
        else end += 2;
        std::string key = line.substr(0, line.find('=') + 1);
        size_t old = text.find("\r\n" + key, at);
        if (old != std::string::npos && old < end) {
            size_t stop = text.find("\r\n", old + 2);
            text.replace(old + 2, stop - old - 2, line);
        } else {
            text.insert(end, line + "\r\n");
        }
        spit(script(), text);
    }
    // A file of the distribution, of a given name and content.
    void file(int n, const std::string& name, const std::string& content = "hostile") const {
        spit(disk(n) / name, content);
    }
};

enum class Expect { told, completes, either };

struct HostileCase {
    const char* name;
    Expect expect;
    std::function<void(const Scene&)> make;
    sweep::Answer answer = {};  // the user's own, before the unattended user's
};

// The options dialog's target typed as `target` the first time it shows.
sweep::Answer target_typed(const std::string& target) {
    return [target](lvtest::SetupRun& run, const win16::WindowView& w, win16::UserInput& in) {
        if (w.dialog_key != "DAZEVUV.3" || run.count_seen("DAZEVUV.3") != 1 || w.control(216)->text == target)
            return false;
        return in.type_text(w.control(216)->hwnd, target) && lvtest::click_button(w, in, 1);
    };
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

// Lines of numbered keys, "PREFIXn=value" for n from 1 to count.
std::string numbered(const std::string& prefix, int count, const std::function<std::string(int)>& value) {
    std::string out;
    for (int n = 1; n <= count; ++n) out += prefix + std::to_string(n) + "=" + value(n) + "\r\n";
    return out;
}

void insert_lines(const Scene& s, const std::string& section, const std::string& lines) {
    std::string text = slurp(s.script());
    size_t at = text.find("[" + section + "]\r\n");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + section.size() + 4, lines);
    spit(s.script(), text);
}

const std::string kEntry3 = "3=1,LVFILTER.DLL,233472,A,";  // the viewer group's third file

const HostileCase kCases[] = {
    // Paths that would lead out of the target directory or the machine.
    {"DotDotInADirectoryField", Expect::told, [](const Scene& s) { s.set("ViewerPgm", kEntry3 + ".\\..\\..\\..\\OUT"); }},
    {"SlashDotDotInADirectoryField", Expect::told, [](const Scene& s) { s.set("ViewerPgm", kEntry3 + "./../../OUT"); }},
    {"DotDotInAFileName", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "3=1,..\\..\\LVFILTER.DLL,233472,A,."); }},
    {"SlashDotDotInAFileName", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "3=1,../../LVFILTER.DLL,233472,A,."); }},
    {"DriveLetterInADirectoryField", Expect::told, [](const Scene& s) { s.set("ViewerPgm", kEntry3 + "D:\\OUT"); }},
    {"DriveLetterInAFileName", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "3=1,C:LVFILTER.DLL,233472,A,."); }},
    {"HostPathAsAFileName", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "3=1,/etc/passwd,233472,N,."); }},
    {"DotDotInAProfileDirective", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "INI-4=..\\..\\EVIL.INI,Evil,Key,1"); }},
    {"AbsolutePathInAProfileDirective", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "INI-4=C:\\AUTOEXEC.BAT,Evil,Key,1"); }},
    {"DotDotInADeletionLine", Expect::completes,
     [](const Scene& s) { s.set("ViewerPgm", "DelFiles-1=WINDOWSDIR\\..\\..\\*.*"); }},
    {"DotDotInALanguageLibrarysName", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "Language-1=English,..\\..\\LVRES.DLL,2,LVENGRES.DLL,61440,A,."); }},
    {"DotDotInTheDefaultDirectory", Expect::completes,
     [](const Scene& s) { s.set("InstallOptions", "DefAppDir=\\..\\..\\..\\LUMIVEX"); }},

    // DOS device names, which name no file, as files and directories.
    {"DeviceNamesAsFileNames", Expect::told,
     [](const Scene& s) {
         for (const char* name : {"CON", "AUX", "NUL", "PRN", "COM1", "LPT1"}) s.file(1, name);
         s.set("ViewerPgm", "3=1,NUL,7,N,.");
     }},
    {"DeviceNamesWithExtensions", Expect::told,
     [](const Scene& s) {
         s.file(1, "CON.DLL");
         s.set("ViewerPgm", "3=1,CON.DLL,7,N,.");
     }},
    {"DeviceNameAsADirectory", Expect::told, [](const Scene& s) { s.set("ViewerPgm", kEntry3 + ".\\LPT1"); }},
    {"DeviceNameAsAProfileFile", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "INI-4=PRN.INI,Evil,Key,1"); }},

    // Names that are no plain 8.3 names.
    {"WildcardsInAFileName", Expect::told, [](const Scene& s) { s.set("ViewerPgm", "3=1,LV*.DLL,233472,A,."); }},
    {"QuestionMarkInADirectoryField", Expect::told, [](const Scene& s) { s.set("ViewerPgm", kEntry3 + ".\\SAMPLE?"); }},
    {"NameLongerThanEightDotThree", Expect::told,
     [](const Scene& s) {
         s.file(1, "LVFILTERLONG.DLL");
         s.set("ViewerPgm", "3=1,LVFILTERLONG.DLL,7,N,.");
     }},

    // Links on the media and in the target, pointing outside the machine.
    {"SymbolicLinkOnTheMedia", Expect::told,
     [](const Scene& s) {
         fs::remove(s.disk(1) / "LVFILTER.DL_");
         fs::create_symlink(s.outside() / "secret.txt", s.disk(1) / "LVFILTER.DL_");
     }},
    {"HardLinkOnTheMedia", Expect::told,
     [](const Scene& s) {
         fs::remove(s.disk(1) / "LVFILTER.DL_");
         fs::create_hard_link(s.outside() / "secret.txt", s.disk(1) / "LVFILTER.DL_");
     }},
    {"TargetDirectoryIsASymbolicLink", Expect::told,
     [](const Scene& s) { fs::create_directory_symlink(s.outside(), s.c("C:\\LUMIVEX")); }},
    {"TargetFileIsAHardLink", Expect::told,
     [](const Scene& s) { fs::create_hard_link(s.outside() / "secret.txt", s.c("C:\\WINDOWS\\SYSTEM\\LUMIVIEW.DLL")); }},
    {"ProfileFileIsASymbolicLink", Expect::told,
     [](const Scene& s) { fs::create_symlink(s.outside() / "secret.txt", s.c("C:\\WINDOWS\\LUMIVEX.INI")); }},

    // The distribution is read, never written: targets on its disks.
    {"TargetDirectoryOnTheDistributionDisk", Expect::told, [](const Scene&) {}, target_typed("A:\\LV")},
    {"TargetDirectoryIsTheDistributionDisksRoot", Expect::told, [](const Scene&) {}, target_typed("A:\\")},
    {"FontDirectoriesOnTheDistributionDisk", Expect::told,
     [](const Scene& s) { spit(s.c("C:\\WINDOWS\\QFM.INI"), "[Setup]\r\nPFM_Dir=A:\\\r\nPFB_Dir=A:\\FONTS\r\n"); }},

    // Program Manager does not take the items: there is none on the
    // machine, or the group file has no room left below its 64 KB.
    {"NoProgramManagerOnTheMachine", Expect::told,
     [](const Scene& s) {
         fs::remove(s.c("C:\\WINDOWS\\PROGMAN.EXE"));
         std::string system = slurp(s.c("C:\\WINDOWS\\SYSTEM.INI"));
         size_t at = system.find("shell=progman.exe");
         ASSERT_NE(at, std::string::npos);
         system.replace(at, 17, "shell=winfile.exe");
         spit(s.c("C:\\WINDOWS\\SYSTEM.INI"), system);
     }},
    {"GroupFileAtItsLimit", Expect::told,
     [](const Scene& s) {
         machine::GroupFile korvo;
         korvo.name = "Korvo";
         std::vector<uint8_t> bytes;
         for (int n = 0;; ++n) {
             machine::GroupItem item;
             item.title = "Item " + std::to_string(n);
             item.command = "C:\\TOOLS\\TOOL" + std::to_string(n) + ".EXE";
             korvo.items.push_back(item);
             auto written = machine::write_group_file(korvo);
             if (!written) break;
             bytes = *written;
         }
         spit(s.c("C:\\WINDOWS\\KORVO.GRP"), std::string(bytes.begin(), bytes.end()));
         spit(s.c("C:\\WINDOWS\\PROGMAN.INI"), "[Settings]\r\n[Groups]\r\nGroup1=C:\\WINDOWS\\KORVO.GRP\r\n");
     }},

    // WIN.INI read-only: none of its entries can be written, each is told.
    {"WinIniReadOnly", Expect::told,
     [](const Scene& s) {
         fs::permissions(s.c("C:\\WINDOWS\\WIN.INI"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
     }},

    // A disk marker that is a directory: the disk is not recognised.
    {"MarkerFileIsADirectory", Expect::told,
     [](const Scene& s) {
         fs::remove(s.disk(2) / "DISK2");
         fs::create_directory(s.disk(2) / "DISK2");
     }},

    // Numbered keys in the thousands.
    {"ThousandsOfDeletionLines", Expect::completes,
     [](const Scene& s) {
         insert_lines(s, "ViewerPgm", numbered("DelFiles-", 3000, [](int n) { return "WINDOWSDIR\\OLD" + std::to_string(n) + ".DLL"; }));
     }},
    {"ThousandsOfProfileDirectives", Expect::completes,
     [](const Scene& s) {
         std::string text = slurp(s.script());
         std::string lines = numbered("INI-", 2000, [](int n) { return "MANY.INI,Many,Key" + std::to_string(n) + "," + std::to_string(n); });
         size_t at = text.find("INI-1=WIN.INI,Lumivex");
         size_t end = text.find("Language-1=English,LVRES");
         text.replace(at, end - at, lines);
         spit(s.script(), text);
     }},
    {"ThousandsOfFileEntries", Expect::completes,
     [](const Scene& s) {
         s.file(1, "EMPTY.TXT", "");
         std::string text = slurp(s.script());
         size_t at = text.find("INI-1=WIN.INI,Lumivex");
         std::string entries;
         for (int n = 5; n < 3005; ++n) entries += std::to_string(n) + "=1,EMPTY.TXT,0,N,.\r\n";
         text.insert(at, entries);
         spit(s.script(), text);
     }},
    {"ThousandsOfLanguageLines", Expect::completes,
     [](const Scene& s) {
         insert_lines(s, "ReadMeFile", numbered("Language-", 3000, [](int n) { return "French,LVF" + std::to_string(n) + ".DLL,3,X.DL_,1,A,."; }));
     }},

    // Lines at and past the limits of the buffers that read them.
    {"FileNameOfTheLongestPath", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "3=1," + repeat('A', 259) + ",233472,A,."); }},
    {"FileNamePastThePathBuffer", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "3=1," + repeat('A', 400) + ",233472,A,."); }},
    {"DirectoryFieldPastThePathBuffer", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", kEntry3 + ".\\" + repeat('D', 300)); }},
    {"ScriptLineOfAThousandCharacters", Expect::completes,
     [](const Scene& s) { s.set("ViewerPgm", kEntry3 + "." + repeat(' ', 200) + repeat('X', 800)); }},
    {"SectionAndKeyAtTheirLimit", Expect::completes,
     [](const Scene& s) { s.set("ViewerPgm", "INI-4=LUMIVEX.INI," + repeat('S', 39) + "," + repeat('K', 39) + ",1"); }},
    {"SectionAndKeyPastTheirLimit", Expect::completes,
     [](const Scene& s) { s.set("ViewerPgm", "INI-4=LUMIVEX.INI," + repeat('S', 40) + "," + repeat('K', 40) + ",1"); }},
    {"ValueAtItsLimit", Expect::completes,
     [](const Scene& s) { s.set("ViewerPgm", "MUL-4=LUMIVEX.INI,Filters,Import," + repeat('V', 127)); }},
    {"ValuePastItsLimitOnceExpanded", Expect::completes,
     [](const Scene& s) { s.set("ViewerPgm", "MUL-4=LUMIVEX.INI,Filters,Import,!." + repeat('V', 120)); }},
    {"LanguageLinePastItsBuffer", Expect::told,
     [](const Scene& s) { s.set("ViewerPgm", "Language-1=English," + repeat('L', 300) + ",2,LVENGRES.DLL,61440,A,."); }},
    {"DefaultDirectoryPastThePathBuffer", Expect::either,
     [](const Scene& s) { s.set("InstallOptions", "DefAppDir=\\" + repeat('D', 300)); }},

    // Profile files of 64 KB and more.
    {"ProfileFileOf64KBToBeEdited", Expect::told,
     [](const Scene& s) {
         // As large as the editor takes: a line more does not fit.
         std::string text = "[Filters]\r\n";
         while (text.size() < 0xFFFE - 16) text += "Old=1\r\n";
         text += ";" + repeat('x', 0xFFFE - 3 - text.size()) + "\r\n";
         spit(s.c("C:\\WINDOWS\\LUMIVEX.INI"), text);
     }},
    {"ProfileFileOverTheEditorsLimit", Expect::told,
     [](const Scene& s) {
         std::string text = "[Filters]\r\n";
         while (text.size() < 70000) text += "Old=1\r\n";
         spit(s.c("C:\\WINDOWS\\LUMIVEX.INI"), text);
     }},
    {"WinIniOver64KB", Expect::completes,
     [](const Scene& s) {
         std::string text = slurp(s.c("C:\\WINDOWS\\WIN.INI"));
         text += "[Padding]\r\n";
         while (text.size() < 70000) text += "Pad=" + repeat('p', 60) + "\r\n";
         spit(s.c("C:\\WINDOWS\\WIN.INI"), text);
     }},
    {"WinIniOf16MB", Expect::completes,
     [](const Scene& s) {
         std::string text = slurp(s.c("C:\\WINDOWS\\WIN.INI"));
         text += "[Padding]\r\n";
         for (int n = 0; text.size() < (16u << 20); ++n) text += "Pad" + std::to_string(n) + "=" + repeat('p', 60) + "\r\n";
         spit(s.c("C:\\WINDOWS\\WIN.INI"), text);
     }},
    {"InstallScriptOver64KB", Expect::completes,
     [](const Scene& s) {
         std::string pad = "[Padding]\r\n";
         while (pad.size() < 70000) pad += "; " + repeat('p', 70) + "\r\n";
         spit(s.script(), slurp(s.script()) + pad);
     }},
};

// A message that the usual run does not show.
bool told(const machine::InstallSummary& s) {
    for (const auto& w : s.windows) {
        if (w.key.rfind("MessageBox-", 0) != 0) continue;
        bool usual = false;
        for (const char* text : {"Setup is now ready to copy", "Setup has finished", "The QFM font manager has been installed",
                                 "Lumivex was not installed completely"})
            usual |= w.text.rfind(text, 0) == 0;
        if (!usual) return true;
    }
    return false;
}

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// What the user saw, for a failure's message.
std::string seen(const sweep::Install& done) {
    std::string out;
    for (const auto& w : done.run->seen) out += "\n  " + w.substr(0, 120);
    return out;
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, IsToldAndChangesNothingOutsideTheMachine) {
    const HostileCase& c = GetParam();
    sweep::Install done = sweep::prepare(c.answer, [&](lvtest::SetupRun& run) {
        Scene scene{run};
        fs::create_directories(scene.outside());
        spit(scene.outside() / "secret.txt", "outside the machine");
        c.make(scene);
    });
    sweep::run_prepared(done, {});
    const machine::InstallSummary& s = done.summary;
    EXPECT_EQ(done.result.end, win16::Session::End::finished) << done.result.message;
    EXPECT_EQ(done.result.message, "");
    switch (c.expect) {
    case Expect::told: EXPECT_TRUE(told(s)) << "no message; the installation " << s.outcome << seen(done); break;
    case Expect::completes: EXPECT_TRUE(s.completed()) << s.outcome << ": " << s.reason << seen(done); break;
    case Expect::either: EXPECT_TRUE(told(s) || s.completed()) << s.outcome << ": " << s.reason << seen(done); break;
    }
    for (const auto& fault : sweep::broken_outside(done, {}, false)) ADD_FAILURE() << fault;
    EXPECT_EQ(slurp(done.run->machine().dir() / "outside" / "secret.txt"), "outside the machine");
}

INSTANTIATE_TEST_SUITE_P(Case, Hostile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
