// Diskette images in a floppy drive: the platform reads their FAT12 file
// system itself, read-only, with the image's label, free space and names.
#include <windows.h>

#include <win16/dosrt.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <vector>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/task_test.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample distribution's first disk, as mkdist makes its image and its
// directory.
fs::path sample(const std::string& layout, const std::string& name) {
    return fs::path(LV_BUILD_BIN_DIR) / ".." / "dist" / layout / name;
}

machine::NewMachineOptions floppy_image() {
    machine::NewMachineOptions o;
    o.floppies = {sample("images", "DISK1.IMG").string()};
    return o;
}

class DiskImage : public lvtest::KernelTest {
protected:
    DiskImage() : KernelTest(floppy_image(), [](win16::MachineSpec& spec) { spec.drives[0].inserted = 0; }) {}

    std::string read_dos(const char* path) {
        OFSTRUCT of;
        HFILE h = OpenFile(path, &of, OF_READ);
        if (h == HFILE_ERROR) return "<" + std::to_string(of.nErrCode) + ">";
        std::string out;
        char block[4096];
        for (UINT n; (n = _lread(h, block, sizeof block)) != 0 && n != UINT(HFILE_ERROR);) out.append(block, n);
        _lclose(h);
        return out;
    }
};

TEST_F(DiskImage, ItsFilesReadAsTheDirectoryOfTheSameDiskHoldsThem) {
    if (!fs::exists(sample("images", "DISK1.IMG"))) GTEST_SKIP() << "the sample's images are not built";
    for (const auto& entry : fs::directory_iterator(sample("floppy", "DISK1"))) {
        std::string name = "A:\\" + entry.path().filename().string();
        EXPECT_TRUE(read_dos(name.c_str()) == slurp(entry.path())) << name;
    }
    struct find_t found;
    ASSERT_EQ(_dos_findfirst("A:\\*.*", _A_VOLID, &found), 0u);
    EXPECT_STREQ(found.name, "LUMIVEX D1");
    diskfree_t df{};
    ASSERT_EQ(_dos_getdiskfree(1, &df), 0u);
    EXPECT_EQ(df.bytes_per_sector * df.sectors_per_cluster, 512u);
    EXPECT_EQ(df.total_clusters, 2847u);  // a 1.44 MB diskette's
    EXPECT_LT(df.avail_clusters, 100u);
}

