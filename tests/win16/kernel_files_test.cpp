// Files and the MS-DOS services: paths, handles, attributes, times, searches,
// space, removable and network drives, and the sandbox of the drives.
#include <win16/dosrt.h>
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/temp_machine.h"
#include "win16/session_io.h"

namespace {

using lvtest::KernelTest;

// Leaves the pointer just past the content, so a caller that wants to read it back must seek to 0
// first. The caller owns the handle and must close it; a failed open passes through as
// HFILE_ERROR. Empty content skips the write, because a write of zero bytes is a request to set
// the file's length.
HFILE create_with(const char* path, const std::string& content) {
    OFSTRUCT of;
    HFILE h = OpenFile(path, &of, OF_CREATE | OF_WRITE);
    if (h != HFILE_ERROR && !content.empty()) _lwrite(h, content.data(), UINT(content.size()));
    return h;
}

// Any nonzero result ends the walk, so a missing directory gives the same empty set as a pattern
// without matches; tests that care which it was call _dos_findfirst themselves. The set also drops
// order and repeats, so it cannot show a name reported twice.
std::set<std::string> find_all(const char* pattern, UINT attributes) {
    std::set<std::string> names;
    find_t f;
    for (UINT r = _dos_findfirst(pattern, attributes, &f); r == 0; r = _dos_findnext(&f)) names.insert(f.name);
    return names;
}

class Files : public KernelTest {};

TEST_F(Files, OpenFileReportsTheCanonicalPathAndMedium) {
    OFSTRUCT of;
    // OF_PARSE resolves the name as text and opens nothing. "lumivex\.." cancels out although no
    // such directory has been made, "." is dropped, and the rest is put in upper case.
    ASSERT_EQ(OpenFile("c:\\lumivex\\..\\temp\\.\\readme.txt", &of, OF_PARSE), 0);
    EXPECT_STREQ(of.szPathName, "C:\\TEMP\\README.TXT");
    EXPECT_EQ(of.fFixedDisk, 1);
    EXPECT_EQ(OpenFile("a:\\setup.exe", &of, OF_PARSE), 0);
    EXPECT_EQ(of.fFixedDisk, 0);  // a floppy is removable
    // Long names are cut to 8.3, as MS-DOS cuts them.
    ASSERT_EQ(OpenFile("C:\\TEMP\\LONGFILENAME.TEXT", &of, OF_PARSE), 0);
    EXPECT_STREQ(of.szPathName, "C:\\TEMP\\LONGFILE.TEX");
    // Relative to the current directory of the drive.
    ASSERT_EQ(_chdir("C:\\WINDOWS"), 0);
    ASSERT_EQ(OpenFile("system\\x.dll", &of, OF_PARSE), 0);
    EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\SYSTEM\\X.DLL");
    // A wildcard, a second extension, a character DOS reserves, drive Q: and a network share name
    // must all fail in the parse itself, before any file is looked for.
    for (const char* bad : {"C:\\TEMP\\A*B", "C:\\TEMP\\A.B.C", "C:\\TEMP\\A<B", "Q:\\X", "\\\\SERVER\\SHARE"})
        EXPECT_EQ(OpenFile(bad, &of, OF_PARSE), HFILE_ERROR) << bad;
}

TEST_F(Files, CreateWriteReadAndNamesStoredUpperCase) {
    HFILE h = create_with("c:\\temp\\new.txt", "hello, world");
    ASSERT_NE(h, HFILE_ERROR);
    // The write left the pointer at 12, so without this seek the read would start at the end of
    // the file. The zeroed buffer supplies the terminator that the file does not hold.
    EXPECT_EQ(_llseek(h, 0, 0), 0);
    char buf[64] = {};
    EXPECT_EQ(_lread(h, buf, sizeof buf), 12u);
    EXPECT_STREQ(buf, "hello, world");
    // Origin 2 counts from the end, so an offset of 0 returns the length of the file. Later tests
    // use the same call to ask a handle how long it believes its file is.
    EXPECT_EQ(_llseek(h, 0, 2), 12);
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(_lclose(h), HFILE_ERROR);  // a handle closed is gone
    EXPECT_TRUE(lvtest::fs::exists(machine_.dir() / "machine/drive_c/TEMP/NEW.TXT"));

    // Host files are found whatever their case.
    machine_.write("C:\\TEMP\\lower.txt", "x");
    // The name is changed behind the platform's back, straight on the host. The source path is in
    // upper case because that is how the write above stored lower.txt.
    std::rename((machine_.dir() / "machine/drive_c/TEMP/LOWER.TXT").c_str(),
                (machine_.dir() / "machine/drive_c/TEMP/lower.txt").c_str());
    EXPECT_NE(_lopen("C:\\TEMP\\LOWER.TXT", READ), HFILE_ERROR);

    OFSTRUCT of;
    EXPECT_EQ(OpenFile("C:\\TEMP\\MISSING.TXT", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
    // A missing file and a missing directory must give different codes, even when the call was
    // meant to create the file.
    EXPECT_EQ(OpenFile("C:\\NODIR\\X.TXT", &of, OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_PATH_NOT_FOUND);
    // OF_EXIST and OF_DELETE leave no handle to close; the result tells success by not being
    // negative. The last check shows that the delete really took the file away.
    EXPECT_GE(OpenFile("C:\\TEMP\\NEW.TXT", &of, OF_EXIST), 0);
    EXPECT_GE(OpenFile("C:\\TEMP\\NEW.TXT", &of, OF_DELETE), 0);
    EXPECT_EQ(OpenFile("C:\\TEMP\\NEW.TXT", &of, OF_EXIST), HFILE_ERROR);
}

TEST_F(Files, AZeroByteWriteSetsTheLength) {
    HFILE h = create_with("C:\\TEMP\\CUT.TXT", "0123456789");
    // With the pointer at 4, the empty write drops bytes 4 to 9 and leaves "0123".
    _llseek(h, 4, 0);
    EXPECT_EQ(_lwrite(h, "", 0), 0u);
    _lclose(h);
    EXPECT_EQ(machine_.read("C:\\TEMP\\CUT.TXT"), "0123");
}

TEST_F(Files, TwoHandlesOnOneFileSeeEachOthersWrites) {
    OFSTRUCT of;
    // Both opens must state OF_SHARE_DENY_NONE, since two writers on one file depend on neither
    // denying the other.
    HFILE first = OpenFile("C:\\TEMP\\TWO.TXT", &of, OF_CREATE | OF_READWRITE | OF_SHARE_DENY_NONE);
    ASSERT_NE(first, HFILE_ERROR);
    ASSERT_EQ(_lwrite(first, "0123456789", 10), 10u);
    HFILE second = OpenFile("C:\\TEMP\\TWO.TXT", &of, OF_READWRITE | OF_SHARE_DENY_NONE);
    ASSERT_NE(second, HFILE_ERROR);
    // The second handle starts at 0 and finds the end at 10. Its 6 bytes make 16, which the first
    // handle must then find, and 2 more make 18. A length remembered per handle would fail at one
    // of these steps.
    EXPECT_EQ(_llseek(second, 0, 2), 10);
    ASSERT_EQ(_lwrite(second, "abcdef", 6), 6u);
    _lclose(second);
    EXPECT_EQ(_llseek(first, 0, 2), 16);
    ASSERT_EQ(_lwrite(first, "XY", 2), 2u);
    EXPECT_EQ(_llseek(first, 0, 2), 18);
    EXPECT_EQ(_llseek(first, 4, 0), 4);
    ASSERT_EQ(_lwrite(first, "", 0), 0u);  // cuts the file at the pointer
    EXPECT_EQ(_llseek(first, 0, 2), 4);
    _lclose(first);
    EXPECT_EQ(machine_.read("C:\\TEMP\\TWO.TXT"), "0123");

    // The handle opened second, left alone on the file, knows what the first
    // wrote meanwhile.
    first = OpenFile("C:\\TEMP\\TWO.TXT", &of, OF_READWRITE | OF_SHARE_DENY_NONE);
    second = OpenFile("C:\\TEMP\\TWO.TXT", &of, OF_READWRITE | OF_SHARE_DENY_NONE);
    ASSERT_NE(second, HFILE_ERROR);
    EXPECT_EQ(_llseek(first, 0, 2), 4);
    ASSERT_EQ(_lwrite(first, "456789", 6), 6u);
    _lclose(first);
    // 4 bytes plus the 6 just written make 10. If this handle still went by the length at its
    // opening, it would seek to 4 and the "!" would overwrite the "4".
    EXPECT_EQ(_llseek(second, 0, 2), 10);
    ASSERT_EQ(_lwrite(second, "!", 1), 1u);
    _lclose(second);
    EXPECT_EQ(machine_.read("C:\\TEMP\\TWO.TXT"), "0123456789!");
}

TEST_F(Files, OpenFileSearchesTheWindowsDirectories) {
    machine_.write("C:\\WINDOWS\\SYSTEM\\FOUND.DLL", "dll");
    OFSTRUCT of;
    // The name has no directory, so it has to be searched for. szPathName reports where the file
    // was found, not where the search began.
    HFILE h = OpenFile("found.dll", &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\SYSTEM\\FOUND.DLL");
    _lclose(h);
}

TEST_F(Files, ShareModesAreEnforced) {
    _lclose(create_with("C:\\TEMP\\SHARED.TXT", "x"));
    OFSTRUCT a, b;
    HFILE h = OpenFile("C:\\TEMP\\SHARED.TXT", &a, OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    HFILE reader = OpenFile("C:\\TEMP\\SHARED.TXT", &b, OF_READ | OF_SHARE_DENY_NONE);
    EXPECT_NE(reader, HFILE_ERROR);
    // The refusal comes from the first handle's deny-write mode; the reader was let in because it
    // asks for nothing that mode forbids. The create below is refused too, as it would empty a
    // file that others are reading.
    EXPECT_EQ(OpenFile("C:\\TEMP\\SHARED.TXT", &b, OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(b.nErrCode, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(OpenFile("C:\\TEMP\\SHARED.TXT", &b, OF_CREATE | OF_SHARE_EXCLUSIVE), HFILE_ERROR);
    // Both handles must go before the exclusive create, or it would meet the same sharing
    // violation again.
    _lclose(h);
    _lclose(reader);
    HFILE x = OpenFile("C:\\TEMP\\SHARED.TXT", &a, OF_CREATE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(x, HFILE_ERROR);
    EXPECT_EQ(OpenFile("C:\\TEMP\\SHARED.TXT", &b, OF_READ), HFILE_ERROR);
    _lclose(x);
}

TEST_F(Files, ReadOnlyAndHiddenFiles) {
    _lclose(create_with("C:\\TEMP\\RO.TXT", "keep"));
    // This replaces the whole set of attributes rather than adding to it, so the archive mark of a
    // new file is gone and the query below gives exactly these two.
    ASSERT_EQ(_dos_setfileattr("C:\\TEMP\\RO.TXT", _A_RDONLY | _A_HIDDEN), 0u);
    UINT attr = 0;
    ASSERT_EQ(_dos_getfileattr("C:\\TEMP\\RO.TXT", &attr), 0u);
    EXPECT_EQ(attr, UINT(_A_RDONLY | _A_HIDDEN));
    // Read-only is the host's write bit; the rest is kept as Samba keeps it.
    struct stat st;
    ASSERT_EQ(stat(machine_.host_path("C:\\TEMP\\RO.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
    // getxattr adds no terminator, so one byte of the zeroed buffer is held back for it. The text
    // holds the hidden bit, 0x2, without the read-only bit, 0x1, which the cleared owner write bit
    // already carries.
    char xattr[16] = {};
    ASSERT_GT(getxattr(machine_.host_path("C:\\TEMP\\RO.TXT").c_str(), "user.DOSATTRIB", xattr, sizeof xattr - 1), 0);
    EXPECT_STREQ(xattr, "0x2");

    // Even for root, DOS refuses to write, truncate or delete a read-only file.
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("C:\\TEMP\\RO.TXT", &of, OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenFile("C:\\TEMP\\RO.TXT", &of, OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(_unlink("C:\\TEMP\\RO.TXT"), -1);
    // Mode 2 asks whether the file may be written and mode 0 whether it exists, so the same file
    // fails one and passes the other.
    EXPECT_EQ(_access("C:\\TEMP\\RO.TXT", 2), -1);
    EXPECT_EQ(_access("C:\\TEMP\\RO.TXT", 0), 0);
    HFILE h = OpenFile("C:\\TEMP\\RO.TXT", &of, OF_READ);
    EXPECT_NE(h, HFILE_ERROR);
    _lclose(h);
    EXPECT_EQ(machine_.read("C:\\TEMP\\RO.TXT"), "keep");

    // Clearing read-only has to come before the unlink, which was refused above while the bit was
    // set.
    ASSERT_EQ(_dos_setfileattr("C:\\TEMP\\RO.TXT", _A_NORMAL), 0u);
    ASSERT_EQ(_dos_getfileattr("C:\\TEMP\\RO.TXT", &attr), 0u);
    EXPECT_EQ(attr, 0u);
    EXPECT_EQ(_unlink("C:\\TEMP\\RO.TXT"), 0);
    // The directory bit is not an attribute a caller can set, not even on something that is a
    // directory.
    EXPECT_NE(_dos_setfileattr("C:\\TEMP", _A_SUBDIR), 0u);
}

TEST_F(Files, NewFilesAreMarkedForBackupAndCreatedWithTheirAttributes) {
    // The attributes take effect for later opens. The archive bit is added by the create, so 0x01
    // and 0x04 come back as 0x25.
    HFILE h = _lcreat("C:\\TEMP\\SYS.BIN", 1 | 4);  // read-only, system
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "abc", 3), 3u);  // the creating handle may still write
    _lclose(h);
    UINT attr = 0;
    ASSERT_EQ(_dos_getfileattr("C:\\TEMP\\SYS.BIN", &attr), 0u);
    EXPECT_EQ(attr, UINT(_A_RDONLY | _A_SYSTEM | _A_ARCH));
}

TEST_F(Files, FindFirstFiltersByAttribute) {
    for (const char* f : {"C:\\TEMP\\PLAIN.TXT", "C:\\TEMP\\RO.TXT", "C:\\TEMP\\HIDDEN.TXT", "C:\\TEMP\\SYSTEM.TXT",
                          "C:\\TEMP\\NOEXT"})
        _lclose(create_with(f, "x"));
    _dos_setfileattr("C:\\TEMP\\RO.TXT", _A_RDONLY);
    _dos_setfileattr("C:\\TEMP\\HIDDEN.TXT", _A_HIDDEN);
    _dos_setfileattr("C:\\TEMP\\SYSTEM.TXT", _A_SYSTEM);
    _mkdir("C:\\TEMP\\SUB");

    // Read-only and archive do not hide a file, so a plain search returns RO.TXT and the freshly
    // created PLAIN.TXT. Hidden, system and directory entries need their bit in the search.
    EXPECT_EQ(find_all("C:\\TEMP\\*.TXT", _A_NORMAL), (std::set<std::string>{"PLAIN.TXT", "RO.TXT"}));
    EXPECT_EQ(find_all("C:\\TEMP\\*.*", _A_HIDDEN),
              (std::set<std::string>{"PLAIN.TXT", "RO.TXT", "HIDDEN.TXT", "NOEXT"}));
    // The bits widen a search and do not narrow it: asking for directories adds SUB, "." and ".."
    // to the ordinary files, while the hidden and system files stay out.
    EXPECT_EQ(find_all("C:\\TEMP\\*.*", _A_SUBDIR),
              (std::set<std::string>{".", "..", "PLAIN.TXT", "RO.TXT", "NOEXT", "SUB"}));
    EXPECT_EQ(find_all("C:\\TEMP\\*", _A_NORMAL), (std::set<std::string>{"NOEXT"}));  // * alone: no extension
    EXPECT_EQ(find_all("c:\\temp\\?o.txt", _A_NORMAL), (std::set<std::string>{"RO.TXT"}));
    find_t f;
    // No match in a directory that exists reads as the end of a search; a directory that does not
    // exist is an error of its own.
    EXPECT_EQ(_dos_findfirst("C:\\TEMP\\*.XYZ", 0, &f), UINT(ERROR_NO_MORE_FILES));
    EXPECT_EQ(_dos_findfirst("C:\\NODIR\\*.*", 0, &f), UINT(ERROR_PATH_NOT_FOUND));
}

// The directory shrinks while it is being walked, so a search that kept a plain position in it
// could skip entries. The loop counts for itself because the set in find_all would hide a repeat.
TEST_F(Files, ASearchThatDeletesWhatItFindsSeesEveryFileOnce) {
    for (int i = 0; i < 20; ++i) _lclose(create_with(("C:\\TEMP\\DEL" + std::to_string(i) + ".TMP").c_str(), "x"));
    int found = 0;
    find_t f;
    for (UINT r = _dos_findfirst("C:\\TEMP\\*.TMP", 0, &f); r == 0; r = _dos_findnext(&f)) {
        ++found;
        EXPECT_EQ(_unlink((std::string("C:\\TEMP\\") + f.name).c_str()), 0) << f.name;
    }
    EXPECT_EQ(found, 20);
    EXPECT_TRUE(find_all("C:\\TEMP\\*.TMP", 0).empty());
}

TEST_F(Files, DosTimesHaveTwoSecondStepsInLocalTime) {
    HFILE h = create_with("C:\\TEMP\\TIME.TXT", "t");
    // 1995-06-15 13:45:31 local: DOS keeps 13:45:30.
    UINT date = ((1995 - 1980) << 9) | (6 << 5) | 15;
    // The packed time has 5 bits for the seconds and holds them halved: 31 / 2 is 15, which reads
    // back as 30. The date counts years from 1980, so 1995 is stored as 15.
    UINT time = (13 << 11) | (45 << 5) | (31 / 2);
    ASSERT_EQ(_dos_setftime(h, date, time), 0u);
    // The order matters here: set the time, write, then close. Neither the write nor the close may
    // put the present time in place of the one that was set.
    _lwrite(h, "more", 4);  // a write after the time does not change it
    _lclose(h);
    h = _lopen("C:\\TEMP\\TIME.TXT", READ);
    UINT d2 = 0, t2 = 0;
    ASSERT_EQ(_dos_getftime(h, &d2, &t2), 0u);
    EXPECT_EQ(d2, date);
    EXPECT_EQ(t2, time);
    struct _stat st;
    ASSERT_EQ(_fstat(h, &st), 0);
    _lclose(h);
    // The stamp is turned into a host time and back through local time, so a slip in the time zone
    // on either side would show as a wrong hour.
    EXPECT_STREQ(_ctime(&st.st_mtime), "Thu Jun 15 13:45:30 1995\n");
    find_t f;
    ASSERT_EQ(_dos_findfirst("C:\\TEMP\\TIME.TXT", 0, &f), 0u);
    EXPECT_EQ(f.wr_date, date);
    EXPECT_EQ(f.wr_time, time);
    // One byte from the create and four from the later write.
    EXPECT_EQ(f.size, 5);
}

TEST_F(Files, DirectoriesAndTheCurrentDirectory) {
    EXPECT_EQ(_mkdir("C:\\LUMIVEX"), 0);
    EXPECT_EQ(_mkdir("C:\\LUMIVEX"), -1);
    EXPECT_EQ(_mkdir("C:\\A\\B"), -1);  // one level at a time
    EXPECT_EQ(_chdir("C:\\LUMIVEX"), 0);
    char cwd[80];
    EXPECT_STREQ(_getcwd(cwd, sizeof cwd), "C:\\LUMIVEX");
    // The test must step out with _chdir("..") before the same call can succeed further down.
    EXPECT_EQ(_rmdir("C:\\LUMIVEX"), -1);  // the current directory stays
    EXPECT_EQ(_doserrno, ERROR_CURRENT_DIRECTORY);
    EXPECT_EQ(_chdir(".."), 0);
    // The root keeps its trailing backslash, while "C:\LUMIVEX" above has none.
    EXPECT_STREQ(_getcwd(cwd, sizeof cwd), "C:\\");
    EXPECT_EQ(_chdir("\\.."), 0);  // C:\.. is C:\ .
    EXPECT_STREQ(_getcwd(cwd, sizeof cwd), "C:\\");
    EXPECT_EQ(_rmdir("C:\\LUMIVEX"), 0);
    EXPECT_EQ(_chdir("C:\\LUMIVEX"), -1);
    char full[80];
    // The path is resolved from the current directory, by now C:\, and need not exist. Unlike the
    // parse of OpenFile, _fullpath keeps the case it was given.
    EXPECT_STREQ(_fullpath(full, "temp\\..\\Dir\\File.Txt", sizeof full), "C:\\Dir\\File.Txt");
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath("C:\\WINDOWS\\WIN.INI", drive, dir, name, ext);
    // The directory part keeps the backslash at both ends, so the four parts can be joined again
    // without adding any.
    EXPECT_STREQ(dir, "\\WINDOWS\\");
}

// Paths walk through directories the platform keeps open; renaming or
// removing one must not leave a path finding the old place.
TEST_F(Files, PathsFollowDirectoriesRenamedRemovedAndMadeAgain) {
    OFSTRUCT of;
    ASSERT_EQ(_mkdir("C:\\OLD"), 0);
    ASSERT_EQ(_mkdir("C:\\OLD\\SUB"), 0);
    _lclose(create_with("C:\\OLD\\SUB\\F.TXT", "f"));
    // This lookup walks through OLD and OLD\SUB before the rename, so directories kept open from
    // it would be stale afterwards.
    EXPECT_GE(OpenFile("C:\\OLD\\SUB\\F.TXT", &of, OF_EXIST), 0);
    ASSERT_EQ(_rename("C:\\OLD", "C:\\NEW"), 0);
    EXPECT_EQ(OpenFile("C:\\OLD\\SUB\\F.TXT", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_GE(OpenFile("C:\\NEW\\SUB\\F.TXT", &of, OF_EXIST), 0);

    ASSERT_EQ(_unlink("C:\\NEW\\SUB\\F.TXT"), 0);
    ASSERT_EQ(_rmdir("C:\\NEW\\SUB"), 0);
    // The new SUB has the old name but is another directory on the host. Creating, reading and
    // listing G.TXT each go through the path again, and each would fail on a handle kept for the
    // removed one.
    ASSERT_EQ(_mkdir("C:\\NEW\\SUB"), 0);
    HFILE h = create_with("C:\\NEW\\SUB\\G.TXT", "g");
    ASSERT_NE(h, HFILE_ERROR);
    _lclose(h);
    EXPECT_EQ(machine_.read("C:\\NEW\\SUB\\G.TXT"), "g");
    EXPECT_EQ(find_all("C:\\NEW\\SUB\\*.*", 0), (std::set<std::string>{"G.TXT"}));

    // A spare of a profile write that a process ended before removing keeps
    // no directory from being removed: DOS sees no file in it.
    ASSERT_EQ(_mkdir("C:\\LEFT"), 0);
    // Written on the host because DOS calls could not make such a name. A plain host rmdir would
    // refuse the directory for this file, so _rmdir has to clear it away first.
    std::ofstream(machine_.host_path("C:\\LEFT") / ".~spare-99999-0.tmp") << "old text";
    EXPECT_EQ(find_all("C:\\LEFT\\*.*", 0), std::set<std::string>{});
    EXPECT_EQ(_rmdir("C:\\LEFT"), 0);
    EXPECT_FALSE(lvtest::fs::exists(machine_.host_path("C:\\LEFT")));
}

// As MS-DOS renames: never over a file that is there, a read-only file as
// any other; and the observers hear of each rename, which is how a file
// written beside its name comes to have it.
TEST_F(Files, ARenameNeverReplacesAFileAndIsTold) {
    struct Renames : win16::Observer {
        std::vector<std::string> seen;
        void on_event(const win16::Event& e) override {
            if (e.kind == win16::EventKind::file_renamed) seen.push_back(e.text);
        }
    } renames;
    session_->add_observer(&renames);
    _lclose(create_with("C:\\TEMP\\NEW.TXT", "new"));
    _lclose(create_with("C:\\TEMP\\OLD.TXT", "old"));
    EXPECT_NE(_rename("C:\\TEMP\\NEW.TXT", "C:\\TEMP\\OLD.TXT"), 0);
    EXPECT_EQ(machine_.read("C:\\TEMP\\OLD.TXT"), "old");
    ASSERT_EQ(_dos_setfileattr("C:\\TEMP\\OLD.TXT", _A_RDONLY), 0);
    EXPECT_EQ(_rename("C:\\TEMP\\OLD.TXT", "c:\\temp\\aside.txt"), 0);
    EXPECT_EQ(_rename("C:\\TEMP\\NEW.TXT", "C:\\TEMP\\OLD.TXT"), 0);
    EXPECT_EQ(machine_.read("C:\\TEMP\\OLD.TXT"), "new");
    EXPECT_NE(_unlink("C:\\TEMP\\ASIDE.TXT"), 0);  // read-only, as it was
    session_->remove_observer(&renames);
    EXPECT_EQ(renames.seen, (std::vector<std::string>{"C:\\TEMP\\OLD.TXT -> C:\\TEMP\\ASIDE.TXT",
                                                      "C:\\TEMP\\NEW.TXT -> C:\\TEMP\\OLD.TXT"}));
}

class SmallDisk : public KernelTest {
protected:
    SmallDisk() : KernelTest(options()) {}
    // Static, because it is called to build the argument of the base class, before the object
    // itself exists.
    static machine::NewMachineOptions options() {
        machine::NewMachineOptions o;
        o.c_capacity = 512 * 1024;
        return o;
    }
};

TEST_F(SmallDisk, DiskFullPartWayThroughAWrite) {
    // Fill drive C: to within 3 clusters.
    diskfree_t space;
    // Drives count from 1 here, so 3 is C:, and 0 stands for the current drive, which the query
    // after the filling uses.
    ASSERT_EQ(_dos_getdiskfree(3, &space), 0u);
    uint32_t cluster = uint32_t(space.sectors_per_cluster) * space.bytes_per_sector;
    uint32_t free_before = space.avail_clusters;
    HFILE filler = create_with("C:\\FILLER.BIN", "");
    std::string block(cluster, 'f');
    // Runs free_before - 3 times, one cluster each. Adding 3 on the left instead of subtracting it
    // on the right keeps the unsigned count from wrapping when fewer than 3 clusters are free.
    for (uint32_t i = 0; i + 3 < free_before; ++i) ASSERT_EQ(_lwrite(filler, block.data(), UINT(cluster)), UINT(cluster));
    _lclose(filler);
    ASSERT_EQ(_dos_getdiskfree(0, &space), 0u);
    EXPECT_EQ(space.avail_clusters, 3u);

    // A write of 4 clusters stores 3 and reports it; the next stores nothing.
    HFILE h = create_with("C:\\TEMP\\BIG.BIN", "");
    std::string data(4 * cluster, 'd');
    EXPECT_EQ(_lwrite(h, data.data(), UINT(data.size())), 3 * cluster);
    // A short write is not reported as an error; the smaller count is the one sign that the disk
    // is full.
    EXPECT_EQ(_doserrno, 0);
    EXPECT_EQ(_lwrite(h, data.data(), 10), 0u);
    _lclose(h);
    EXPECT_EQ(lvtest::fs::file_size(machine_.host_path("C:\\TEMP\\BIG.BIN")), 3 * cluster);
    // Deleting gives the space back.
    EXPECT_EQ(_unlink("C:\\TEMP\\BIG.BIN"), 0);
    ASSERT_EQ(_dos_getdiskfree(3, &space), 0u);
    EXPECT_EQ(space.avail_clusters, 3u);
}

// The space a file takes follows its writes: those within it, those that
// extend it, and one past its end that leaves a gap.
TEST_F(SmallDisk, FreeSpaceFollowsWhereWritesLand) {
    diskfree_t space;
    ASSERT_EQ(_dos_getdiskfree(3, &space), 0u);
    const uint32_t cluster = uint32_t(space.sectors_per_cluster) * space.bytes_per_sector;
    const uint32_t free_before = space.avail_clusters;
    // Counts the clusters taken since free_before was read, which was before the file was made. It
    // uses EXPECT because the ASSERT macros return without a value and so cannot stand in a lambda
    // that returns one.
    auto used = [&] {
        diskfree_t now;
        EXPECT_EQ(_dos_getdiskfree(3, &now), 0u);
        return free_before - now.avail_clusters;
    };
    HFILE h = create_with("C:\\TEMP\\GROWS.BIN", "");
    // One and a half clusters of data, so the file takes 2: a part of a cluster costs a whole one.
    const std::string data(cluster + cluster / 2, 'g');
    ASSERT_EQ(_lwrite(h, data.data(), UINT(data.size())), data.size());
    EXPECT_EQ(used(), 2u);
    _llseek(h, 0, 0);
    ASSERT_EQ(_lwrite(h, data.data(), UINT(cluster)), cluster);  // inside the file
    EXPECT_EQ(used(), 2u);
    // A byte at offset 5 * cluster lies in the sixth cluster. DOS files have no holes, so the gap
    // of clusters 2 to 4 counts as used even if the host stores nothing there, giving 6 in all.
    _llseek(h, LONG(5 * cluster), 0);
    ASSERT_EQ(_lwrite(h, "x", 1), 1u);  // past its end
    EXPECT_EQ(used(), 6u);
    _llseek(h, 0, 0);
    ASSERT_EQ(_lwrite(h, "", 0), 0u);  // cut to nothing
    EXPECT_EQ(used(), 0u);
    _lclose(h);
}

// Host directories outside any machine, made once per test process.
const lvtest::fs::path& scratch() {
    // Built at the first call and shared by every later one, so two uses must not pick the same
    // name for different contents.
    static lvtest::TempDir dir;
    return dir.path();
}

// Makes the directory, with any parents in the name, and puts in it one file whose text is its own
// name. Calling it again with the same arguments is harmless: the directory is kept and the file
// rewritten, which happens as the fixtures are built anew for each test.
lvtest::fs::path scratch_dir(const std::string& name, const std::string& file) {
    auto p = scratch() / name;
    lvtest::fs::create_directories(p);
    std::ofstream(p / file) << file;
    return p;
}

class Floppies : public KernelTest {
protected:
    Floppies()
        : KernelTest({}, [](win16::MachineSpec& spec) {
              // By reference, so that the disks land in the spec itself and not in a copy. Their
              // order gives the index that insert_disk takes: 0 for DISK 1, 1 for DISK 2. None is
              // inserted at the start.
              for (auto& d : spec.drives)
                  if (d.letter == 'A')
                      d.disks = {{scratch_dir("disk1", "DISK1").string(), "DISK 1"},
                                 {scratch_dir("disk2", "DISK2").string(), "DISK 2"}};
          }) {}
};

TEST_F(Floppies, AnEmptyDriveIsNotReadyAndAChangedDiskShowsOtherFiles) {
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("A:\\DISK1", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_NOT_READY);
    diskfree_t space;
    EXPECT_EQ(_dos_getdiskfree(1, &space), UINT(ERROR_NOT_READY));
    // Selecting the empty drive works; entering it does not.
    EXPECT_EQ(_chdrive(1), 0);
    EXPECT_EQ(_chdir("A:\\"), -1);
    // Back to C: so that the rest of the test does not run with an empty drive as the current one.
    EXPECT_EQ(_chdrive(3), 0);

    ASSERT_TRUE(machine_.machine().insert_disk('A', 0));
    HFILE h = OpenFile("A:\\DISK1", &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(of.fFixedDisk, 0);
    // The disk is swapped while the handle is still open. The handle must not carry on reading the
    // old host file, nor move over to one on the new disk.
    ASSERT_TRUE(machine_.machine().insert_disk('A', 1));
    char buf[8];
    EXPECT_EQ(_lread(h, buf, sizeof buf), UINT(HFILE_ERROR));  // the disk under the handle is gone
    EXPECT_EQ(_doserrno, ERROR_WRONG_DISK);
    _lclose(h);
    EXPECT_EQ(OpenFile("A:\\DISK1", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_GE(OpenFile("A:\\DISK2", &of, OF_EXIST), 0);
    ASSERT_EQ(_dos_getdiskfree(1, &space), 0u);
    // The size comes in three factors and is multiplied in 32 bits, as the product does not fit in
    // 16.
    EXPECT_EQ(uint32_t(space.total_clusters) * space.sectors_per_cluster * space.bytes_per_sector, 1457664u);
}

// A distribution is read, never written: on a write-protected disk, a
// CD-ROM or a read-only share, nothing a program does through a handle it
// may only read changes the host's file, its time included.
TEST(ReadOnlyMedia, AHandlesTimeIsNotSetOnTheirFiles) {
    const auto disk = scratch_dir("protected", "DISK1");
    const auto cd = scratch_dir("cdrom", "CD.TXT");
    machine::NewMachineOptions o;
    o.cdrom_dir = cd.string();
    lvtest::TempMachine m(o, [&](win16::MachineSpec& spec) {
        for (auto& d : spec.drives)
            if (d.letter == 'A') {
                win16::DiskSpec protected_disk;
                protected_disk.host_dir = disk.string();
                protected_disk.write_protected = true;
                d.disks = {protected_disk};
                d.inserted = 0;
            }
    });
    win16::Session session(m.machine());
    win16::SessionBinding bind(session);
    const struct {
        const char* path;
        lvtest::fs::path host;
        UINT error;
    } cases[] = {
        {"A:\\DISK1", disk / "DISK1", ERROR_WRITE_PROTECT},
        {"D:\\CD.TXT", cd / "CD.TXT", ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        struct stat before;
        ASSERT_EQ(stat(c.host.c_str(), &before), 0) << c.path;
        OFSTRUCT of;
        HFILE h = OpenFile(c.path, &of, OF_READ);
        ASSERT_NE(h, HFILE_ERROR) << c.path;
        EXPECT_EQ(_dos_setftime(h, (10 << 9) | (1 << 5) | 1, 0), c.error) << c.path;
        _lclose(h);
        struct stat after;
        ASSERT_EQ(stat(c.host.c_str(), &after), 0) << c.path;
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << c.path << ": the host file's time changed";
    }
}

class Network : public KernelTest {
protected:
    Network() : KernelTest(options()) {}
    static machine::NewMachineOptions options() {
        machine::NewMachineOptions o;
        // The network drive is rooted at "share", the parent of the directory made here, so the
        // file appears as N:\SETUP\SETUP.EXE.
        o.network_dir = scratch_dir("share/SETUP", "SETUP.EXE").parent_path().string();
        return o;
    }
};

TEST_F(Network, TheHandleQueryReportsARemoteFile) {
    OFSTRUCT of;
    HFILE remote = OpenFile("N:\\SETUP\\SETUP.EXE", &of, OF_READ);
    ASSERT_NE(remote, HFILE_ERROR);
    // fFixedDisk says "not removable" rather than "local", so it cannot tell a network file from
    // one on C:. That takes the query below.
    EXPECT_EQ(of.fFixedDisk, 1);
    union REGS in, out;
    // MS-DOS function 44h, subfunction 0Ah, asks whether the handle in BX is remote and answers in
    // bit 15 of DX. The carry flag reports failure.
    in.x.ax = 0x440A;
    in.x.bx = uint16_t(remote);
    intdos(&in, &out);
    EXPECT_EQ(out.x.cflag, 0);
    EXPECT_NE(out.x.dx & 0x8000, 0);
    _lclose(remote);

    HFILE local = create_with("C:\\TEMP\\LOCAL.TXT", "x");
    // AX still holds the function number, because the results go to "out" and leave "in" as it
    // was.
    in.x.bx = uint16_t(local);
    intdos(&in, &out);
    EXPECT_EQ(out.x.dx & 0x8000, 0);
    _lclose(local);
    // No file is open under this handle, so the call must fail through the carry flag instead of
    // answering "local".
    in.x.bx = 200;
    intdos(&in, &out);
    EXPECT_EQ(out.x.cflag, 1);
    // GetDriveType counts from 0, unlike _dos_getdiskfree: A: is 0, C: is 2 and N: is 13.
    EXPECT_EQ(GetDriveType(13), UINT(DRIVE_REMOTE));
    EXPECT_EQ(GetDriveType(0), UINT(DRIVE_REMOVABLE));
    EXPECT_EQ(GetDriveType(2), UINT(DRIVE_FIXED));
}

// Names made, renamed and removed on the host while a session runs, between
// two look-ups of the session, each change at once after the last (well
// within one tick of the host's clock) and the directory's time put back as
// it was: whatever the session keeps of a directory's names, it sees each
// change, in its own drive C: as in the share of the network drive.
class OutsideChanges : public KernelTest {
protected:
    OutsideChanges() : KernelTest(options()) {}
    static machine::NewMachineOptions options() {
        machine::NewMachineOptions o;
        static int made = 0;  // a share of its own for each test, should it run again
        o.network_dir = (scratch() / ("outside-share-" + std::to_string(++made))).string();
        lvtest::fs::create_directories(o.network_dir);
        return o;
    }
    // The file's text as DOS reads it, or "(none)" when DOS sees no file.
    static std::string dos_text(const std::string& path) {
        OFSTRUCT of;
        HFILE h = OpenFile(path.c_str(), &of, OF_READ);
        if (h == HFILE_ERROR) return "(none)";
        char buf[64];
        UINT n = _lread(h, buf, sizeof buf);
        _lclose(h);
        struct _stat st;
        if (_stat(path.c_str(), &st) != 0 || n == UINT(HFILE_ERROR) || st.st_size != int32_t(n)) return "(bad)";
        return std::string(buf, n);
    }
    // A change on the host, the directory's modification time then put back.
    template <class F>
    static void behind_its_back(const lvtest::fs::path& dir, F&& change) {
        struct stat before;
        ASSERT_EQ(stat(dir.c_str(), &before), 0);
        change();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
    }
};

// A directory reached through another spelling of its name, then a name on
// the host that a path now means first: the next look-up takes the new one.
TEST_F(OutsideChanges, ANameThatComesFirstIsTakenByTheNextLookUp) {
    const lvtest::fs::path host = machine_.host_path("C:\\TEMP\\");
    const struct {
        const char* name;
        std::function<void()> change;
        std::string seen;
    } cases[] = {
        {"its own spelling, a directory",
         [&] {
             lvtest::fs::create_directory(host / "SUB");
             std::ofstream(host / "SUB" / "INNER.TXT") << "upper";
         },
         "upper"},
        {"a spelling before it in byte order",
         [&] {
             lvtest::fs::create_directory(host / "Sub");
             std::ofstream(host / "Sub" / "INNER.TXT") << "mixed";
         },
         "mixed"},
        {"its own spelling, a file", [&] { std::ofstream(host / "SUB") << "file"; }, "(none)"},
    };
    for (const auto& c : cases) {
        lvtest::fs::create_directory(host / "sub");
        std::ofstream(host / "sub" / "INNER.TXT") << "lower";
        EXPECT_EQ(dos_text("C:\\TEMP\\SUB\\INNER.TXT"), "lower") << c.name;
        behind_its_back(host, c.change);
        EXPECT_EQ(dos_text("C:\\TEMP\\SUB\\INNER.TXT"), c.seen) << c.name;
        for (const char* name : {"sub", "SUB", "Sub"}) lvtest::fs::remove_all(host / name);
    }
}

TEST_F(OutsideChanges, AreSeenByTheNextLookUp) {
    const lvtest::fs::path outside = machine_.make_dir("elsewhere");
    std::ofstream(outside / "SECRET.TXT") << "secret";
    for (const std::string dos : {"C:\\TEMP", "N:"}) {
        SCOPED_TRACE(dos);
        const lvtest::fs::path host = machine_.host_path(dos + "\\");
        auto put = [&host](const char* name, const char* text) { std::ofstream(host / name) << text; };
        EXPECT_EQ(dos_text(dos + "\\README.TXT"), "(none)");
        behind_its_back(host, [&] { put("readme.txt", "one"); });
        EXPECT_EQ(dos_text(dos + "\\README.TXT"), "one");
        behind_its_back(host, [&] { lvtest::fs::rename(host / "readme.txt", host / "notes.txt"); });
        EXPECT_EQ(dos_text(dos + "\\README.TXT"), "(none)");
        EXPECT_EQ(dos_text(dos + "\\NOTES.TXT"), "one");
        // Two names that swap their files in one step both stay.
        behind_its_back(host, [&] { put("other.txt", "two"); });
        EXPECT_EQ(dos_text(dos + "\\OTHER.TXT"), "two");
        behind_its_back(host, [&] {
            ASSERT_EQ(renameat2(AT_FDCWD, (host / "notes.txt").c_str(), AT_FDCWD, (host / "other.txt").c_str(),
                                RENAME_EXCHANGE),
                      0);
        });
        EXPECT_EQ(dos_text(dos + "\\NOTES.TXT"), "two");
        EXPECT_EQ(dos_text(dos + "\\OTHER.TXT"), "one");
        behind_its_back(host, [&] { lvtest::fs::remove(host / "notes.txt"); });
        EXPECT_EQ(dos_text(dos + "\\NOTES.TXT"), "(none)");
        EXPECT_EQ(dos_text(dos + "\\OTHER.TXT"), "one");
        // A directory, and the spelling of a name changed alone.
        behind_its_back(host, [&] {
            lvtest::fs::create_directory(host / "sub");
            std::ofstream(host / "sub" / "inner.txt") << "inner";
        });
        EXPECT_EQ(dos_text(dos + "\\SUB\\INNER.TXT"), "inner");
        // Directories the session has walked through: renamed, swapped,
        // replaced by a link to a directory outside, removed.
        behind_its_back(host, [&] {
            lvtest::fs::rename(host / "sub", host / "moved");
            lvtest::fs::create_directory(host / "SUB");
            std::ofstream(host / "SUB" / "inner.txt") << "new";
        });
        EXPECT_EQ(dos_text(dos + "\\SUB\\INNER.TXT"), "new");
        EXPECT_EQ(dos_text(dos + "\\MOVED\\INNER.TXT"), "inner");
        behind_its_back(host, [&] {
            ASSERT_EQ(renameat2(AT_FDCWD, (host / "SUB").c_str(), AT_FDCWD, (host / "moved").c_str(),
                                RENAME_EXCHANGE),
                      0);
        });
        EXPECT_EQ(dos_text(dos + "\\SUB\\INNER.TXT"), "inner");
        EXPECT_EQ(dos_text(dos + "\\MOVED\\INNER.TXT"), "new");
        behind_its_back(host, [&] {
            lvtest::fs::remove_all(host / "SUB");
            lvtest::fs::create_directory_symlink(outside, host / "SUB");
            lvtest::fs::remove_all(host / "moved");
        });
        EXPECT_EQ(dos_text(dos + "\\SUB\\SECRET.TXT"), "(none)");
        EXPECT_EQ(dos_text(dos + "\\MOVED\\INNER.TXT"), "(none)");
        behind_its_back(host, [&] { lvtest::fs::rename(host / "other.txt", host / "Other.Txt"); });
        EXPECT_EQ(dos_text(dos + "\\OTHER.TXT"), "one");
        // What DOS may not see stays out of sight under any spelling.
        behind_its_back(host, [&] {
            lvtest::fs::remove(host / "Other.Txt");
            lvtest::fs::create_symlink(outside / "SECRET.TXT", host / "other.txt");
            lvtest::fs::create_hard_link(outside / "SECRET.TXT", host / "hard.txt");
        });
        EXPECT_EQ(dos_text(dos + "\\OTHER.TXT"), "(none)");
        EXPECT_EQ(dos_text(dos + "\\HARD.TXT"), "(none)");
    }
    // A file the session made, renamed and removed on the host.
    _lclose(create_with("C:\\TEMP\\MINE.TXT", "mine"));
    const lvtest::fs::path temp = machine_.host_path("C:\\TEMP\\");
    behind_its_back(temp, [&] { lvtest::fs::rename(temp / "MINE.TXT", temp / "mine.txt"); });
    EXPECT_EQ(dos_text("C:\\TEMP\\MINE.TXT"), "mine");
    behind_its_back(temp, [&] { lvtest::fs::remove(temp / "mine.txt"); });
    EXPECT_EQ(dos_text("C:\\TEMP\\MINE.TXT"), "(none)");
    EXPECT_EQ(_unlink("C:\\TEMP\\MINE.TXT"), -1);
}

// A profile's directory renamed on the host and made again between two
// writes: the second goes into the new directory, the old one keeps its text.
TEST_F(OutsideChanges, AProfileWriteFollowsItsDirectory) {
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", "C:\\TEMP\\X.INI"));
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", "C:\\TEMP\\X.INI"));
    const auto c = machine_.host_path("C:\\");
    lvtest::fs::rename(c / "TEMP", c / "OLDTEMP");
    lvtest::fs::create_directory(c / "TEMP");
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "3", "C:\\TEMP\\X.INI"));
    EXPECT_EQ(machine_.read("C:\\TEMP\\X.INI"), "[s]\r\nk=3\r\n");
    EXPECT_EQ(machine_.read("C:\\OLDTEMP\\X.INI"), "[s]\r\nk=2\r\n");
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "4", "C:\\TEMP\\X.INI"));
    EXPECT_EQ(machine_.read("C:\\TEMP\\X.INI"), "[s]\r\nk=4\r\n");
}

// What a hostile install script might try: nothing reaches outside the
// drives' host directories.
class Sandbox : public KernelTest {
protected:
    // Plants the links on the host, in the root of C:, since DOS has no call to make them. The
    // target is made first and lies outside the directory of C:.
    Sandbox() {
        outside_ = machine_.make_dir("outside");
        std::ofstream(outside_ / "SECRET.TXT") << "secret";
        auto c = machine_.host_path("C:\\");
        lvtest::fs::create_directory_symlink(outside_, c / "LINKDIR");
        lvtest::fs::create_symlink(outside_ / "SECRET.TXT", c / "LINK.TXT");
    }
    lvtest::fs::path outside_;
};

TEST_F(Sandbox, DotDotStopsAtTheRoot) {
    OFSTRUCT of;
    // The surplus ".." steps are dropped at the root, so the name becomes one inside C:. The open
    // below fails because C: has no OUTSIDE directory, though the host has one of that name.
    ASSERT_EQ(OpenFile("C:\\..\\..\\..\\outside\\SECRET.TXT", &of, OF_PARSE), 0);
    EXPECT_STREQ(of.szPathName, "C:\\OUTSIDE\\SECRET.TXT");
    EXPECT_EQ(OpenFile("C:\\..\\..\\..\\outside\\SECRET.TXT", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(_chdir("C:\\..\\.."), 0);
    char cwd[16];
    EXPECT_STREQ(_getcwd(cwd, sizeof cwd), "C:\\");
    // A host path is a DOS path on the current drive, nothing more.
    EXPECT_EQ(_lopen((outside_ / "SECRET.TXT").c_str(), READ), HFILE_ERROR);
}

TEST_F(Sandbox, SymbolicLinksAreNeitherFollowedNorListed) {
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("C:\\LINK.TXT", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(OpenFile("C:\\LINKDIR\\SECRET.TXT", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(_chdir("C:\\LINKDIR"), -1);
    // Asks for directories, hidden and system files as well, so a link that was listed under any
    // of these attributes would still be caught.
    auto names = find_all("C:\\*.*", _A_SUBDIR | _A_HIDDEN | _A_SYSTEM);
    EXPECT_EQ(names.count("LINK.TXT"), 0u);
    EXPECT_EQ(names.count("LINKDIR"), 0u);
    // Writing, deleting or changing a link's name never touches its target.
    EXPECT_EQ(OpenFile("C:\\LINK.TXT", &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(_unlink("C:\\LINK.TXT"), -1);
    EXPECT_NE(_dos_setfileattr("C:\\LINK.TXT", _A_RDONLY), 0u);
    EXPECT_EQ(_mkdir("C:\\LINKDIR\\NEW"), -1);
    EXPECT_EQ(WritePrivateProfileString("a", "b", "c", "C:\\LINK.TXT"), FALSE);
    EXPECT_EQ(WritePrivateProfileString("a", "b", "c", "C:\\LINKDIR\\X.INI"), FALSE);
    std::ifstream in(outside_ / "SECRET.TXT");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "secret");
    EXPECT_EQ(lvtest::fs::directory_iterator(outside_)->path().filename(), "SECRET.TXT");
    struct stat st;
    ASSERT_EQ(stat((outside_ / "SECRET.TXT").c_str(), &st), 0);
    // Had the read-only request followed the link, it would have cleared the owner's write bit on
    // the target.
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

// Reads the host file directly, past the drives, and returns every byte, so text added after the
// first line would show as well. A file that cannot be opened gives an empty string.
std::string host_text(const lvtest::fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Sandbox, HardLinkedFilesAreNeitherOpenedNorListed) {
    // A second name of a file outside the drive is no file of the drive.
    auto c = machine_.host_path("C:\\");
    // Unlike a symbolic link, this is an ordinary file by type. Both names share one inode, so a
    // change of content or mode made through HARD.TXT would show on SECRET.TXT below.
    lvtest::fs::create_hard_link(outside_ / "SECRET.TXT", c / "HARD.TXT");
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("C:\\HARD.TXT", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(OpenFile("C:\\HARD.TXT", &of, OF_READWRITE), HFILE_ERROR);
    EXPECT_EQ(OpenFile("C:\\HARD.TXT", &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(_lopen("C:\\HARD.TXT", WRITE), HFILE_ERROR);
    EXPECT_EQ(_lcreat("C:\\HARD.TXT", 0), HFILE_ERROR);
    EXPECT_NE(_dos_setfileattr("C:\\HARD.TXT", _A_RDONLY), 0u);
    EXPECT_EQ(_unlink("C:\\HARD.TXT"), -1);
    EXPECT_EQ(WritePrivateProfileString("a", "b", "c", "C:\\HARD.TXT"), FALSE);
    EXPECT_EQ(find_all("C:\\*.*", _A_HIDDEN | _A_SYSTEM).count("HARD.TXT"), 0u);
    EXPECT_EQ(host_text(outside_ / "SECRET.TXT"), "secret");
    struct stat st;
    ASSERT_EQ(stat((outside_ / "SECRET.TXT").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

// Attributes set by name right after a file's close go to the file the name
// holds then, not to the file just closed, and never through a link.
TEST_F(Sandbox, AttributesGoToWhatTheNameHoldsAfterAClose) {
    const auto temp = machine_.host_path("C:\\TEMP\\");
    _lclose(create_with("C:\\TEMP\\A.TXT", "closed"));
    lvtest::fs::rename(temp / "A.TXT", temp / "KEEP.TXT");
    lvtest::fs::create_hard_link(outside_ / "SECRET.TXT", temp / "A.TXT");
    EXPECT_NE(_dos_setfileattr("C:\\TEMP\\A.TXT", _A_RDONLY | _A_HIDDEN), 0u);
    lvtest::fs::remove(temp / "A.TXT");
    std::ofstream(temp / "A.TXT") << "other";
    EXPECT_EQ(_dos_setfileattr("C:\\TEMP\\A.TXT", _A_RDONLY | _A_HIDDEN), 0u);
    UINT attr = 0;
    ASSERT_EQ(_dos_getfileattr("C:\\TEMP\\A.TXT", &attr), 0u);
    EXPECT_EQ(attr, UINT(_A_RDONLY | _A_HIDDEN));
    ASSERT_EQ(_dos_getfileattr("C:\\TEMP\\KEEP.TXT", &attr), 0u);
    EXPECT_EQ(attr, UINT(_A_ARCH));
    struct stat st;
    ASSERT_EQ(stat((outside_ / "SECRET.TXT").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    char xattr[16];
    EXPECT_LT(getxattr((outside_ / "SECRET.TXT").c_str(), "user.DOSATTRIB", xattr, sizeof xattr), 0);
    // The file just closed, under a new name: the name is what counts.
    _lclose(create_with("C:\\TEMP\\B.TXT", "b"));
    lvtest::fs::rename(temp / "B.TXT", temp / "C.TXT");
    EXPECT_NE(_dos_setfileattr("C:\\TEMP\\B.TXT", _A_HIDDEN), 0u);
    EXPECT_EQ(_dos_setfileattr("C:\\TEMP\\C.TXT", _A_HIDDEN), 0u);
    ASSERT_EQ(_dos_getfileattr("C:\\TEMP\\C.TXT", &attr), 0u);
    EXPECT_EQ(attr, UINT(_A_HIDDEN));
}

TEST_F(Sandbox, AProfileWriteNeverWritesIntoAFileAlreadyThere) {
    // The spare file of a profile write is always new: a link planted under
    // any name in the directory receives nothing.
    auto windows = machine_.host_path("C:\\WINDOWS");
    lvtest::fs::create_hard_link(outside_ / "SECRET.TXT", windows / ".~profile.tmp");
    lvtest::fs::create_symlink(outside_ / "SECRET.TXT", windows / ".~spare.tmp");
    EXPECT_EQ(WritePrivateProfileString("Demo", "Name", "Ada", "LVDEMO.INI"), TRUE);
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\LVDEMO.INI"), "[Demo]\r\nName=Ada\r\n");
    EXPECT_EQ(host_text(outside_ / "SECRET.TXT"), "secret");
    // Nor does a link put in the place of the spare that later writes reuse.
    EXPECT_EQ(WritePrivateProfileString("Demo", "Name", "Bea", "LVDEMO.INI"), TRUE);
    std::vector<lvtest::fs::path> spares;
    for (const auto& e : lvtest::fs::directory_iterator(windows)) {
        std::string name = e.path().filename().string();
        // The planted ".~spare.tmp" does not match, having a dot where the prefix has a dash. That
        // leaves the platform's own spare as the one expected entry.
        if (name.rfind(".~spare-", 0) == 0) spares.push_back(e.path());
    }
    ASSERT_EQ(spares.size(), 1u);
    // The name must be free before a link can be created under it.
    lvtest::fs::remove(spares[0]);
    lvtest::fs::create_hard_link(outside_ / "SECRET.TXT", spares[0]);
    EXPECT_EQ(WritePrivateProfileString("Demo", "Name", "Cy", "LVDEMO.INI"), TRUE);
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\LVDEMO.INI"), "[Demo]\r\nName=Cy\r\n");
    EXPECT_EQ(host_text(outside_ / "SECRET.TXT"), "secret");
    lvtest::fs::remove(spares[0]);
    lvtest::fs::create_symlink(outside_ / "SECRET.TXT", spares[0]);
    EXPECT_EQ(WritePrivateProfileString("Demo", "Name", "Di", "LVDEMO.INI"), TRUE);
    // The second write meets whatever the first one left under the spare's name, so a link that
    // was merely kept for reuse would be caught here.
    EXPECT_EQ(WritePrivateProfileString("Demo", "Name", "Ed", "LVDEMO.INI"), TRUE);
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\LVDEMO.INI"), "[Demo]\r\nName=Ed\r\n");
    EXPECT_EQ(host_text(outside_ / "SECRET.TXT"), "secret");
}

TEST_F(Sandbox, ARenameNeverReplacesWhatDosCannotSee) {
    auto c = machine_.host_path("C:\\");
    ASSERT_EQ(mkfifo((c / "PIPE").c_str(), 0666), 0);
    for (const char* hidden : {"C:\\LINK.TXT", "C:\\LINKDIR", "C:\\PIPE"}) {
        // Made afresh in each round, so every refused rename starts from the same state. The check
        // after it shows that a refusal also leaves the source in place.
        _lclose(create_with("C:\\NEW.TXT", "new"));
        EXPECT_NE(_rename("C:\\NEW.TXT", hidden), 0) << hidden;
        EXPECT_TRUE(machine_.exists("C:\\NEW.TXT")) << hidden;
        EXPECT_EQ(_unlink("C:\\NEW.TXT"), 0);
    }
    // is_symlink looks at the link itself, so these checks fail if a rename put an ordinary file
    // in its place.
    EXPECT_TRUE(lvtest::fs::is_symlink(c / "LINK.TXT"));
    EXPECT_TRUE(lvtest::fs::is_symlink(c / "LINKDIR"));
    EXPECT_TRUE(lvtest::fs::is_fifo(c / "PIPE"));
}

TEST_F(Sandbox, PatternsAndProfileNamesStayInsideTheDrive) {
    find_t f;
    // The climb stops at the root, so this searches C:\*.* and its first entry must come back. The
    // name is read only after success, since a failed search need not fill in f.
    EXPECT_EQ(_dos_findfirst("C:\\..\\*.*", 0, &f) == 0 ? std::string(f.name) : std::string(), "AUTOEXEC.BAT");
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "..\\..\\..\\x.ini"), TRUE);
    EXPECT_TRUE(machine_.exists("C:\\X.INI"));
    // Followed literally on the host from C:\WINDOWS, three steps up would pass drive_c and
    // machine and end in this directory. Stopped at the root, they give C:\X.INI instead.
    EXPECT_FALSE(lvtest::fs::exists(machine_.dir() / "x.ini"));
}

}  // namespace
