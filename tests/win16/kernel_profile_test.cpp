// The profile functions against the rules of Windows 3.1.
#include <win16/dosrt.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/task_test.h"
#include "support/temp_machine.h"

namespace {

class Profiles : public lvtest::KernelTest {
protected:
    explicit Profiles(machine::NewMachineOptions options = {}) : KernelTest(std::move(options)) {
        session_->add_observer(&log_);
    }
    ~Profiles() override { session_->remove_observer(&log_); }
    std::vector<std::string> told(win16::EventKind kind) const {
        std::vector<std::string> out;
        for (const auto* e : log_.of(kind)) out.push_back(e->text);
        return out;
    }
    lvtest::EventLog log_;
    std::string get(const char* section, const char* key, const char* def = "(default)",
                    const char* file = "TEST.INI") {
        char buf[256];
        GetPrivateProfileString(section, key, def, buf, sizeof buf, file);
        return buf;
    }
};

TEST_F(Profiles, ReadingFollowsTheWindowsRules) {
    machine_.write("C:\\WINDOWS\\TEST.INI",
                   "; a comment\r\n"
                   "orphan=before any section\r\n"
                   "[Setup]\r\n"
                   "  Path = C:\\LUMIVEX  \r\n"
                   "path=second occurrence\r\n"
                   "Empty=\r\n"
                   "Quoted=\" padded \"\r\n"
                   "Count=42abc\r\n"
                   "Negative=-5\r\n"
                   "not a key line\r\n"
                   "[setup]\r\n"
                   "Late=never seen\r\n"
                   "[Other]\n"
                   "LF=only\n");
    EXPECT_EQ(get("SETUP", "PATH"), "C:\\LUMIVEX");     // case-insensitive, blanks trimmed
    EXPECT_EQ(get("Setup", "Empty"), "(default)");      // an empty value reads as the default
    EXPECT_EQ(get("Setup", "Quoted"), " padded ");      // quotes keep blanks
    EXPECT_EQ(get("Setup", "Late"), "(default)");       // only the first section of a name
    EXPECT_EQ(get("Setup", "orphan"), "(default)");
    EXPECT_EQ(get("Other", "LF"), "only");
    EXPECT_EQ(get("Missing", "Key"), "(default)");
    EXPECT_EQ(get("Setup", "Nope", "trailing   "), "trailing");  // the default loses trailing blanks
    EXPECT_EQ(get("Setup", "Path", "", "NOFILE.INI"), "");
    EXPECT_EQ(GetPrivateProfileInt("Setup", "Count", 7, "TEST.INI"), 42u);
    EXPECT_EQ(GetPrivateProfileInt("Setup", "Negative", 7, "TEST.INI"), 0u);
    EXPECT_EQ(GetPrivateProfileInt("Setup", "Empty", 7, "TEST.INI"), 7u);
    EXPECT_EQ(GetPrivateProfileInt("Setup", "Path", 7, "TEST.INI"), 0u);

    // The buffer bounds the copy; the result counts what was copied.
    char small[5];
    EXPECT_EQ(GetPrivateProfileString("Setup", "Path", "", small, sizeof small, "TEST.INI"), 4);
    EXPECT_STREQ(small, "C:\\L");

    // NULL key: every key of the section; NULL section: every section.
    char list[256];
    INT16 n = GetPrivateProfileString("Setup", nullptr, "", list, sizeof list, "TEST.INI");
    EXPECT_EQ(std::string(list, size_t(n)), std::string("Path\0path\0Empty\0Quoted\0Count\0Negative\0", 38));
    n = GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, "TEST.INI");
    EXPECT_EQ(std::string(list, size_t(n)), std::string("Setup\0setup\0Other\0", 18));
    EXPECT_EQ(GetPrivateProfileString("Setup", nullptr, "", list, 8, "TEST.INI"), 6);
    EXPECT_EQ(std::string(list, 8), std::string("Path\0p\0\0", 8));
    // Names that fill the buffer up to its last byte: the list ends there,
    // and nothing is written past the size given.
    char exact[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetPrivateProfileString("Setup", nullptr, "", exact, 6, "TEST.INI"), 4);
    EXPECT_EQ(std::string(exact, 8), std::string("Path\0\0xx", 8));
}