// A file read from the image where it lies there: a read from any place
// gives the file's bytes and stops at its end, never the image's next ones.
TEST_F(DiskImage, AReadFromAnyPlaceStopsAtTheFilesEnd) {
    if (!fs::exists(sample("images", "DISK1.IMG"))) GTEST_SKIP() << "the sample's images are not built";
    const std::string expected = slurp(sample("floppy", "DISK1") / "LUMIVIEW.DL_");
    ASSERT_GT(expected.size(), 10000u);
    OFSTRUCT of;
    HFILE h = OpenFile("A:\\LUMIVIEW.DL_", &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    std::vector<char> buffer(8192);
    const struct {
        long at;
        size_t want;  // bytes the read gives
    } cases[] = {
        {0, 8192},
        {4097, 8192},
        {long(expected.size()) - 100, 100},  // across the end: cut there
        {long(expected.size()), 0},
        {long(expected.size()) + 5000, 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(_llseek(h, c.at, 0), c.at);
        const UINT got = _lread(h, buffer.data(), UINT(buffer.size()));
        ASSERT_EQ(got, c.want) << "at " << c.at;
        if (got) {
            EXPECT_TRUE(std::string(buffer.data(), got) == expected.substr(size_t(c.at), got)) << "at " << c.at;
        }
    }
    _lclose(h);
}

}  // namespace

namespace {

bool have_mtools() { return std::system("command -v mformat >/dev/null 2>&1 && command -v mcopy >/dev/null 2>&1") == 0; }

int sh(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// An image made by mtools, as others make them: subdirectories, a file
// written in pieces (its chain interleaved with another's that was then
// deleted), a deleted entry and a long file name.
fs::path made_by_mtools(const fs::path& dir) {
    const fs::path image = dir / "HAND.IMG";
    const std::string i = " -i '" + image.string() + "' ";
    auto host = [&](const std::string& name, size_t size, char fill) {
        std::ofstream(dir / name, std::ios::binary) << std::string(size, fill);
        return "'" + (dir / name).string() + "'";
    };
    EXPECT_EQ(sh("mformat -C -f 1440 -v HANDMADE" + i + "::"), 0);
    EXPECT_EQ(sh("mmd" + i + "::SUB ::SUB/DEEPER"), 0);
    EXPECT_EQ(sh("mcopy" + i + host("A.DAT", 3000, 'a') + " ::A.DAT"), 0);
    EXPECT_EQ(sh("mcopy" + i + host("GAP.DAT", 5000, 'g') + " ::GAP.DAT"), 0);
    EXPECT_EQ(sh("mcopy" + i + host("B.DAT", 2000, 'b') + " ::B.DAT"), 0);
    EXPECT_EQ(sh("mdel" + i + "::GAP.DAT"), 0);
    // Filling the gap and going on past B: a chain in two pieces.
    EXPECT_EQ(sh("mcopy" + i + host("FRAG.DAT", 9000, 'f') + " ::SUB/FRAG.DAT"), 0);
    EXPECT_EQ(sh("mcopy" + i + host("a rather long name.text", 100, 'l') + " ::SUB/DEEPER"), 0);
    return image;
}

// A machine with the image made_by_mtools() makes for drive A: (in it, or
// with the drive empty for -1), its session bound to the test's thread.
struct HandMadeDisk {
    static machine::NewMachineOptions with_floppy(const fs::path& image) {
        machine::NewMachineOptions o;
        o.floppies = {image.string()};
        return o;
    }
    // The image's times are the machine's local time, which is not UTC here.
    explicit HandMadeDisk(int inserted = 0)
        : machine{with_floppy(image), [inserted](win16::MachineSpec& spec) {
                      spec.drives[0].inserted = inserted;
                      spec.utc_offset_minutes = 90;
                  }} {}
    lvtest::TempDir dir;
    const fs::path image = made_by_mtools(dir.path());
    lvtest::TempMachine machine;
    win16::Session session{machine.machine()};
    win16::SessionBinding bind{session};
};

// A machine with `bytes` as the image in drive A: (written to SPOILT.IMG in
// `dir`), its session bound to the test's thread.
struct SpoiltDisk {
    static fs::path written(const fs::path& dir, const std::string& bytes) {
        const fs::path image = dir / "SPOILT.IMG";
        std::ofstream(image, std::ios::binary | std::ios::trunc) << bytes;
        return image;
    }
    SpoiltDisk(const fs::path& dir, const std::string& bytes)
        : image(written(dir, bytes)),
          machine{HandMadeDisk::with_floppy(image), [](win16::MachineSpec& spec) { spec.drives[0].inserted = 0; }} {}
    const fs::path image;
    lvtest::TempMachine machine;
    win16::Session session{machine.machine()};
    win16::SessionBinding bind{session};
};

// A file's bytes as a program reads them, or what went wrong.
std::string read(const char* path) {
    OFSTRUCT of;
    HFILE h = OpenFile(path, &of, OF_READ);
    if (h == HFILE_ERROR) return std::string("<error ") + std::to_string(of.nErrCode) + ">";
    std::string out;
    char block[1000];
    for (UINT n; (n = _lread(h, block, sizeof block)) != 0;) {
        if (n == UINT(HFILE_ERROR)) {
            out = "<read error>";
            break;
        }
        out.append(block, n);
    }
    _lclose(h);
    return out;
}

TEST(DiskImageByOthers, AnImageMtoolsMadeReadsWithItsNamesAndBytes) {
    if (!have_mtools()) GTEST_SKIP() << "mtools is not installed";
    HandMadeDisk disk;
    EXPECT_EQ(read("A:\\A.DAT"), std::string(3000, 'a'));
    EXPECT_EQ(read("A:\\B.DAT"), std::string(2000, 'b'));
    EXPECT_EQ(read("a:\\sub\\frag.dat"), std::string(9000, 'f'));
    EXPECT_EQ(read("A:\\GAP.DAT"), "<error 2>");  // deleted
    // Its date and time are its entry's in the root directory (sector 19 on).
    const std::string bytes = slurp(disk.image);
    const size_t entry = bytes.find("A       DAT", 19 * 512);
    ASSERT_NE(entry, std::string::npos);
    auto word_at = [&](size_t at) { return unsigned(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
    OFSTRUCT of;
    HFILE a = OpenFile("A:\\A.DAT", &of, OF_READ);
    ASSERT_NE(a, HFILE_ERROR);
    UINT date = 0, time = 0;
    ASSERT_EQ(_dos_getftime(a, &date, &time), 0u);
    _lclose(a);
    EXPECT_EQ(date, UINT(word_at(entry + 0x18)));
    EXPECT_EQ(time, UINT(word_at(entry + 0x16)));
    // The long name's short name, as mtools made it, is what DOS sees.
    struct find_t found;
    std::vector<std::string> names;
    for (UINT r = _dos_findfirst("A:\\SUB\\DEEPER\\*.*", _A_NORMAL, &found); r == 0; r = _dos_findnext(&found))
        names.push_back(found.name);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].substr(0, 6), "ARATHE") << names[0];
    EXPECT_EQ(read(("A:\\SUB\\DEEPER\\" + names[0]).c_str()), std::string(100, 'l'));
    ASSERT_EQ(_dos_findfirst("A:\\*.*", _A_VOLID, &found), 0u);
    EXPECT_STREQ(found.name, "HANDMADE");
    // Read-only: a write is told as DOS tells one on a protected disk.
    EXPECT_EQ(OpenFile("A:\\NEW.TXT", &of, OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_WRITE_PROTECT);
}

// A file read from its image where it lies there: an image cut on the host
// while its disk is in the drive reads as a damaged disk, never as bytes it
// no longer holds.
TEST(DiskImageByOthers, AnImageCutWhileInTheDriveReadsAsAReadFault) {
    if (!have_mtools()) GTEST_SKIP() << "mtools is not installed";
    HandMadeDisk disk;
    ASSERT_EQ(read("A:\\A.DAT"), std::string(3000, 'a'));
    // The data area begins at sector 33: the files' bytes are gone.
    fs::resize_file(disk.image, 33 * 512 + 100);
    EXPECT_EQ(read("A:\\A.DAT"), "<read error>");
}

// Runs `f` with room for only `spare` more descriptors: a new descriptor
// takes the lowest free number. The limit is put back before it returns.
template <class F>
auto with_descriptors_to_spare(int spare, F&& f) {
    rlimit before{};
    EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    int free_seen = 0, last_free = -1;
    for (int fd = 0; free_seen < spare; ++fd)
        if (fcntl(fd, F_GETFD) < 0) ++free_seen, last_free = fd;
    rlimit tight = before;
    tight.rlim_cur = rlim_t(last_free + 1);
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    auto result = f();
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    return result;
}

// The host without room to lay an image's files out (here, without a
// descriptor to spare for them): a file that is not there for want of room
// reads as a damaged disk, never as a file the disk does not hold.
TEST(DiskImageByOthers, AFileTheHostHadNoRoomForReadsAsAReadFault) {
    if (!have_mtools()) GTEST_SKIP() << "mtools is not installed";
    HandMadeDisk disk(-1);
    // Room for the image, its duplicate and the tree's root, and no more.
    // The files are laid out as the disk first goes in.
    const unsigned laid_out = with_descriptors_to_spare(3, [&] {
        diskfree_t df{};
        return disk.machine.machine().insert_disk('A', 0) ? _dos_getdiskfree(1, &df) : 1u;
    });
    ASSERT_EQ(laid_out, 0u);
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("A:\\A.DAT", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_READ_FAULT);
    EXPECT_EQ(OpenFile("A:\\SUB\\FRAG.DAT", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_READ_FAULT);
}

// No room at all for the tree of an image's files: the drive reads as one
// with no disk in it, and the disk put in again is read afresh.
TEST(DiskImageByOthers, AnImageTheHostHadNoRoomForIsNoDiskUntilPutInAgain) {
    if (!have_mtools()) GTEST_SKIP() << "mtools is not installed";
    HandMadeDisk disk(-1);
    // Room for the image and its duplicate, none for the tree's root.
    const unsigned laid_out = with_descriptors_to_spare(2, [&] {
        diskfree_t df{};
        return disk.machine.machine().insert_disk('A', 0) ? _dos_getdiskfree(1, &df) : 0u;
    });
    EXPECT_EQ(laid_out, unsigned(ERROR_NOT_READY));
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("A:\\A.DAT", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_NOT_READY);
    ASSERT_TRUE(disk.machine.machine().insert_disk('A', -1));
    ASSERT_TRUE(disk.machine.machine().insert_disk('A', 0));
    EXPECT_TRUE(read("A:\\A.DAT") == std::string(3000, 'a'));
}

// Entries that lie spoil only themselves: a subdirectory at the root's
// place, and a second entry of a name that points at a directory met
// before. The good entries beside them read; DOS finds the first of a name.
TEST(DiskImageByOthers, ABadEntrySpoilsOnlyItself) {
    if (!have_mtools()) GTEST_SKIP() << "mtools is not installed";
    lvtest::TempDir dir;
    const std::string bytes = slurp(made_by_mtools(dir.path()));
    // The root directory's entries: sectors 19 to 32 of a 1.44 MB diskette.
    auto entry_of = [&](const std::string& img, const char* name11) {
        for (size_t at = 19 * 512; at < 33 * 512; at += 32)
            if (img.compare(at, 11, name11) == 0) return at;
        ADD_FAILURE() << name11 << " is not in the root";
        return size_t(0);
    };
    const size_t sub = entry_of(bytes, "SUB        "), b = entry_of(bytes, "B       DAT");
    ASSERT_LT(sub, b) << "the second SUB must come after the first";
    const struct {
        const char* name;
        std::function<void(std::string&)> spoil;
        std::string frag;  // SUB\FRAG.DAT as it reads
    } cases[] = {
        {"SUB at the root's place", [&](std::string& img) { img[sub + 0x1A] = img[sub + 0x1B] = 0; },
         "<error " + std::to_string(ERROR_READ_FAULT) + ">"},
        {"a second SUB at the first one's clusters",
         [&](std::string& img) {
             img.replace(b, 11, "SUB        ");
             img[b + 0x0B] = 0x10;
             img[b + 0x1A] = img[sub + 0x1A];
             img[b + 0x1B] = img[sub + 0x1B];
         },
         std::string(9000, 'f')},
    };
    for (const auto& c : cases) {
        std::string img = bytes;
        c.spoil(img);
        SpoiltDisk disk(dir.path(), img);
        EXPECT_TRUE(read("A:\\A.DAT") == std::string(3000, 'a')) << c.name;
        EXPECT_TRUE(read("A:\\SUB\\FRAG.DAT") == c.frag) << c.name << ": " << read("A:\\SUB\\FRAG.DAT").substr(0, 40);
    }
}

// Images that lie: a chain that loops, one that leaves the disk, an absurd
// boot sector, a cut image. A read of what they spoil is a read fault; the
// rest of the disk reads; nothing hangs or is written.
TEST(DiskImageByOthers, ADamagedImageReadsAsADamagedDisk) {
    if (!have_mtools()) GTEST_SKIP() << "mtools is not installed";
    lvtest::TempDir dir;
    const fs::path good = made_by_mtools(dir.path());
    const std::string bytes = slurp(good);
    // The FAT starts at sector 1; cluster n's entry at 1.5 n bytes.
    auto set_entry = [](std::string& img, uint16_t cluster, uint16_t value) {
        size_t at = 512 + cluster * 3 / 2;
        if (cluster % 2 == 0) {
            img[at] = char(value & 0xFF);
            img[at + 1] = char((uint8_t(img[at + 1]) & 0xF0) | (value >> 8));
        } else {
            img[at] = char((uint8_t(img[at]) & 0x0F) | ((value & 0x0F) << 4));
            img[at + 1] = char(value >> 4);
        }
    };
    // A.DAT's first cluster, from its entry in the root directory (sector
    // 19 of a 1.44 MB diskette).
    uint16_t first = 0;
    for (size_t at = 19 * 512; at < 33 * 512; at += 32)
        if (bytes.compare(at, 11, "A       DAT") == 0) first = uint16_t(uint8_t(bytes[at + 0x1A]) | uint8_t(bytes[at + 0x1B]) << 8);
    ASSERT_GE(first, 2);
    const struct {
        const char* name;
        std::function<void(std::string&)> spoil;
        bool whole_disk;  // no file of it reads
    } cases[] = {
        {"a chain that loops", [&](std::string& img) { set_entry(img, first, first); }, false},
        {"a chain that leaves the disk", [&](std::string& img) { set_entry(img, first, 0xF00); }, false},
        {"an absurd boot sector", [](std::string& img) { img[0x0D] = 3; }, true},
        {"an image cut short", [](std::string& img) { img.resize(40000); }, true},
    };
    for (const auto& c : cases) {
        std::string img = bytes;
        c.spoil(img);
        SpoiltDisk disk(dir.path(), img);
        OFSTRUCT of;
        EXPECT_EQ(OpenFile("A:\\A.DAT", &of, OF_READ), HFILE_ERROR) << c.name;
        EXPECT_EQ(of.nErrCode, ERROR_READ_FAULT) << c.name;
        HFILE b = OpenFile("A:\\B.DAT", &of, OF_READ);
        EXPECT_EQ(b == HFILE_ERROR, c.whole_disk) << c.name;
        if (b != HFILE_ERROR) _lclose(b);
        EXPECT_EQ(slurp(disk.image), img) << c.name << ": the image was written";
    }
}

}  // namespace
