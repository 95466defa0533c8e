// The install script's profile directives and their path variables.
#include "engine/inidirectives.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "support/temp_machine.h"

namespace {

class IniDirectives : public lvtest::KernelTest {
protected:
    IniDirectives() {
        GetWindowsDirectory(g_cWindowDir, sizeof g_cWindowDir);
        GetSystemDirectory(g_cSystemDir, sizeof g_cSystemDir);
        lstrcpy(g_cHome, "C:\\LUMIVEX");
        lstrcpy(g_cPFB_Dir, "c:\\qfmfont");
        lstrcpy(g_cPFM_Dir, "c:\\qfmfont\\pfm");
        lstrcpy(g_cUnpackPath, "C:\\TEMP\\");
    }

    // Parses a directive line; the parts land in the fixture's buffers.
    bool parse(const std::string& line) {
        std::strncpy(line_, line.c_str(), sizeof line_ - 1);
        return parseIniFile(nullptr, line_, file_, section_, key_, text_);
    }
    // Parses and carries out a multi-value directive, as the group installer does.
    bool mul(const std::string& line) {
        if (!parse(line)) return false;
        ModIniFileMul(nullptr, file_, section_, key_, text_);
        return true;
    }
    std::string expand(const std::string& text) {
        char buf[INI_TEXT_SIZE] = {};
        std::strncpy(buf, text.c_str(), sizeof buf - 1);
        fixupMetaText(buf);
        return buf;
    }

    char line_[256] = {};
    char file_[INI_FILE_SIZE] = {};
    char section_[INI_SECTION_SIZE] = {};
    char key_[INI_KEY_SIZE] = {};
    char text_[INI_TEXT_SIZE] = {};
};

TEST_F(IniDirectives, PathVariablesStandForTheirDirectories) {
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"!.", "C:\\LUMIVEX\\"},
        {"!.RUZIZEDU.EXE", "C:\\LUMIVEX\\RUZIZEDU.EXE"},
        {"!.\\RUZIZEDU.EXE", "C:\\LUMIVEX\\\\RUZIZEDU.EXE"},
        {"!TEMP_DIR", "C:\\TEMP\\"},  // ends in a backslash already
        {"!WINDOWSDIR", "C:\\WINDOWS\\"},
        {"!WINDOWSSYSDIR", "C:\\WINDOWS\\SYSTEM\\"},
        {"!PFB_DIR;!PFM_DIR", "c:\\qfmfont\\;c:\\qfmfont\\pfm\\"},
        {"!windowsdir", "!windowsdir"},
        {"a!b", "a!b"},
        {"100!.", "100C:\\LUMIVEX\\"},
        {"!!.", "!C:\\LUMIVEX\\"},
        {"!", "!"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(expand(c.text), c.expanded) << c.text;

    // An empty directory adds nothing, not even its backslash.
    g_cHome[0] = 0;
    EXPECT_EQ(expand("!."), "");
    EXPECT_EQ(expand("x!."), "x\\");
}

TEST_F(IniDirectives, AnExpansionThatDoesNotFitTheValueIsRefused) {
    // The directory and its backslash take 118 characters: nine more fill
    // the 127 of the value, ten are refused and leave the text as it was.
    std::string home = "C:\\" + std::string(114, 'D');
    lstrcpy(g_cHome, home.c_str());
    EXPECT_EQ(expand("!." + std::string(9, 'x')), home + "\\" + std::string(9, 'x'));
    EXPECT_EQ(expand("!." + std::string(10, 'x')), "!." + std::string(10, 'x'));

    // Far beyond the 255 characters of the expansion, bounded all the way.
    struct {
        char text[INI_TEXT_SIZE];
        char guard[16];
    } buf;
    std::memset(buf.guard, 0x5A, sizeof buf.guard);
    lstrcpy(buf.text, "!.!.!.!.!.");
    EXPECT_FALSE(fixupMetaText(buf.text));
    EXPECT_STREQ(buf.text, "!.!.!.!.!.");
    for (char c : buf.guard) EXPECT_EQ(c, 0x5A);
}

TEST_F(IniDirectives, ADirectiveSplitsIntoFileSectionKeyAndValue) {
    ASSERT_TRUE(parse("LUMIVEX.INI,Paths,Home,!."));
    EXPECT_STREQ(file_, "C:\\WINDOWS\\LUMIVEX.INI");
    EXPECT_STREQ(section_, "Paths");
    EXPECT_STREQ(key_, "Home");
    EXPECT_STREQ(text_, "C:\\LUMIVEX\\");
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\LUMIVEX.INI"), "");  // created empty

    // Commas before the first three fields are skipped; the value keeps its
    // commas, and the fields their blanks.
    machine_.write("C:\\WINDOWS\\lower.ini", "[a]\r\nb=c\r\n");
    ASSERT_TRUE(parse(",,lower.ini,,My Sect,,Key ,1,,2,3 "));
    EXPECT_STREQ(file_, "C:\\WINDOWS\\LOWER.INI");  // as the file system reports it
    EXPECT_STREQ(section_, "My Sect");
    EXPECT_STREQ(key_, "Key ");
    EXPECT_STREQ(text_, "1,,2,3 ");
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\LOWER.INI"), "[a]\r\nb=c\r\n");  // an existing file is kept
}

TEST_F(IniDirectives, ARefusedDirectiveLeavesAtMostAnEmptyFile) {
    const struct {
        const char* line;
        const char* file;  // the file left behind, or null
    } cases[] = {
        {"WIN2.INI,Sect", "C:\\WINDOWS\\WIN2.INI"},
        {"WIN3.INI,Sect,Key", "C:\\WINDOWS\\WIN3.INI"},
        {"WIN4.INI,Sect,Key,", "C:\\WINDOWS\\WIN4.INI"},
        {"WIN5.INI,,,Key,v", "C:\\WINDOWS\\WIN5.INI"},
        {"WIN6.INI,123456789012345678901234567890123456789X,k,v", "C:\\WINDOWS\\WIN6.INI"},
        {"WIN7.INI,s,123456789012345678901234567890123456789X,v", "C:\\WINDOWS\\WIN7.INI"},
        {",,,", nullptr},
        {"", nullptr},
        {"NODIR\\X.INI,s,k,v", nullptr},
        {"..\\EVIL.INI,s,k,v", nullptr},  // out of the Windows directory
        {"../EVIL.INI,s,k,v", nullptr},
        {"SYSTEM/../../EVIL.INI,s,k,v", nullptr},
        {"C:EVIL.INI,s,k,v", nullptr},
        {"\\EVIL.INI,s,k,v", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parse(c.line)) << c.line;
        if (c.file) {
            EXPECT_EQ(machine_.read(c.file), "") << c.line;
        }
    }
    EXPECT_FALSE(machine_.exists("C:\\WINDOWS\\NODIR"));
    EXPECT_FALSE(machine_.exists("C:\\EVIL.INI"));

    // 39 characters fit section and key; 127 the value, after expansion too.
    const std::string name39(39, 'n');
    EXPECT_TRUE(parse("W.INI," + name39 + "," + name39 + "," + std::string(127, 'v')));
    EXPECT_FALSE(parse("W.INI,s,k," + std::string(128, 'v')));
    EXPECT_FALSE(parse("W.INI,s,k," + std::string(120, 'v') + "!."));
}

TEST_F(IniDirectives, ASingleValueDirectiveSetsTheKey) {
    machine_.write("C:\\WINDOWS\\LUMIVEX.INI", "[Paths]\r\nHome=C:\\OLD\\\r\nHome=C:\\OLDER\\\r\n");
    ASSERT_TRUE(parse("LUMIVEX.INI,Paths,Home,!."));
    EXPECT_TRUE(ModIniFile(nullptr, file_, section_, key_, text_));
    ASSERT_TRUE(parse("LUMIVEX.INI,Other,List,1,2,3"));
    EXPECT_TRUE(ModIniFile(nullptr, file_, section_, key_, text_));
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\LUMIVEX.INI"),
              "[Paths]\r\nHome=C:\\LUMIVEX\\\r\nHome=C:\\OLDER\\\r\n\r\n[Other]\r\nList=1,2,3\r\n");
}

