// The in-memory profile file: reading lines, finding sections and keys,
// inserting and removing lines, and writing the text back.
#include "profile/inifile.h"

#include <win16/dosrt.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/temp_machine.h"

namespace {

const char* const kPath = "C:\\WINDOWS\\T.INI";

class IniFile : public lvtest::KernelTest {
protected:
    explicit IniFile(machine::NewMachineOptions options = {}) : KernelTest(std::move(options)) {}
    ~IniFile() override {
        if (h_) ILCleanUp(h_);
    }

    // Writes the file through DOS, so that the drive's free space counts it.
    void put(const std::string& text) {
        OFSTRUCT of;
        HFILE hf = OpenFile(kPath, &of, OF_CREATE);
        ASSERT_NE(hf, HFILE_ERROR);
        ASSERT_EQ(_lwrite(hf, text.data(), UINT(text.size())), UINT(text.size()));
        _lclose(hf);
    }
    // Writes the file and opens it; the fixture discards it at the end.
    HANDLE open(const std::string& text) {
        if (h_) ILCleanUp(h_);
        h_ = 0;
        put(text);
        h_ = ILOpenINIFile(kPath);
        EXPECT_NE(h_, 0);
        return h_;
    }
    // Writes the image back; the handle is gone afterwards.
    BOOL close() {
        BOOL f = ILCloseINIFile(h_);
        h_ = 0;
        return f;
    }

    std::string image() {
        auto* lp = static_cast<LPIFINFO>(GlobalLock(h_));
        std::string s(lp->lpMemFile, lp->uiFileSize);
        GlobalUnlock(h_);
        return s;
    }
    // The invariant every edit keeps: everything after the text is zero.
    bool tail_is_zero() {
        auto* lp = static_cast<LPIFINFO>(GlobalLock(h_));
        bool zero = true;
        for (DWORD i = lp->uiFileSize; i <= IL_MAXFILESIZE; ++i) zero = zero && lp->lpMemFile[i] == 0;
        GlobalUnlock(h_);
        return zero;
    }
    LPIFINFO record() {
        auto* lp = static_cast<LPIFINFO>(GlobalLock(h_));
        GlobalUnlock(h_);
        return lp;
    }
    UINT read_line_at(UINT offset) { return ILHReadLine(h_, record()->lpMemFile + offset); }
    UINT key_at(const char* section, const char* key, const char* value = nullptr) {
        UINT index = 0xFFFF;
        return ILIsExistKey(h_, section, key, value, &index) ? index : 0xFFFF;
    }

