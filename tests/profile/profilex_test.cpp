// Multi-value profile writes: adding one more line for a key and deleting
// one or every matching line.
#include "profile/profilex.h"

#include <win16/dosrt.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "support/temp_machine.h"

namespace {

class ProfileEx : public lvtest::KernelTest {
protected:
    BOOL write(const char* section, const char* key, const char* value, UINT flags) {
        char name[] = "C:\\WINDOWS\\T.INI";
        return WritePrivateProfileStringEx(name, section, key, value, flags);
    }
    BOOL remove(const char* section, const char* key, const char* value, UINT flags) {
        return DeletePrivateProfile("C:\\WINDOWS\\T.INI", section, key, value, flags);
    }
    void put(const std::string& text) {
        machine_.write("C:\\WINDOWS\\T.INI", text);
        // A time of yesterday, so that a rewrite shows even within the same second.
        std::filesystem::last_write_time(machine_.host_path("C:\\WINDOWS\\T.INI"),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
        stamp_ = std::filesystem::last_write_time(machine_.host_path("C:\\WINDOWS\\T.INI"));
    }
    std::string text() const { return machine_.read("C:\\WINDOWS\\T.INI"); }
    bool rewritten() const {
        return std::filesystem::last_write_time(machine_.host_path("C:\\WINDOWS\\T.INI")) != stamp_;
    }

    std::filesystem::file_time_type stamp_;
};

TEST_F(ProfileEx, WriteAddsALineOnlyWhereTheFlagsAllow) {
    const std::string base = "[S]\r\nPath=C:\\A\r\n[T]\r\n";
    put(base);
    EXPECT_FALSE(write("S", "Path", "C:\\B", 0));  // the key is there
    EXPECT_FALSE(write("U", "Path", "C:\\B", 0));  // the section is not
    EXPECT_FALSE(write("U", "Path", "C:\\B", ILF_ALLOWDUPKEY));
    EXPECT_EQ(text(), base);
    EXPECT_FALSE(rewritten());

    EXPECT_TRUE(write("S", "Path", "C:\\B", ILF_ALLOWDUPKEY));
    EXPECT_EQ(text(), "[S]\r\nPath=C:\\B\r\nPath=C:\\A\r\n[T]\r\n");
    EXPECT_TRUE(write("S", "path", "lower", 0));  // keys compare with their case
    EXPECT_TRUE(write("T", "Empty", "", 0));
    EXPECT_TRUE(write("U", "New", "1", ILF_CREATESECTION));
    EXPECT_EQ(text(),
              "[S]\r\npath=lower\r\nPath=C:\\B\r\nPath=C:\\A\r\n[T]\r\nEmpty=\r\n"
              "\r\n\r\n[U]\r\nNew=1\r\n");
}

TEST_F(ProfileEx, WriteRefusesMissingArgumentsFilesAndRoom) {
    put("[S]\r\n");
    char empty[] = "";
    EXPECT_FALSE(WritePrivateProfileStringEx(nullptr, "S", "k", "v", 0));
    EXPECT_FALSE(WritePrivateProfileStringEx(empty, "S", "k", "v", 0));
    EXPECT_FALSE(write(nullptr, "k", "v", ILF_CREATESECTION));
    EXPECT_FALSE(write("", "k", "v", ILF_CREATESECTION));
    EXPECT_FALSE(write("S", nullptr, "v", 0));
    EXPECT_FALSE(write("S", "", "v", 0));
    EXPECT_FALSE(write("S", "k", nullptr, 0));
    EXPECT_FALSE(rewritten());

    char missing[] = "C:\\WINDOWS\\NONE.INI";
    EXPECT_FALSE(WritePrivateProfileStringEx(missing, "S", "k", "v", ILF_CREATESECTION));
    EXPECT_FALSE(machine_.exists("C:\\WINDOWS\\NONE.INI"));

    // Growing beyond the image, even by a section created on the way.
    const std::string full = "[S]\r\n" + std::string(65520, ';') + "\r\n";
    put(full);
    EXPECT_FALSE(write("S", "key", "value", 0));
    EXPECT_FALSE(write("Big", "k", "v", ILF_CREATESECTION));
    EXPECT_FALSE(rewritten());
}

TEST_F(ProfileEx, DeleteRemovesTheFirstOrEveryMatch) {
    const std::string base =
        "[S]\r\nk=1\r\nk=2\r\nk=1\r\n"
        "[T]\r\nk=1\r\n"
        "[S]\r\nk=1\r\n";
    const struct {
        const char* section;
        const char* value;
        UINT flags;
        const char* after;  // null: nothing removed
    } cases[] = {
        {"S", "1", 0, "[S]\r\nk=2\r\nk=1\r\n[T]\r\nk=1\r\n[S]\r\nk=1\r\n"},
        {"S", "1", ILF_DELETEALL, "[S]\r\nk=2\r\n[T]\r\nk=1\r\n[S]\r\nk=1\r\n"},
        {"S", nullptr, ILF_DELETEALL, "[S]\r\n[T]\r\nk=1\r\n[S]\r\nk=1\r\n"},
        {"S", "2", ILF_ANYVALUE | ILF_DELETEALL, "[S]\r\n[T]\r\nk=1\r\n[S]\r\nk=1\r\n"},
        {"T", "1", ILF_ANYSECTION, "[S]\r\nk=2\r\nk=1\r\n[T]\r\nk=1\r\n[S]\r\nk=1\r\n"},
        {"", "1", ILF_DELETEALL, "[S]\r\nk=2\r\n[T]\r\n[S]\r\n"},
        {"X", "1", ILF_ANYSECTION | ILF_DELETEALL, "[S]\r\nk=2\r\n[T]\r\n[S]\r\n"},
        {"T", "", 0, "[S]\r\nk=1\r\nk=2\r\nk=1\r\n[T]\r\n[S]\r\nk=1\r\n"},
        {"S", "3", ILF_DELETEALL, nullptr},
        {"X", "1", ILF_DELETEALL, nullptr},
    };
    for (const auto& c : cases) {
        put(base);
        EXPECT_EQ(remove(c.section, "k", c.value, c.flags), c.after != nullptr) << c.section << c.flags;
        EXPECT_EQ(text(), c.after ? c.after : base) << c.section << c.flags;
        EXPECT_EQ(rewritten(), c.after != nullptr) << c.section << c.flags;
    }
}

TEST_F(ProfileEx, DeleteMatchesKeysAndValuesWithTheirCase) {
    const std::string base = "[S]\r\nPath=C:\\A\r\n";
    put(base);
    EXPECT_FALSE(remove("S", "Path", "c:\\a", 0));
    EXPECT_FALSE(remove("S", "PATH", nullptr, 0));
    EXPECT_FALSE(remove("s", "Path", nullptr, 0));
    EXPECT_FALSE(remove("S", nullptr, nullptr, ILF_ANYVALUE));
    EXPECT_FALSE(remove("S", "", nullptr, ILF_ANYVALUE));
    EXPECT_FALSE(DeletePrivateProfile(nullptr, "S", "Path", nullptr, 0));
    EXPECT_FALSE(DeletePrivateProfile("C:\\WINDOWS\\NONE.INI", "S", "Path", nullptr, 0));
    EXPECT_EQ(text(), base);
    EXPECT_FALSE(rewritten());
}

// The write takes the name it is given as ANSI and opens its OEM form; the
// delete opens the name as given.
TEST_F(ProfileEx, TheWriteConvertsItsFileNameToOemInPlace) {
    const char ansi[] = "C:\\WINDOWS\\\xC9T\xC9.INI";  // ETE with acute accents
    char oem[sizeof ansi];
    AnsiToOem(ansi, oem);
    ASSERT_STRNE(ansi, oem);
    // The file the ANSI name reaches, and the one its OEM form reaches.
    for (const char* name : {ansi, (const char*)oem}) {
        OFSTRUCT of;
        HFILE hf = OpenFile(name, &of, OF_CREATE);
        ASSERT_NE(hf, HFILE_ERROR);
        _lwrite(hf, "[S]\r\nk=1\r\n", 10);
        _lclose(hf);
    }
    auto read = [](const char* name) {
        char buf[64] = {};
        OFSTRUCT of;
        HFILE hf = OpenFile(name, &of, OF_READ);
        buf[_lread(hf, buf, sizeof buf - 1)] = 0;
        _lclose(hf);
        return std::string(buf);
    };

    char name[sizeof ansi];
    lstrcpy(name, ansi);
    EXPECT_TRUE(WritePrivateProfileStringEx(name, "S", "k", "2", ILF_ALLOWDUPKEY));
    EXPECT_STREQ(name, oem);
    EXPECT_EQ(read(oem), "[S]\r\nk=2\r\nk=1\r\n");
    EXPECT_EQ(read(ansi), "[S]\r\nk=1\r\n");

    EXPECT_TRUE(DeletePrivateProfile(ansi, "S", "k", "1", 0));
    EXPECT_EQ(read(ansi), "[S]\r\n");
    EXPECT_EQ(read(oem), "[S]\r\nk=2\r\nk=1\r\n");
}

}  // namespace
