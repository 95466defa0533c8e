// Diskettes made by mtools, in every format from 160 KB to 2.88 MB, read
// with the names, bytes, times, attributes and free space mtools gave them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fat12/allocation_table.h"
#include "mtools.h"
#include "reading.h"

namespace fat12_test {
namespace {

namespace fat = win16::fat12;
using Outcome = fat::Lookup::Outcome;
using Contents = std::map<std::string, std::vector<uint8_t>>;

// Gives each test a directory of its own with one image, disk.img. Files reach the image through
// the host: copy() writes the bytes under the wanted name and has mcopy carry them over, and the
// tests then read the image back through a Volume.
class MtoolsImages : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test's body from running.
        if (!have_mtools()) GTEST_SKIP() << "mtools is not installed";
    }
    std::string image() const { return (dir_ / "disk.img").string(); }
    // The host file bears the name meant for the disk, because mcopy takes the name from it when
    // the target is a directory.
    std::string host(const std::string& name, const std::vector<uint8_t>& bytes) const {
        write_bytes(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    void copy(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& target = "::") {
        mtools({"mcopy", "-i", image(), host(name, bytes), target});
    }
    std::vector<std::string> names(const fat::Volume& volume, const fat::DirectoryEntry& directory,
                                   fat::ListOptions options = {}) const {
        auto entries = volume.list(directory, options);
        // A failed listing is recorded here and returned as no names, so the caller's comparison
        // still runs.
        EXPECT_TRUE(entries) << entries.error().message;
        std::vector<std::string> names;
        if (entries)
            for (const auto& e : *entries) names.push_back(e.name);
        return names;
    }
    fat::DirectoryEntry entry(const fat::Volume& volume, const std::string& path) const {
        auto found = volume.lookup(path);
        EXPECT_TRUE(found && found->outcome == Outcome::found) << path;
        // An empty entry stands in for a missing one, so that the test can go on after the
        // recorded failure.
        return found && found->outcome == Outcome::found ? found->entry : fat::DirectoryEntry{};
    }

    TempDir dir_;
};

TEST_F(MtoolsImages, EveryFormatReadsAsMtoolsWroteIt) {
    for (uint32_t kilobytes : {160, 180, 320, 360, 720, 1200, 1440, 2880}) {
        SCOPED_TRACE(std::to_string(kilobytes) + " KB");
        // All rounds use the same path, so the image of the last format has to go before mformat
        // creates the next.
        std::filesystem::remove(image());
        const std::string label = "DISK " + std::to_string(kilobytes);
        mtools({"mformat", "-C", "-f", std::to_string(kilobytes), "-v", label, "-i", image(), "::"});
        // The big file takes a third of the disk, 122880 bytes at 360 KB, so its chain is long in
        // every format and there is still room for the small files.
        const auto big = pattern(kilobytes * 1024 / 3, kilobytes), small = pattern(100, 7);
        copy("BIG.BIN", big);
        copy("SMALL.TXT", small);
        mtools({"mmd", "-i", image(), "::SUB"});
        copy("INNER.TXT", small, "::SUB");

        const fat::Volume volume = open_volume(std::filesystem::path(image()));
        const auto& g = volume.geometry();
        // The geometry must account for the whole image, to the last sector.
        EXPECT_EQ(uint64_t(g.total_sectors) * g.bytes_per_sector, kilobytes * 1024ull);
        auto read_label = volume.label();
        ASSERT_TRUE(read_label) << read_label.error().message;
        EXPECT_EQ(*read_label, label);
        auto contents = read_everything(volume);
        ASSERT_TRUE(contents) << contents.error().message;
        // A directory counts as a path with no bytes, hence the empty entry for SUB.
        EXPECT_EQ(*contents, (Contents{{"BIG.BIN", big}, {"SMALL.TXT", small}, {"SUB", {}}, {"SUB\\INNER.TXT", small}}));

        const fat::Space space = volume.space();
        EXPECT_EQ(space.free_bytes(), mdir_free_bytes(image()));
        const uint64_t cluster = space.cluster_size;
        // The big file's size is rounded up to whole clusters, and each file of 100 bytes takes
        // one. At 360 KB with clusters of 1024 bytes that makes 120 + 2 + 1 = 123.
        const uint64_t used = (big.size() + cluster - 1) / cluster + 2 + 1;  // two small files, SUB
        EXPECT_EQ(space.total_bytes(), space.free_bytes() + used * cluster);
        // The total counts data clusters; the boot sector, the tables and the root are no part of
        // it, so it stays within the disk's size.
        EXPECT_LE(space.total_bytes(), kilobytes * 1024ull);
    }
}

TEST_F(MtoolsImages, FragmentedFilesReadWholeFromAnyOffset) {
    mtools({"mformat", "-C", "-f", "720", "-i", image(), "::"});
    // Pieces of three clusters, every other one deleted: the big file fills
    // the holes and goes on after the last piece; the late one fills the
    // hole of a piece deleted after that.
    for (int i = 1; i <= 12; ++i) copy("PIECE" + std::to_string(i), pattern(2500, uint32_t(i)));
    // Six holes of three clusters make 18. The big file of 30000 bytes needs 30 clusters of 1024
    // bytes, so 12 have to go elsewhere.
    for (int i = 1; i <= 12; i += 2) mtools({"mdel", "-i", image(), "::PIECE" + std::to_string(i)});
    const auto big = pattern(30000, 100), late = pattern(5000, 101);
    copy("BIG.BIN", big);
    // Deleted after the big file is written, so this hole is still there for the late one, whose
    // 5000 bytes need five clusters where the hole has three.
    mtools({"mdel", "-i", image(), "::PIECE4"});
    copy("LATE.BIN", late);

    const auto bytes = read_bytes(image());
    const fat::Volume volume = open_volume(bytes);
    const auto& g = volume.geometry();
    // The chains are taken from the table's bytes in the image, to prove that the files are in
    // pieces before their contents are compared.
    const fat::AllocationTable table(std::vector<uint8_t>(bytes.begin() + std::ptrdiff_t(g.fat_offset),
                                                          bytes.begin() + std::ptrdiff_t(g.fat_offset + g.fat_bytes())),
                                     g.cluster_count);
    for (const char* name : {"BIG.BIN", "LATE.BIN"}) {
        auto chain = table.chain(entry(volume, name).first_cluster);
        ASSERT_TRUE(chain) << chain.error().message;
        // A chain in one piece rises and spans as many numbers as it has clusters: 2, 3, 4 gives 4
        // - 2 + 1 = 3. With 2, 3, 9 the span is 8, so the file is fragmented.
        EXPECT_FALSE(std::is_sorted(chain->begin(), chain->end()) &&
                     chain->back() - chain->front() + 1u == chain->size())
            << name << " lies in one piece: the test shows nothing";
    }

    // Single bytes, sizes on either side of a 512-byte sector, one just over 1024, and one larger
    // than either file, which asks for everything at once.
    for (size_t piece : {1, 511, 512, 513, 1025, 65536}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        EXPECT_EQ(file_bytes(volume, "BIG.BIN", piece), big);
        EXPECT_EQ(file_bytes(volume, "LATE.BIN", piece), late);
    }
    auto file = volume.open_file(entry(volume, "BIG.BIN"));
    ASSERT_TRUE(file) << file.error().message;
    std::vector<uint8_t> buffer(100);
    // The read at 1023 crosses from one 1024-byte block to the next, and the one at 29990 finds
    // just 10 bytes left. At the end and past it a read gives 0 bytes and no error; 1 << 40 would
    // turn into offset 0 if it were cut to 32 bits.
    for (uint64_t offset : {1023ull, 1024ull, 5000ull, 29990ull, 30000ull, 30005ull, 1ull << 40}) {
        auto got = file->read(offset, buffer);
        ASSERT_TRUE(got) << got.error().message;
        const size_t expected = offset >= big.size() ? 0 : std::min<size_t>(100, big.size() - offset);
        ASSERT_EQ(*got, expected) << "at " << offset;
        // The offset is clamped to the size, since an iterator past the vector's end may not even
        // be formed, though nothing is compared there.
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + std::ptrdiff_t(expected),
                               big.begin() + std::ptrdiff_t(std::min<uint64_t>(offset, big.size()))));
    }
    auto contents = read_everything(volume);
    ASSERT_TRUE(contents) << contents.error().message;
    for (int i = 2; i <= 12; i += 2) {
        // PIECE4 was deleted along with the odd ones; the other even pieces must have survived the
        // writing around them.
        if (i != 4) {
            EXPECT_EQ(contents->at("PIECE" + std::to_string(i)), pattern(2500, uint32_t(i)));
        }
    }
    EXPECT_EQ(contents->count("PIECE1") + contents->count("PIECE4"), 0u);
}