    HANDLE h_ = 0;
};

TEST_F(IniFile, OpensOnlyExistingFilesThatFitTheImage) {
    EXPECT_EQ(ILOpenINIFile("C:\\WINDOWS\\NONE.INI"), 0);
    EXPECT_FALSE(machine_.exists("C:\\WINDOWS\\NONE.INI"));

    std::string text(65532, 'x');
    open(text + "\r\n");
    EXPECT_EQ(record()->uiFileSize, 65534u);
    EXPECT_TRUE(tail_is_zero());
    EXPECT_STREQ(record()->szFileName, kPath);
    ILCleanUp(h_);
    h_ = 0;

    put(text + "\r\n\r");
    EXPECT_EQ(ILOpenINIFile(kPath), 0);

    // A path longer than the record keeps is refused, not cut.
    std::string path = "C:\\WINDOWS\\" + std::string(117, 'A');
    ASSERT_EQ(path.size(), 128u);
    EXPECT_EQ(ILOpenINIFile(path.c_str()), 0);
}

// The scan steps two bytes past a last line without a break; in a full image
// that is offset 65536, which must end the scan rather than wrap to 0.
TEST_F(IniFile, AScanPastTheEndOfAFullImageEnds) {
    const std::string text = "[S]\r\n" + std::string(65524, ';') + "\r\nk=1";
    ASSERT_EQ(text.size(), 65534u);
    open(text);
    UINT index = 0;
    EXPECT_FALSE(ILIsExistSection(h_, "T", &index));
    EXPECT_EQ(index, 65534u);
    EXPECT_FALSE(ILIsExistKey(h_, "S", "x", nullptr, &index));
    EXPECT_EQ(key_at("S", "k"), 65531u);
    EXPECT_TRUE(ILDeleteKey(h_, "S", "k", "1", 0));
    EXPECT_EQ(record()->uiFileSize, 65534u - 5);
    EXPECT_TRUE(tail_is_zero());
}

TEST_F(IniFile, OutOfMemoryWhileOpeningReleasesEverything) {
    machine_.write(kPath, "[a]\r\nb=c\r\n");
    DWORD free = GetFreeSpace(0);
    for (int successes = 0; successes < 6; ++successes) {
        session_->fail_allocations_after(successes);
        EXPECT_EQ(ILOpenINIFile(kPath), 0) << successes;
        EXPECT_EQ(GetFreeSpace(0), free) << successes;
    }
    session_->fail_allocations_after(std::nullopt);
    HANDLE h = ILOpenINIFile(kPath);
    EXPECT_NE(h, 0);
    EXPECT_TRUE(ILCleanUp(h));
    EXPECT_EQ(GetFreeSpace(0), free);
}

struct LineCase {
    const char* line;
    UINT klass;
    const char* section;
    const char* key;
    const char* value;
};

TEST_F(IniFile, ReadLineClassesEachLineAndFillsTheBuffers) {
    const LineCase cases[] = {
        {"[Setup]", ILRL_SECTION, "Setup", "", "Setup"},
        {"  [ Two Words ] ; and a comment", ILRL_SECTION, " Two Words ", "", " Two Words "},
        {"key = value ", ILRL_KEY | ILRL_VALUE, "", "key ", " value "},
        {"\t a=b=c", ILRL_KEY | ILRL_VALUE, "", "a", "b=c"},
        {"=starts with equals", ILRL_KEY | ILRL_VALUE, "", "", "starts with equals"},
        {"empty=", ILRL_KEY | ILRL_VALUE, "", "empty", ""},
        {"[open=1", ILRL_KEY | ILRL_VALUE, "", "[open", "1"},
        {"\xC4rger=national", ILRL_KEY | ILRL_VALUE, "", "\xC4rger", "national"},
        {"  ; a comment", ILRL_COMMENT, "", "", ""},
        {" \t \x01", ILRL_BLANK, "", "", ""},
        {"", ILRL_BLANK, "", "", ""},
        {"[unclosed", 0, "", "", ""},
        {"plain text", 0, "", "", ""},
    };
    for (const LineCase& c : cases) {
        open(std::string(c.line) + "\r\nnext=line\r\n");
        EXPECT_EQ(read_line_at(0), c.klass) << c.line;
        LPIFINFO lp = record();
        EXPECT_EQ(std::string(lp->lpRLBuf), std::string(c.line) + "\r\n") << c.line;
        EXPECT_STREQ(lp->lpSecBuf, c.section) << c.line;
        EXPECT_STREQ(lp->lpKeyBuf, c.key) << c.line;
        EXPECT_STREQ(lp->lpValBuf, c.value) << c.line;
    }

    // The line buffer ends in CR LF even when the file's last line does not;
    // the terminating zero is no line and leaves the buffers as they were.
    open("[a]\r\nlast=1");
    EXPECT_EQ(read_line_at(5), UINT(ILRL_KEY | ILRL_VALUE));
    EXPECT_STREQ(record()->lpRLBuf, "last=1\r\n");
    EXPECT_EQ(read_line_at(11), UINT(ILRL_NOTEXT));
    EXPECT_STREQ(record()->lpKeyBuf, "last");
    EXPECT_EQ(ILHReadLine(h_, nullptr), UINT(ILRL_NOTEXT));
    EXPECT_EQ(ILHReadLine(0, record()->lpMemFile), UINT(ILRL_NOTEXT));
}

TEST_F(IniFile, LinesLongerThanTheBuffersAreCutInThemAndNeverMatchedByTheCutPart) {
    const std::string longValue(300, 'v');
    const std::string longName(300, 'n');
    open("[A]\r\nkey=" + longValue + "\r\n" + "[" + longName + "]\r\nunder=long\r\n");

    EXPECT_EQ(read_line_at(5), UINT(ILRL_KEY | ILRL_VALUE));
    LPIFINFO lp = record();
    EXPECT_EQ(std::string(lp->lpRLBuf), "key=" + longValue.substr(0, 249) + "\r\n");
    EXPECT_EQ(std::string(lp->lpValBuf), longValue.substr(0, 255));

    // The key is whole, so a search for the key alone finds the line; the
    // value is not, so no value can match it.
    EXPECT_EQ(key_at("A", "key"), 5u);
    EXPECT_EQ(key_at("A", "key", longValue.substr(0, 255).c_str()), 0xFFFFu);

    // The long header still ends section A and is never found by its name.
    EXPECT_EQ(key_at("A", "under"), 0xFFFFu);
    UINT index;
    EXPECT_FALSE(ILIsExistSection(h_, longName.substr(0, 255).c_str(), &index));

    // The scan steps over the long lines by their whole length.
    EXPECT_TRUE(ILDeleteKey(h_, nullptr, "under", nullptr, 0));
    EXPECT_EQ(image(), "[A]\r\nkey=" + longValue + "\r\n" + "[" + longName + "]\r\n");
}

TEST_F(IniFile, SectionsMatchWholeExactNames) {
    const std::string text =
        "; head\r\n"
        "[Setup]\r\n"
        "a=1\r\n"
        "[ Blank ]\r\n"
        "[Commented] ; trailing\r\n"
        "[Twice]\r\n"
        "first=1\r\n"
        "[Twice]\r\n"
        "second=2";
    open(text);
    struct {
        const char* name;
        const char* header;  // null: not found
    } cases[] = {
        {"Setup", "[Setup]"},     {"setup", nullptr},       {"Set", nullptr},
        {" Blank ", "[ Blank ]"}, {"Blank", nullptr},       {"Commented", "[Commented]"},
        {"Twice", "[Twice]"},     {"Missing", nullptr},
    };
    for (const auto& c : cases) {
        UINT index = 0x1234;
        EXPECT_EQ(ILIsExistSection(h_, c.name, &index), c.header != nullptr) << c.name;
        // Not found: the offset where the scan ended, the end of the text
        // (the scan itself runs two bytes past the last line, which has no break).
        EXPECT_EQ(index, c.header ? text.find(c.header) : text.size()) << c.name;
    }
    EXPECT_TRUE(ILIsExistSection(h_, "Setup", nullptr));
    EXPECT_FALSE(ILIsExistSection(h_, nullptr, nullptr));

    // Under a repeated header only the first one counts, for finding and for
    // adding alike.
    EXPECT_EQ(key_at("Twice", "first"), text.find("first"));
    EXPECT_EQ(key_at("Twice", "second"), 0xFFFFu);
    EXPECT_TRUE(ILAddKeyString(h_, "Twice", "new", "3"));
    EXPECT_EQ(key_at("Twice", "new"), text.find("first"));
}

TEST_F(IniFile, KeysMatchExactlyWithinTheirSection) {
    const std::string text =
        "top=0\r\n"
        "[One]\r\n"
        "Path=C:\\A\r\n"
        "Path=C:\\B\r\n"
        "[Two]\r\n"
        "Path=C:\\C\r\n";
    open(text);
    EXPECT_EQ(key_at("One", "Path"), text.find("Path=C:\\A"));
    EXPECT_EQ(key_at("One", "Path", "C:\\B"), text.find("Path=C:\\B"));
    EXPECT_EQ(key_at("One", "Path", "c:\\b"), 0xFFFFu);
    EXPECT_EQ(key_at("One", "path"), 0xFFFFu);
    EXPECT_EQ(key_at("One", "Path", "C:\\C"), 0xFFFFu);  // the section ends at [Two]
    EXPECT_EQ(key_at("One", "top"), 0xFFFFu);
    EXPECT_EQ(key_at("Three", "Path"), 0xFFFFu);
    // No section: the whole text, headers passed over.
    EXPECT_EQ(key_at(nullptr, "top"), 0u);
    EXPECT_EQ(key_at("", "Path", "C:\\C"), text.find("Path=C:\\C"));
    // After a find the buffers hold the line found.
    EXPECT_STREQ(record()->lpValBuf, "C:\\C");

    UINT index = 0x1234;
    EXPECT_FALSE(ILIsExistKey(h_, "One", "Nope", nullptr, &index));
    EXPECT_EQ(index, 0x1234u);  // left alone when nothing is found
}

TEST_F(IniFile, NewKeysGoFirstInTheirSection) {
    open("[S]\r\nold=0\r\n[T]\r\n");
    EXPECT_TRUE(ILAddKeyString(h_, "S", "A", "1"));
    EXPECT_TRUE(ILAddKeyString(h_, "S", "B", "2"));
    EXPECT_TRUE(ILAddKeyString(h_, "S", "C", ""));
    EXPECT_EQ(image(), "[S]\r\nC=\r\nB=2\r\nA=1\r\nold=0\r\n[T]\r\n");
    // A missing section is appended first.
    EXPECT_TRUE(ILAddKeyString(h_, "U", "k", "v"));
    EXPECT_EQ(image(), "[S]\r\nC=\r\nB=2\r\nA=1\r\nold=0\r\n[T]\r\n\r\n\r\n[U]\r\nk=v\r\n");
    EXPECT_FALSE(ILAddKeyString(h_, nullptr, "k", "v"));
    EXPECT_FALSE(ILAddKeyString(h_, "S", "k", nullptr));
    EXPECT_TRUE(tail_is_zero());
}

TEST_F(IniFile, AKeyAddedUnderAHeaderWithoutALineBreakGetsOne) {
    const struct {
        const char* text;
        const char* after;
    } cases[] = {
        {"x=1\r\n[S]", "x=1\r\n[S]\r\nk=v\r\n"},
        {"x=1\r\n[S]\r", "x=1\r\n[S]\r\nk=v\r\n"},
        {"[S] ; no break", "[S] ; no break\r\nk=v\r\n"},
    };
    for (const auto& c : cases) {
        open(c.text);
        EXPECT_TRUE(ILAddKeyString(h_, "S", "k", "v")) << c.text;
        EXPECT_EQ(image(), c.after) << c.text;
        EXPECT_EQ(key_at("S", "k"), UINT(std::string(c.after).find("k=v"))) << c.text;
    }
}

TEST_F(IniFile, ANewSectionFollowsTwoLineBreaks) {
    open("[a]\r\nb=c\r\n");
    EXPECT_TRUE(ILAddSection(h_, "New"));
    EXPECT_EQ(image(), "[a]\r\nb=c\r\n\r\n\r\n[New]\r\n");  // two blank lines
    open("[a]\r\nb=c");
    EXPECT_TRUE(ILAddSection(h_, "New"));
    EXPECT_EQ(image(), "[a]\r\nb=c\r\n\r\n[New]\r\n");  // one blank line
    EXPECT_FALSE(ILAddSection(h_, "New"));
    EXPECT_FALSE(ILAddSection(h_, "a"));
    EXPECT_FALSE(ILAddSection(h_, nullptr));

    // A name with its brackets goes in as it stands, and is never found again
    // by a name.
    open("x=1\r\n");
    EXPECT_TRUE(ILAddSection(h_, "[Made] ;by hand\r\n"));
    EXPECT_EQ(image(), "x=1\r\n[Made] ;by hand\r\n");
    EXPECT_FALSE(ILIsExistSection(h_, "[Made] ;by hand\r\n", nullptr));

    // Names up to 247 characters fit the header's buffer; longer ones are
    // refused whole.
    open("");
    EXPECT_FALSE(ILAddSection(h_, std::string(248, 'n').c_str()));
    EXPECT_EQ(image(), "");
    EXPECT_TRUE(ILAddSection(h_, std::string(247, 'n').c_str()));
    EXPECT_EQ(image(), "\r\n\r\n[" + std::string(247, 'n') + "]\r\n");
}

TEST_F(IniFile, AddsThatWouldOverfillTheImageChangeNothing) {
    // 65520 bytes: room for 14 more.
    std::string text = "[S]\r\n" + std::string(65513, ';') + "\r\n";
    ASSERT_EQ(text.size(), 65520u);
    open(text);
    EXPECT_FALSE(ILAddSection(h_, "Section"));                 // 15 bytes
    EXPECT_FALSE(ILAddKeyString(h_, "S", "key", "valueabcd"));  // 15 bytes
    EXPECT_TRUE(image() == text);
    EXPECT_TRUE(ILAddKeyString(h_, "S", "key", "value123"));  // 14 bytes: full
    EXPECT_EQ(record()->uiFileSize, 65534u);
    EXPECT_FALSE(ILAddKeyString(h_, "S", "k", ""));
    EXPECT_TRUE(tail_is_zero());

    // The line with its "=" and CR LF must fit 255 characters.
    open("[S]\r\n");
    EXPECT_FALSE(ILAddKeyString(h_, "S", "k", std::string(252, 'v').c_str()));
    EXPECT_TRUE(ILAddKeyString(h_, "S", "k", std::string(251, 'v').c_str()));
    EXPECT_EQ(image(), "[S]\r\nk=" + std::string(251, 'v') + "\r\n");
}

TEST_F(IniFile, DeleteRemovesOneWholeLine) {
    open("[S]\r\nk=1\r\nk=2\r\nk=1\r\n[T]\r\nk=1\r\n");
    EXPECT_TRUE(ILDeleteKey(h_, "S", "k", "1", 0));
    EXPECT_EQ(image(), "[S]\r\nk=2\r\nk=1\r\n[T]\r\nk=1\r\n");
    EXPECT_TRUE(tail_is_zero());
    EXPECT_TRUE(ILDeleteKey(h_, "S", "k", nullptr, 0));
    EXPECT_EQ(image(), "[S]\r\nk=1\r\n[T]\r\nk=1\r\n");
    EXPECT_FALSE(ILDeleteKey(h_, "S", "K", nullptr, 0));
    EXPECT_FALSE(ILDeleteKey(h_, "S", "k", "2", 0));
    EXPECT_TRUE(ILDeleteKey(h_, nullptr, "k", "1", 0));
    EXPECT_EQ(image(), "[S]\r\n[T]\r\nk=1\r\n");
    EXPECT_TRUE(tail_is_zero());
}

TEST_F(IniFile, DeletingTheLastLineWithoutABreakTakesTheBreakBeforeIt) {
    const struct {
        const char* text;
        const char* after;
    } cases[] = {
        {"[S]\r\na=1\r\nb=2", "[S]\r\na=1"},
        {"[S]\r\nb=2\r", "[S]\r\n"},
        {"b=2", ""},
        {"[S]\r\nb=2\r\n", "[S]\r\n"},
    };
    for (const auto& c : cases) {
        open(c.text);
        EXPECT_TRUE(ILDeleteKey(h_, nullptr, "b", "2", 0)) << c.text;
        EXPECT_EQ(image(), c.after) << c.text;
        EXPECT_TRUE(tail_is_zero()) << c.text;
    }
}

TEST_F(IniFile, AZeroByteEndsTheScanAndWhatFollowsIsKept) {
    const std::string text = std::string("[S]\r\na=1\r\n\0[S]\r\nb=2\r\n", 21);
    open(text);
    EXPECT_EQ(key_at("S", "a"), 5u);
    EXPECT_EQ(key_at(nullptr, "b"), 0xFFFFu);
    UINT index;
    EXPECT_FALSE(ILIsExistSection(h_, "T", &index));
    EXPECT_EQ(index, 10u);
    EXPECT_TRUE(ILAddKeyString(h_, "S", "c", "3"));
    EXPECT_TRUE(close());
    EXPECT_EQ(machine_.read(kPath), std::string("[S]\r\nc=3\r\na=1\r\n\0[S]\r\nb=2\r\n", 26));

    // A line cut short by the zero byte is the last line: deleting it takes
    // the break in front of it, not the zero.
    open(std::string("[S]\r\na=1\0junk", 13));
    EXPECT_TRUE(ILDeleteKey(h_, "S", "a", nullptr, 0));
    EXPECT_EQ(image(), std::string("[S]\0junk", 8));
}

TEST_F(IniFile, LineFeedsAloneDoNotBreakLines) {
    open("[S]\nk=v\n[T]\nx=y\n");
    // One line: a header, since it starts with a bracket that is closed.
    EXPECT_EQ(read_line_at(0), UINT(ILRL_SECTION));
    EXPECT_STREQ(record()->lpSecBuf, "S");
    EXPECT_FALSE(ILIsExistSection(h_, "T", nullptr));
    EXPECT_EQ(key_at(nullptr, "k"), 0xFFFFu);
    EXPECT_TRUE(ILAddKeyString(h_, "S", "n", "1"));
    EXPECT_EQ(image(), "[S]\nk=v\n[T]\nx=y\n\r\nn=1\r\n");

    open("a=1\nb=2\r\nc=3\r\n");
    EXPECT_EQ(key_at(nullptr, "a", "1\nb=2"), 0u);
    EXPECT_EQ(key_at(nullptr, "b"), 0xFFFFu);
    EXPECT_EQ(key_at(nullptr, "c"), 9u);
}

TEST_F(IniFile, CloseWritesTheTextBackAndCleanUpDiscardsIt) {
    open("[S]\r\nold=1\r\n");
    EXPECT_TRUE(ILAddKeyString(h_, "S", "new", "2"));
    EXPECT_TRUE(close());
    EXPECT_EQ(machine_.read(kPath), "[S]\r\nnew=2\r\nold=1\r\n");

    open("[S]\r\nold=1\r\n");
    EXPECT_TRUE(ILDeleteKey(h_, "S", "old", nullptr, 0));
    EXPECT_TRUE(ILCleanUp(h_));
    h_ = 0;
    EXPECT_EQ(machine_.read(kPath), "[S]\r\nold=1\r\n");

    // Everything is released, and the handle is no more.
    DWORD free = GetFreeSpace(0);
    HANDLE h = ILOpenINIFile(kPath);
    EXPECT_TRUE(ILCloseINIFile(h));
    EXPECT_EQ(GetFreeSpace(0), free);
    EXPECT_FALSE(ILCloseINIFile(h));
    EXPECT_FALSE(ILCleanUp(h));
    EXPECT_FALSE(ILAddSection(h, "x"));

    // The whole text goes back, also when it became empty.
    open("k=1");
    EXPECT_TRUE(ILDeleteKey(h_, nullptr, "k", nullptr, 0));
    EXPECT_TRUE(close());
    EXPECT_EQ(machine_.read(kPath), "");
}

TEST_F(IniFile, CloseKeepsTheFilesAttributesAndLeavesNoOtherFile) {
    put("[S]\r\n");
    ASSERT_EQ(_dos_setfileattr(kPath, _A_HIDDEN), 0u);
    h_ = ILOpenINIFile(kPath);
    ASSERT_NE(h_, 0);
    EXPECT_TRUE(ILAddKeyString(h_, "S", "k", "v"));
    EXPECT_TRUE(close());
    EXPECT_EQ(machine_.read(kPath), "[S]\r\nk=v\r\n");
    UINT attr = 0;
    EXPECT_EQ(_dos_getfileattr(kPath, &attr), 0u);
    EXPECT_EQ(attr & (_A_HIDDEN | _A_ARCH), UINT(_A_HIDDEN | _A_ARCH));
    find_t found;
    EXPECT_NE(_dos_findfirst("C:\\WINDOWS\\~IL*.*", _A_HIDDEN | _A_SYSTEM, &found), 0u);
}

TEST_F(IniFile, AFileThatCannotBeReplacedStaysAsItWas) {
    // Read-only.
    open("[S]\r\n");
    ASSERT_EQ(_dos_setfileattr(kPath, _A_RDONLY), 0u);
    EXPECT_TRUE(ILAddKeyString(h_, "S", "k", "v"));
    EXPECT_FALSE(close());
    EXPECT_EQ(machine_.read(kPath), "[S]\r\n");
    ASSERT_EQ(_dos_setfileattr(kPath, _A_NORMAL), 0u);

    // Open elsewhere.
    open("[S]\r\n");
    OFSTRUCT of;
    HFILE other = OpenFile(kPath, &of, OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(other, HFILE_ERROR);
    EXPECT_TRUE(ILAddKeyString(h_, "S", "k", "v"));
    EXPECT_FALSE(close());
    _lclose(other);
    EXPECT_EQ(machine_.read(kPath), "[S]\r\n");

    // Deleted in between: written afresh, as a rewrite would.
    open("[S]\r\n");
    ASSERT_EQ(_unlink(kPath), 0);
    EXPECT_TRUE(close());
    EXPECT_EQ(machine_.read(kPath), "[S]\r\n");
}

TEST_F(IniFile, OpeningWinIniSeesChangesStillHeldInMemory) {
    EXPECT_TRUE(WriteProfileString("Viewers", "Path", "C:\\OLD\\VIEW.EXE"));
    h_ = ILOpenINIFile("C:\\WINDOWS\\WIN.INI");
    ASSERT_NE(h_, 0);
    EXPECT_NE(key_at("Viewers", "Path", "C:\\OLD\\VIEW.EXE"), 0xFFFFu);
}

class SmallDiskIniFile : public IniFile {
protected:
    SmallDiskIniFile() : IniFile(small()) {}
    static machine::NewMachineOptions small() {
        machine::NewMachineOptions o;
        o.c_capacity = 256 * 1024;
        return o;
    }
    // Leaves `clusters` clusters free on C:.
    void fill_disk(unsigned clusters) {
        diskfree_t space;
        ASSERT_EQ(_dos_getdiskfree(3, &space), 0u);
        OFSTRUCT of;
        HFILE filler = OpenFile("C:\\FILL.BIN", &of, OF_CREATE);
        ASSERT_NE(filler, HFILE_ERROR);
        std::string block(size_t(space.sectors_per_cluster) * space.bytes_per_sector, 'x');
        for (unsigned i = clusters; i < space.avail_clusters; ++i) _lwrite(filler, block.data(), UINT(block.size()));
        _lclose(filler);
        cluster_ = block.size();
    }
    size_t cluster_ = 0;
};

TEST_F(SmallDiskIniFile, AFullDiskLeavesTheOldFile) {
    fill_disk(1);
    // The old text takes a cluster; the new one needs two, more than is free.
    std::string old = "[S]\r\n" + std::string(cluster_ / 2, ';') + "\r\n";
    open(old);
    while (image().size() <= 2 * cluster_) ASSERT_TRUE(ILAddKeyString(h_, "S", "key", std::string(200, 'v').c_str()));
    EXPECT_FALSE(close());
    EXPECT_EQ(machine_.read(kPath), old);
    find_t found;
    EXPECT_NE(_dos_findfirst("C:\\WINDOWS\\~IL*.*", _A_HIDDEN | _A_SYSTEM, &found), 0u);

    // With room for the new text beside the old one, it goes through.
    _unlink("C:\\FILL.BIN");
    fill_disk(4);
    open(old);
    EXPECT_TRUE(ILAddKeyString(h_, "S", "key", std::string(200, 'v').c_str()));
    std::string changed = image();
    EXPECT_TRUE(close());
    EXPECT_EQ(machine_.read(kPath), changed);
}

TEST_F(SmallDiskIniFile, OnAFullDiskAnEditThatFitsTheFilesOwnClustersIsWrittenInPlace) {
    // One cluster is left, and the old text takes it.
    fill_disk(1);
    const std::string old = "[S]\r\n" + std::string(cluster_ / 2, ';') + "\r\n";
    put(old);
    // Longer, then shorter again, within the cluster the file has: no room
    // is needed for either.
    for (bool add : {true, false}) {
        SCOPED_TRACE(add ? "a line added" : "the line removed");
        h_ = ILOpenINIFile(kPath);
        ASSERT_NE(h_, 0);
        ASSERT_TRUE(add ? ILAddKeyString(h_, "S", "key", "value") : ILDeleteKey(h_, "S", "key", "value", 0));
        std::string changed = image();
        EXPECT_TRUE(close());
        EXPECT_EQ(machine_.read(kPath), changed);
    }
    EXPECT_EQ(machine_.read(kPath), old);
    diskfree_t space;
    ASSERT_EQ(_dos_getdiskfree(3, &space), 0u);
    EXPECT_EQ(space.avail_clusters, 0u);
    find_t found;
    EXPECT_NE(_dos_findfirst("C:\\WINDOWS\\~IL*.*", _A_HIDDEN | _A_SYSTEM, &found), 0u);
}

}  // namespace