TEST_F(IniDirectives, AMultiValueDirectiveAddsItsLineOnce) {
    // WIN.INI is held in memory by Windows; the directive must see this.
    EXPECT_TRUE(WriteProfileString("Viewers", "Path", "C:\\OTHER\\VIEW.EXE"));
    ASSERT_TRUE(mul("WIN.INI,Viewers,Path,!.RUZIZEDU.EXE"));
    ASSERT_TRUE(mul("WIN.INI,Viewers,Path,1,2,3"));
    std::string once = machine_.read("C:\\WINDOWS\\WIN.INI");
    EXPECT_NE(once.find("[Viewers]\r\nPath=1,2,3\r\nPath=C:\\LUMIVEX\\RUZIZEDU.EXE\r\nPath=C:\\OTHER\\VIEW.EXE\r\n"),
              std::string::npos);

    // Again: the line moves to the top of the section and stays single.
    ASSERT_TRUE(mul("WIN.INI,Viewers,Path,!.RUZIZEDU.EXE"));
    std::string twice = machine_.read("C:\\WINDOWS\\WIN.INI");
    EXPECT_NE(twice.find("[Viewers]\r\nPath=C:\\LUMIVEX\\RUZIZEDU.EXE\r\nPath=1,2,3\r\nPath=C:\\OTHER\\VIEW.EXE\r\n"),
              std::string::npos);
    EXPECT_EQ(twice.size(), once.size());

    // What the platform's profile functions see of it: the first line.
    char buf[128];
    GetProfileString("Viewers", "Path", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "C:\\LUMIVEX\\RUZIZEDU.EXE");

    // A section that is not there is not made.
    ASSERT_TRUE(mul("WIN.INI,Missing,Path,!."));
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\WIN.INI"), twice);
}

}  // namespace
