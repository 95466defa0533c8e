// A disk laid out by hand: the label's two places, the names DOS sees and
// those it does not, the bytes of files in one piece and in two, free space.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "image_builder.h"
#include "reading.h"

namespace fat12_test {
namespace {

namespace fat = win16::fat12;
using Outcome = fat::Lookup::Outcome;

// The expected bytes of a file, taken from the image itself and not through the volume, in the
// order given. The list has to cover the size, for resize would fill any shortfall with zeros:
// clusters 2, 3 and 4 give 3072 bytes, cut to 2148 for FILE.TXT.
std::vector<uint8_t> clusters(ImageBuilder& image, std::initializer_list<uint16_t> list, size_t size) {
    std::vector<uint8_t> bytes;
    for (uint16_t c : list) {
        const auto at = image.bytes().begin() + std::ptrdiff_t(image.cluster_offset(c));
        bytes.insert(bytes.end(), at, at + image.cluster_size());
    }
    bytes.resize(size);
    return bytes;
}

std::vector<std::string> names(const fat::Volume& volume, fat::ListOptions options = {}) {
    std::vector<std::string> names;
    auto entries = volume.list(fat::Volume::root(), options);
    EXPECT_TRUE(entries) << entries.error().message;
    if (entries)
        for (const auto& e : *entries) names.push_back(e.name);
    return names;
}

TEST(HandMadeDisk, ReadsItsFilesDirectoriesAndSpace) {
    Sample s = sample_disk();
    const fat::Volume volume = open_volume(s.image.bytes());
    // Of 720 sectors, one is reserved, four hold the tables and seven the root (112 entries of 32
    // bytes); the other 708 make 354 clusters of two.
    EXPECT_EQ(volume.geometry().cluster_count, 354);
    // The label's entry is left out unless asked for; the next listing shows that it comes first
    // in the root.
    EXPECT_EQ(names(volume), (std::vector<std::string>{"FILE.TXT", "SUB", "EMPTY.TXT"}));
    EXPECT_EQ(names(volume, {.dot_entries = false, .volume_labels = true}),
              (std::vector<std::string>{"ROOT LABEL", "FILE.TXT", "SUB", "EMPTY.TXT"}));

    auto contents = read_everything(volume);
    ASSERT_TRUE(contents) << contents.error().message;
    const std::map<std::string, std::vector<uint8_t>> expected = {
        {"FILE.TXT", clusters(s.image, {2, 3, 4}, Sample::file_size)},
        {"SUB", {}},
        {"EMPTY.TXT", {}},
        {"SUB\\INNER.BIN", clusters(s.image, {6, 9}, Sample::inner_size)},
        {"SUB\\DEEP", {}},
        {"SUB\\DEEP\\DEEPEST.TXT", clusters(s.image, {8}, 10)},
    };
    EXPECT_EQ(*contents, expected);

    auto empty = volume.lookup("empty.txt");
    ASSERT_TRUE(empty && empty->outcome == Outcome::found);
    // Read-only and archive.
    EXPECT_EQ(empty->entry.attributes, 0x21);
    // The time 12:34:56, as the seconds are stored halved.
    EXPECT_EQ(empty->entry.time, 12 << 11 | 34 << 5 | 28);
    EXPECT_EQ(empty->entry.date, 12 << 9 | 4 << 5 | 6);
    // The label's entry is no file.
    auto label_entry = volume.lookup("ROOT LABEL");
    ASSERT_TRUE(label_entry);
    EXPECT_EQ(label_entry->outcome, Outcome::no_file);

    const fat::Space space = volume.space();
    EXPECT_EQ(space.cluster_size, 1024u);
    EXPECT_EQ(space.total_clusters, 354);
    // Clusters 2 to 9 are in use: three for FILE.TXT, two for INNER.BIN, one for DEEPEST.TXT and
    // one for each subdirectory. The empty file takes none.
    EXPECT_EQ(space.free_clusters, 354 - 8);
    EXPECT_EQ(space.free_bytes(), (354 - 8) * 1024u);
}

TEST(HandMadeDisk, TheLabelIsTheRootEntrysElseTheBootSectors) {
    Sample s = sample_disk();
    // Opens the bytes afresh at each call, so every change made to the image in between is seen.
    auto label_of = [](const std::vector<uint8_t>& bytes) {
        auto label = open_volume(bytes).label();
        EXPECT_TRUE(label) << label.error().message;
        return label ? *label : "?";
    };
    EXPECT_EQ(label_of(s.image.bytes()), "ROOT LABEL");
    s.image.bytes()[s.image.root_offset()] = 0xE5;  // the label's entry deleted
    EXPECT_EQ(label_of(s.image.bytes()), "BOOT LABEL");
    // This text in the boot sector means that the disk has no label.
    s.image.set_boot_label("NO NAME    ");
    EXPECT_EQ(label_of(s.image.bytes()), "");
    // A real label is put back first, so that the empty result below can come from the missing
    // signature alone.
    s.image.set_boot_label("OLD LABEL  ");
    s.image.bytes()[0x26] = 0;  // no extended boot record: the bytes there are no label
    EXPECT_EQ(label_of(s.image.bytes()), "");
}

TEST(HandMadeDisk, EscapedNamesAndTheEndOfADirectory) {
    Sample s = sample_disk();
    // A name whose first character is 0xE5 is kept as 0x05.
    s.image.add_entry(0, "\x05SC     TXT", 0x20, 0, 0);
    const size_t end = s.image.add_entry(0, "LOST    TXT", 0x20, 0, 0);
    s.image.add_entry(0, "AFTER   TXT", 0x20, 0, 0);
    s.image.bytes()[end] = 0x00;  // ends the directory: AFTER.TXT is never seen
    const fat::Volume volume = open_volume(s.image.bytes());
    const auto listed = names(volume);
    // The three files and directories of the sample and the escaped name; LOST.TXT, whose entry
    // became the end mark, is gone as well.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[3], "\xE5SC.TXT");
    auto escaped = volume.lookup("\xE5sc.txt");
    ASSERT_TRUE(escaped && escaped->outcome == Outcome::found);
    // The entry given out holds the real character, not the 0x05 stored on the disk.
    EXPECT_EQ(escaped->entry.short_name[0], 0xE5);
    auto after = volume.lookup("AFTER.TXT");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->outcome, Outcome::no_file);
}

TEST(HandMadeDisk, NamesMatchAsDosFoldsThem) {
    Sample s = sample_disk();
    s.image.add_entry(0, "\x80\x9A\x90     TXT", 0x20, 0, 0);  // C cedilla, U and E with accents
    const fat::Volume volume = open_volume(s.image.bytes());
    // The same three letters in lower case, as code page 437 numbers them: 0x87 for 0x80, 0x81 for
    // 0x9A and 0x82 for 0x90. Folding a to z alone would not find the file.
    auto found = volume.lookup("\x87\x81\x82.txt");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->outcome, Outcome::found);
}