TEST_F(MtoolsImages, LongNamesAndDeletedEntriesAreLeftOut) {
    mtools({"mformat", "-C", "-f", "1440", "-i", image(), "::"});
    copy("A long file name.txt", pattern(700, 1));
    copy("GONE.TXT", pattern(10, 2));
    copy("Readme for the disk.doc", pattern(3000, 3));
    copy("short.txt", pattern(20, 4));
    // Deleted after all the copies, so that no later file can take over its entry and the root
    // keeps a deleted one.
    mtools({"mdel", "-i", image(), "::GONE.TXT"});
    // mshortname prints a path and a line break; what follows the last slash is the name. Without
    // a slash rfind gives npos, and npos + 1 is 0, so nothing is erased.
    auto short_name = [&](const std::string& long_name) {
        std::string name = mtools({"mshortname", "-i", image(), "::" + long_name});
        name.erase(0, name.rfind('/') + 1);
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
        return name;
    };
    const std::string first = short_name("A long file name.txt"), second = short_name("Readme for the disk.doc");
    EXPECT_EQ(first, "ALONGF~1.TXT");

    const auto bytes = read_bytes(image());
    const fat::Volume volume = open_volume(bytes);
    // The root does hold long-name pieces and a deleted entry.
    bool long_piece = false, deleted = false;
    // Entries are 32 bytes long, with the attributes at byte 11: 0x0F marks a piece of a long
    // name. A first byte of 0xE5 marks a deleted entry, and 0 ends the directory and this loop.
    for (size_t at = volume.geometry().root_offset; bytes[at] != 0; at += 32) {
        long_piece |= bytes[at + 11] == 0x0F;
        deleted |= bytes[at] == 0xE5;
    }
    EXPECT_TRUE(long_piece && deleted);

    // The names come in the order of their entries, not sorted.
    EXPECT_EQ(names(volume, fat::Volume::root()), (std::vector<std::string>{first, second, "SHORT.TXT"}));
    EXPECT_EQ(file_bytes(volume, "alongf~1.txt"), pattern(700, 1));
    EXPECT_EQ(file_bytes(volume, second), pattern(3000, 3));
    EXPECT_EQ(file_bytes(volume, "Short.Txt"), pattern(20, 4));
    // A long name finds nothing, even though its file is there under the short one.
    for (const char* missing : {"GONE.TXT", "A long file name.txt", "ALONGF~2.TXT"}) {
        auto found = volume.lookup(missing);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->outcome, Outcome::no_file) << missing;
    }
    auto label = volume.label();
    ASSERT_TRUE(label);
    // Formatted without -v, the disk has an empty label, which is no error.
    EXPECT_EQ(*label, "");
}

