// The install script's file entries, method letters and directory fields.
#include "engine/installscript.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Entry {
    bool ok;
    INT16 disk;
    std::string name;
    LONG size;
    INT16 method;
    std::string dir;
};

Entry parse(const char* line) {
    char s[256], name[KV_PATH_SIZE], dir[KV_PATH_SIZE];
    std::strcpy(s, line);
    Entry e{};
    e.ok = parseFileEntry(s, &e.disk, name, &e.size, &e.method, dir);
    e.name = name;
    e.dir = dir;
    return e;
}

TEST(FileEntry, FieldsAndSeparators) {
    const struct {
        const char* line;
        Entry expected;
    } cases[] = {
        {"1,RUZIZEDU.EXE,1048576,A,.", {true, 1, "RUZIZEDU.EXE", 1048576, 1, "."}},
        {"1, RUZIZEDU.EXE, 1048576, A, .", {true, 1, "RUZIZEDU.EXE", 1048576, 1, "."}},
        {"  2 ,,LUMIVIEW.DLL ,, 51424 b WINDOWSSYSDIR", {true, 2, "LUMIVIEW.DLL", 51424, 2, "WINDOWSSYSDIR"}},
        {"3,README.WRI,20000,n,.\\SAMPLES trailing words", {true, 3, "README.WRI", 20000, 0, ".\\SAMPLES"}},
        {"x,A.TXT,10,X,.", {true, 0, "A.TXT", 10, 3, "."}},  // no number reads 0; X is compressed
        {"1,A.TXT,99999999999,A,.", {true, 1, "A.TXT", 2147483647, 1, "."}},
        {"99999,A.TXT,1,A,.", {true, 32767, "A.TXT", 1, 1, "."}},
        // Fields missing: refused.
        {"1,README.WRI,20000,N", {false, 1, "README.WRI", 20000, 0, ""}},
        {"1,README.WRI", {false, 1, "README.WRI", 0, 3, ""}},
        {",", {false, 0, "", 0, 3, ""}},
    };
    for (const auto& c : cases) {
        Entry e = parse(c.line);
        EXPECT_EQ(e.ok, c.expected.ok) << c.line;
        EXPECT_EQ(e.disk, c.expected.disk) << c.line;
        EXPECT_EQ(e.name, c.expected.name) << c.line;
        EXPECT_EQ(e.size, c.expected.size) << c.line;
        EXPECT_EQ(e.method, c.expected.method) << c.line;
        EXPECT_EQ(e.dir, c.expected.dir) << c.line;
    }
    EXPECT_EQ(whatMethod('a'), whatMethod('A'));
    EXPECT_EQ(whatMethod('b'), 2);
    EXPECT_EQ(whatMethod('n'), 0);
    EXPECT_EQ(whatMethod('?'), 3);
}

TEST(FileEntry, DirectoryFields) {
    lstrcpy(g_cWindowDir, "C:\\WINDOWS");
    lstrcpy(g_cSystemDir, "C:\\WINDOWS\\SYSTEM");
    lstrcpy(g_cHome, "C:\\LUMIVEX");
    lstrcpy(g_cPFB_Dir, "c:\\qfmfont");
    lstrcpy(g_cPFM_Dir, "c:\\qfmfont\\pfm");
    lstrcpy(g_cUnpackPath, "C:\\TEMP\\");
    const struct {
        const char* field;
        INT16 which;
        const char* dir;
    } cases[] = {
        {"windowsdir", 0, "C:\\WINDOWS"},
        {"WindowsSysDir", 1, "C:\\WINDOWS\\SYSTEM"},
        {".", 2, "C:\\LUMIVEX"},
        {"PFB_DIR", 3, "c:\\qfmfont"},
        {"pfm_dir", 4, "c:\\qfmfont\\pfm"},
        {"TEMP_DIR", 5, "C:\\TEMP\\"},
        {".\\SAMPLES", 6, "C:\\LUMIVEX\\SAMPLES"},
        {".\\SAMPLES\\MORE\\", 6, "C:\\LUMIVEX\\SAMPLES\\MORE"},
        {"WINDOWSDIR\\SUB", 6, "C:\\LUMIVEXINDOWSDIR\\SUB"},  // no base name: first character dropped
        {".\\..\\..\\DOS", -1, ""},                           // would leave the target directory
        {".C:\\DOS", -1, ""},
        {".\\A\\...\\B", -1, ""},
        {"./SAMPLES", 6, "C:\\LUMIVEX/SAMPLES"},  // DOS takes the forward slash for a backslash
        {"./../DOS", -1, ""},
        {".\\A/..\\..\\DOS", -1, ""},
    };
    for (const auto& c : cases) {
        char dir[KV_PATH_SIZE];
        EXPECT_EQ(resolveInstallDir(c.field, dir), c.which) << c.field;
        if (c.which >= 0) {
            EXPECT_STREQ(dir, c.dir) << c.field;
        }
    }
    // A target at a drive's root keeps its one backslash.
    char dir[KV_PATH_SIZE];
    lstrcpy(g_cHome, "D:\\");
    EXPECT_EQ(resolveInstallDir(".\\FONTS", dir), 6);
    EXPECT_STREQ(dir, "D:\\FONTS");
    EXPECT_EQ(resolveInstallDir(".\\", dir), 6);
    EXPECT_STREQ(dir, "D:\\");
    // Directories not known yet are not the current one.
    g_cHome[0] = 0;
    EXPECT_EQ(resolveInstallDir(".", dir), -1);
    EXPECT_EQ(resolveInstallDir(".\\FONTS", dir), -1);
}

}  // namespace