TEST_F(Profiles, WritingReplacesAddsAndDeletes) {
    machine_.write("C:\\WINDOWS\\TEST.INI",
                   "[Paths]\r\n"
                   "Home=old\r\n"
                   "home=duplicate\r\n"
                   "\r\n"
                   "[Keep]\r\n"
                   "x=1");
    EXPECT_TRUE(WritePrivateProfileString("paths", "HOME", "new", "TEST.INI"));
    EXPECT_TRUE(WritePrivateProfileString("Paths", "Added", "yes", "TEST.INI"));
    EXPECT_TRUE(WritePrivateProfileString("Keep", "y", "2", "TEST.INI"));
    EXPECT_TRUE(WritePrivateProfileString("New Section", "k", "v", "TEST.INI"));
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\TEST.INI"),
              "[Paths]\r\n"
              "HOME=new\r\n"
              "home=duplicate\r\n"
              "Added=yes\r\n"
              "\r\n"
              "[Keep]\r\n"
              "x=1\r\n"
              "y=2\r\n"
              "\r\n"
              "[New Section]\r\n"
              "k=v\r\n");
    EXPECT_TRUE(WritePrivateProfileString("Paths", "HOME", nullptr, "TEST.INI"));  // deletes the first line
    EXPECT_EQ(get("Paths", "Home", "", "TEST.INI"), "duplicate");
    EXPECT_TRUE(WritePrivateProfileString("Keep", nullptr, nullptr, "TEST.INI"));  // deletes the section
    EXPECT_EQ(get("Keep", "x"), "(default)");
    EXPECT_TRUE(WritePrivateProfileString("Paths", "Blank", "", "TEST.INI"));
    EXPECT_NE(machine_.read("C:\\WINDOWS\\TEST.INI").find("Blank=\r\n"), std::string::npos);
}

TEST_F(Profiles, AMissingFileIsCreatedAndAPathIsHonoured) {
    EXPECT_TRUE(WritePrivateProfileString("Sect", "Key", "Value", "FRESH.INI"));
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\FRESH.INI"), "[Sect]\r\nKey=Value\r\n");
    EXPECT_TRUE(WritePrivateProfileString("Sect", "Key", "Value", "C:\\TEMP\\HERE.INI"));
    EXPECT_TRUE(machine_.exists("C:\\TEMP\\HERE.INI"));
    EXPECT_FALSE(WritePrivateProfileString("Sect", "Key", "Value", "C:\\NODIR\\HERE.INI"));
    // Only what reached the disk is told as written.
    EXPECT_EQ(told(win16::EventKind::profile_written),
              (std::vector<std::string>{"C:\\WINDOWS\\FRESH.INI [Sect] Key=Value", "C:\\TEMP\\HERE.INI [Sect] Key=Value"}));
    EXPECT_EQ(told(win16::EventKind::profile_write_failed),
              (std::vector<std::string>{"C:\\NODIR\\HERE.INI [Sect] Key=Value (path not found)"}));
}

TEST_F(Profiles, WinIniIsCachedUntilFlushed) {
    std::string before = machine_.read("C:\\WINDOWS\\WIN.INI");
    EXPECT_TRUE(WriteProfileString("Extensions", "LVD", "C:\\LUMIVEX\\RUZIZEDU.EXE ^.LVD"));
    char buf[128];
    GetProfileString("extensions", "lvd", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "C:\\LUMIVEX\\RUZIZEDU.EXE ^.LVD");
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\WIN.INI"), before);  // not on disk yet
    EXPECT_TRUE(told(win16::EventKind::profile_written).empty());
    EXPECT_TRUE(WriteProfileString(nullptr, nullptr, nullptr));
    EXPECT_EQ(told(win16::EventKind::profile_written),
              (std::vector<std::string>{"C:\\WINDOWS\\WIN.INI [Extensions] LVD=C:\\LUMIVEX\\RUZIZEDU.EXE ^.LVD"}));
    std::string after = machine_.read("C:\\WINDOWS\\WIN.INI");
    EXPECT_NE(after.find("LVD=C:\\LUMIVEX\\RUZIZEDU.EXE ^.LVD\r\n"), std::string::npos);

    // A file changed on disk after the flush is read afresh.
    std::string edited = after;
    edited.replace(edited.find("run="), 4, "run=notepad.exe");
    machine_.write("C:\\WINDOWS\\WIN.INI", edited);
    GetProfileString("windows", "run", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "notepad.exe");

    // Shutting Windows down writes what is pending.
    EXPECT_TRUE(WriteProfileString("windows", "load", "clock.exe"));
    reboot();
    EXPECT_EQ(GetProfileString("windows", "load", "", buf, sizeof buf), 9);
    EXPECT_NE(machine_.read("C:\\WINDOWS\\WIN.INI").find("load=clock.exe\r\n"), std::string::npos);
}