TEST_F(MtoolsImages, SubdirectoriesDotsAndPaths) {
    mtools({"mformat", "-C", "-f", "360", "-i", image(), "::"});
    // The parents stand before their children, since each directory is made inside the one before.
    mtools({"mmd", "-i", image(), "::SUB", "::SUB/DEEP", "::SUB/DEEP/DEEPER"});
    copy("FILE.TXT", pattern(10, 1), "::SUB");
    copy("FILE.TXT", pattern(2000, 2), "::SUB/DEEP/DEEPER");

    const fat::Volume volume = open_volume(std::filesystem::path(image()));
    const auto sub = entry(volume, "SUB"), deep = entry(volume, "sub/deep");
    EXPECT_EQ(names(volume, sub), (std::vector<std::string>{"DEEP", "FILE.TXT"}));
    auto with_dots = volume.list(deep, {.dot_entries = true});
    ASSERT_TRUE(with_dots);
    ASSERT_EQ(with_dots->size(), 3u);
    EXPECT_EQ((*with_dots)[0].name, ".");
    // The "." entry holds the directory's own first cluster and ".." that of its parent.
    EXPECT_EQ((*with_dots)[0].first_cluster, deep.first_cluster);
    EXPECT_EQ((*with_dots)[1].name, "..");
    EXPECT_EQ((*with_dots)[1].first_cluster, sub.first_cluster);
    // A ".." entry lists its directory's parent; the root has no dot entries.
    EXPECT_EQ(names(volume, (*with_dots)[1]), names(volume, sub));
    // The parent of SUB is the root, which has no cluster of its own; its ".." is listed all the
    // same.
    EXPECT_EQ(names(volume, sub, {.dot_entries = true}).at(1), "..");
    EXPECT_EQ(names(volume, fat::Volume::root(), {.dot_entries = true}), (std::vector<std::string>{"SUB"}));

    EXPECT_EQ(file_bytes(volume, "\\SUB\\DEEP\\DEEPER\\file.txt"), pattern(2000, 2));
    EXPECT_EQ(file_bytes(volume, "sub/FILE.TXT"), pattern(10, 1));
    // A missing last name is no_file, while a missing directory, or a file used as one, is
    // no_path. The empty path is the root, and ".." is not followed as a part of a path.
    const std::pair<const char*, Outcome> cases[] = {
        {"SUB\\NOPE.TXT", Outcome::no_file},    {"NOPE\\FILE.TXT", Outcome::no_path},
        {"SUB\\FILE.TXT\\X", Outcome::no_path}, {"SUB\\DEEP\\DEEPER", Outcome::found},
        {"", Outcome::found},                   {"SUB\\..\\SUB", Outcome::no_path},
    };
    for (const auto& [path, outcome] : cases) {
        auto found = volume.lookup(path);
        ASSERT_TRUE(found) << found.error().message;
        EXPECT_EQ(found->outcome, outcome) << path;
    }

    std::set<std::string> paths;
    // The set leaves the order of the walk open. Dot entries would show up here as extra paths.
    ASSERT_TRUE(volume.walk([&](const std::string& path, const fat::DirectoryEntry&) { paths.insert(path); }));
    EXPECT_EQ(paths, (std::set<std::string>{"SUB", "SUB\\DEEP", "SUB\\FILE.TXT", "SUB\\DEEP\\DEEPER",
                                            "SUB\\DEEP\\DEEPER\\FILE.TXT"}));
}