TEST(HandMadeDisk, LargerSectorsAndClusters) {
    // Clusters of 1024 bytes in one sector, then of 16384 bytes in four, so code that takes a
    // sector for 512 bytes fails on both.
    for (const Layout layout : {Layout{.bytes_per_sector = 1024, .sectors_per_cluster = 1, .root_entries = 64,
                                       .total_sectors = 1232, .media = 0xFE, .sectors_per_fat = 2},
                                Layout{.bytes_per_sector = 4096, .sectors_per_cluster = 4, .root_entries = 128,
                                       .total_sectors = 400, .media = 0xF8, .sectors_per_fat = 1}}) {
        ImageBuilder image(layout);
        if (layout.bytes_per_sector == 4096) {  // the count in the 32-bit field, which DOS 4 reads too
            // A zero in the 16-bit count sends the reader to the 32-bit one, so both fields have
            // to be written.
            image.put16(0x13, 0);
            image.put32(0x20, layout.total_sectors);
        }
        // Five bytes more than a cluster make the file need its second one, which is read just to
        // its fifth byte.
        image.add_entry(0, "FILE    BIN", 0x20, 2, image.cluster_size() + 5);
        image.link({2, 3});
        image.fill_cluster(2, 1);
        image.fill_cluster(3, 2);
        const fat::Volume volume = open_volume(image.bytes());
        EXPECT_EQ(file_bytes(volume, "FILE.BIN"), clusters(image, {2, 3}, image.cluster_size() + 5));
        EXPECT_EQ(volume.space().free_clusters, image.cluster_count() - 2);
    }
}

}  // namespace
}  // namespace fat12_test