// The sections and keys of a file held in memory are found by name through
// every kind of edit: lines added and removed before and after them, a first
// section removed so that a later one of its name comes to the fore.
TEST_F(Profiles, EditsInMemoryKeepEverySectionAndKeyFound) {
    machine_.write("C:\\WINDOWS\\WIN.INI",  // Windows-1252 A diaeresis, upper and lower case
                   "[\xC4rger]\r\nk=first\r\n[Later]\r\nx=1\r\ny=2\r\n[\xE4rger]\r\nk=second\r\nonly=later\r\n");
    for (int i = 1; i <= 40; ++i)
        WriteProfileString("\xC4rger", ("key" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    char buf[64];
    for (int i = 40; i >= 1; --i) {
        GetProfileString("\xE4RGER", ("KEY" + std::to_string(i)).c_str(), "", buf, sizeof buf);
        EXPECT_EQ(std::string(buf), std::to_string(i)) << i;
    }
    GetProfileString("later", "Y", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "2");
    // A new value keeps the key's place; removing it uncovers nothing.
    WriteProfileString("\xE4rger", "KEY7", "seven");
    GetProfileString("\xC4rger", "key7", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "seven");
    WriteProfileString("\xC4rger", "key7", nullptr);
    GetProfileString("\xC4rger", "key7", "gone", buf, sizeof buf);
    EXPECT_STREQ(buf, "gone");
    GetProfileString("\xC4rger", "key8", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "8");
    // With the first section gone, a section of the same name added later is
    // the one read.
    WriteProfileString("\xC4rger", nullptr, nullptr);
    GetProfileString("\xC4rger", "key8", "none", buf, sizeof buf);
    EXPECT_STREQ(buf, "none");
    GetProfileString("\xC4rger", "k", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "second");
    GetProfileString("\xC4rger", "only", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "later");
    GetProfileString("Later", "x", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "1");
    WriteProfileString("Later", nullptr, nullptr);
    WriteProfileString("Later", "x", "again");
    GetProfileString("LATER", "X", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "again");
    GetProfileString("LATER", "Y", "none", buf, sizeof buf);
    EXPECT_STREQ(buf, "none");
}

// Hidden host files of a directory: what profile writes may leave there.
std::vector<std::string> dot_files(const lvtest::fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : lvtest::fs::directory_iterator(dir))
        if (e.path().filename().string().front() == '.') out.push_back(e.path().filename().string());
    return out;
}

TEST_F(Profiles, EachWriteReplacesTheWholeFileAndAnOpenHandleKeepsItsText) {
    std::string expected = "[s]\r\n";
    for (int i = 1; i <= 3; ++i) {
        std::string key = "k" + std::to_string(i);
        ASSERT_TRUE(WritePrivateProfileString("s", key.c_str(), "v", "TEST.INI"));
        expected += key + "=v\r\n";
        EXPECT_EQ(machine_.read("C:\\WINDOWS\\TEST.INI"), expected);
    }
    // A program reading the file meanwhile goes on reading the text it opened.
    OFSTRUCT of;
    HFILE h = OpenFile("C:\\WINDOWS\\TEST.INI", &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    const std::string opened = expected;
    for (int i = 4; i <= 6; ++i) {
        std::string key = "k" + std::to_string(i);
        ASSERT_TRUE(WritePrivateProfileString("s", key.c_str(), "v", "TEST.INI"));
        expected += key + "=v\r\n";
    }
    char buf[256] = {};
    UINT got = _lread(h, buf, sizeof buf);
    _lclose(h);
    EXPECT_EQ(std::string(buf, got), opened);
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\TEST.INI"), expected);
    EXPECT_EQ(get("s", "k6"), "v");
    // A shorter text leaves nothing of the longer one it replaces.
    ASSERT_TRUE(WritePrivateProfileString("s", nullptr, nullptr, "TEST.INI"));
    ASSERT_TRUE(WritePrivateProfileString("t", "k", "v", "TEST.INI"));
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\TEST.INI"), "[t]\r\nk=v\r\n");

    // A directory whose profile was written and deleted is empty to DOS, and removed.
    ASSERT_EQ(_mkdir("C:\\TEMP\\SUB"), 0);
    for (const char* value : {"1", "2", "3"}) ASSERT_TRUE(WritePrivateProfileString("s", "k", value, "C:\\TEMP\\SUB\\X.INI"));
    ASSERT_EQ(_unlink("C:\\TEMP\\SUB\\X.INI"), 0);
    EXPECT_EQ(_rmdir("C:\\TEMP\\SUB"), 0);
}

TEST_F(Profiles, NothingIsLeftBesideTheProfilesOnceTheMachineIsGone) {
    lvtest::TempDir dir;
    auto made = machine::create_machine((dir.path() / "m").string(), {});
    ASSERT_TRUE(made);
    lvtest::fs::path windows = dir.path() / "m" / "drive_c" / "WINDOWS";
    ASSERT_TRUE(lvtest::fs::is_directory(windows));
    const auto before = dot_files(windows);
    {
        auto other = win16::Machine::create(made.value());
        ASSERT_TRUE(other);
        for (int boot = 0; boot < 2; ++boot) {
            win16::Session session(*other.value());
            win16::SessionBinding bind(session);
            for (const char* value : {"1", "2", "3"}) EXPECT_TRUE(WritePrivateProfileString("s", "k", value, "OTHER.INI"));
            EXPECT_TRUE(WriteProfileString("s", "k", "v"));
        }
    }
    EXPECT_EQ(dot_files(windows), before);
    std::ifstream in(windows / "OTHER.INI", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[s]\r\nk=3\r\n");
}

class SmallDiskProfiles : public Profiles {
protected:
    SmallDiskProfiles() : Profiles(small()) {}
    static machine::NewMachineOptions small() {
        machine::NewMachineOptions o;
        o.c_capacity = 256 * 1024;
        return o;
    }
};

TEST_F(SmallDiskProfiles, AFullDiskLeavesTheOldFile) {
    machine_.write("C:\\WINDOWS\\TEST.INI", "[a]\r\nb=c\r\n");
    // Fill the disk completely.
    diskfree_t space;
    _dos_getdiskfree(3, &space);
    OFSTRUCT of;
    HFILE filler = OpenFile("C:\\FILL.BIN", &of, OF_CREATE);
    std::string block(size_t(space.sectors_per_cluster) * space.bytes_per_sector, 'x');
    for (unsigned i = 0; i < space.avail_clusters; ++i) _lwrite(filler, block.data(), UINT(block.size()));
    _lclose(filler);
    std::string big(5000, 'v');
    EXPECT_FALSE(WritePrivateProfileString("a", "big", big.c_str(), "TEST.INI"));
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\TEST.INI"), "[a]\r\nb=c\r\n");
    // The failure is told as one, and the entry that was not written is not read back.
    EXPECT_TRUE(told(win16::EventKind::profile_written).empty());
    ASSERT_EQ(told(win16::EventKind::profile_write_failed).size(), 1u);
    EXPECT_NE(told(win16::EventKind::profile_write_failed)[0].find("(disk full)"), std::string::npos);
    EXPECT_EQ(get("a", "big"), "(default)");
    EXPECT_EQ(get("a", "b"), "c");
}

}  // namespace