TEST_F(MtoolsImages, TimesAndAttributesAreTheImages) {
    mtools({"mformat", "-C", "-f", "1200", "-i", image(), "::"});
    const std::string file = host("STAMPED.TXT", pattern(10, 1));
    // 5 April 2023, 06:07:08 UTC.
    const timespec times[2] = {{1680674828, 0}, {1680674828, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    // With -m the file keeps the host's modification time, which is why the stamp is set before
    // the copy.
    mtools({"mcopy", "-m", "-i", image(), file, "::"});
    mtools({"mattrib", "-i", image(), "+r", "+h", "+s", "::STAMPED.TXT"});
    mtools({"mmd", "-i", image(), "::DIR"});

    const fat::Volume volume = open_volume(std::filesystem::path(image()));
    const auto stamped = entry(volume, "STAMPED.TXT");
    // The hour sits above bit 11, the minute above bit 5, and seconds are kept in steps of two:
    // 12288 + 224 + 4 = 12516.
    EXPECT_EQ(stamped.time, 6 << 11 | 7 << 5 | 8 / 2);
    // Years count from 1980, above the month and the day: 43 << 9 | 4 << 5 | 5 is 22149.
    EXPECT_EQ(stamped.date, (2023 - 1980) << 9 | 4 << 5 | 5);
    // Read-only, hidden and system come from mattrib; 0x20, the archive bit, is on the file
    // without being asked for.
    EXPECT_EQ(stamped.attributes, 0x01 | 0x02 | 0x04 | 0x20);
    EXPECT_EQ(stamped.size, 10u);
    EXPECT_TRUE(entry(volume, "DIR").is_directory());
}

}  // namespace
}  // namespace fat12_test
