// Damaged and hostile images: each one is refused with an error, when the
// volume is opened or when what is damaged is read, and nothing crashes,
// hangs or reads outside the image.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image_builder.h"
#include "reading.h"

namespace fat12_test {
namespace {

namespace fat = win16::fat12;

// One way to spoil the sample disk. The expected text is searched for within the message, so it
// should be particular enough to show that the intended check refused the image and not an earlier
// one.
struct Case {
    const char* name;
    std::function<void(Sample&)> damage;
    const char* error;  // a part of the message that tells the fault
};

// Where the boot sector's fields lie.
constexpr size_t kBytesPerSector = 0x0B, kSectorsPerCluster = 0x0D, kReserved = 0x0E, kFats = 0x10,
                 kRootEntries = 0x11, kTotal16 = 0x13, kMedia = 0x15, kSectorsPerFat = 0x16, kTotal32 = 0x20;
// And those of a directory entry.
constexpr size_t kFirstCluster = 0x1A, kSize = 0x1C;

// Shortens the image but leaves the boot sector's sector count alone, so the two disagree whenever
// the boot sector itself survives the cut.
void cut(Sample& s, size_t size) { s.image.bytes().resize(size); }

// Faults that must stop Volume::open. Each case starts from a sound disk and spoils one property,
// so the check it aims at is the one to answer. Some need arithmetic: an allocation table of one
// 512-byte sector holds 341 entries of 12 bits, and a root of 0xFFFF entries of 32 bytes takes
// close to 2 MB.
const std::vector<Case>& boot_sector_cases() {
    static const std::vector<Case> cases = {
        {"sectors of no bytes", [](Sample& s) { s.image.put16(kBytesPerSector, 0); }, "sectors of 0 bytes"},
        {"sectors of 513 bytes", [](Sample& s) { s.image.put16(kBytesPerSector, 513); }, "sectors of 513 bytes"},
        {"sectors of 8 KB", [](Sample& s) { s.image.put16(kBytesPerSector, 8192); }, "sectors of 8192 bytes"},
        {"no sectors per cluster", [](Sample& s) { s.image.bytes()[kSectorsPerCluster] = 0; }, "0 sectors per cluster"},
        {"three sectors per cluster", [](Sample& s) { s.image.bytes()[kSectorsPerCluster] = 3; }, "3 sectors per cluster"},
        {"no reserved sector", [](Sample& s) { s.image.put16(kReserved, 0); }, "no reserved sector"},
        {"no allocation table", [](Sample& s) { s.image.bytes()[kFats] = 0; }, "0 allocation tables"},
        {"three allocation tables", [](Sample& s) { s.image.bytes()[kFats] = 3; }, "3 allocation tables"},
        {"a root of no entries", [](Sample& s) { s.image.put16(kRootEntries, 0); }, "no entries"},
        {"allocation tables of no sectors", [](Sample& s) { s.image.put16(kSectorsPerFat, 0); }, "of no sectors"},
        {"no media descriptor", [](Sample& s) { s.image.bytes()[kMedia] = 0; }, "media descriptor"},
        {"no sectors", [](Sample& s) { s.image.put16(kTotal16, 0); }, "no sectors"},
        {"more sectors than the image", [](Sample& s) { s.image.put16(kTotal16, 2880); }, "in an image of"},
        {"a 32-bit count of 2 TB",
         [](Sample& s) {
             // The 32-bit count is what applies when the 16-bit one is 0, so both fields have to
             // change. In the case "no sectors" the 16-bit field alone is cleared, and the other
             // is still 0 from the builder.
             s.image.put16(kTotal16, 0);
             s.image.put32(kTotal32, 0xFFFFFFFF);
         },
         "in an image of"},
        {"tables larger than the disk", [](Sample& s) { s.image.put16(kSectorsPerFat, 400); }, "take"},
        {"a root larger than the disk", [](Sample& s) { s.image.put16(kRootEntries, 0xFFFF); }, "take"},
        {"an allocation table too small for the clusters", [](Sample& s) { s.image.put16(kSectorsPerFat, 1); },
         "allocation tables of 1 sectors"},
        {"the image cut short", [](Sample& s) { cut(s, 100000); }, "in an image of"},
        {"the image cut inside the boot sector", [](Sample& s) { cut(s, 100); }, "no room for a boot sector"},
        {"an empty image", [](Sample& s) { cut(s, 0); }, "no room for a boot sector"},
    };
    return cases;
}

// Faults behind a valid boot sector, built on the cluster numbers of sample_disk: FILE.TXT is 2,
// 3, 4, SUB is 5 and DEEP is 7. Setting entry 4 to 2 closes the ring 2, 3, 4, 2. Pointing DEEP at
// 5 makes it its own parent SUB, and cluster 0 in a directory entry means the root. A size of 5000
// does not fit the 3072 bytes of three 1 KB clusters. Changing the sample's layout means changing
// these numbers.
const std::vector<Case>& content_cases() {
    static const std::vector<Case> cases = {
        {"a chain that loops", [](Sample& s) { s.image.set_fat(4, 2); }, "loops"},
        {"a chain that loops on one cluster", [](Sample& s) { s.image.set_fat(2, 2); }, "loops"},
        {"a chain past the last cluster", [](Sample& s) { s.image.set_fat(3, 356); }, "outside the data area"},
        {"a chain through a free cluster", [](Sample& s) { s.image.set_fat(3, 0); }, "outside the data area"},
        {"a chain through cluster 1", [](Sample& s) { s.image.set_fat(3, 1); }, "outside the data area"},
        {"a chain through a bad cluster", [](Sample& s) { s.image.set_fat(3, 0xFF7); }, "outside the data area"},
        {"a file that starts past the last cluster",
         [](Sample& s) { s.image.put16(s.file_entry + kFirstCluster, 0xFF0); }, "outside the data area"},
        {"a file of bytes and no cluster", [](Sample& s) { s.image.put16(s.file_entry + kFirstCluster, 0); },
         "outside the data area"},
        {"a file longer than its chain", [](Sample& s) { s.image.put32(s.file_entry + kSize, 5000); },
         "has a chain of 3 clusters"},
        {"a file larger than the disk", [](Sample& s) { s.image.put32(s.file_entry + kSize, 0xFFFFFFFF); },
         "larger than the disk"},
        {"a directory that holds itself", [](Sample& s) { s.image.put16(s.deep_entry + kFirstCluster, 5); },
         "which is itself"},
        {"a directory that holds the root", [](Sample& s) { s.image.put16(s.sub_entry + kFirstCluster, 0); },
         "which is the root"},
        {"a directory that holds its parent", [](Sample& s) { s.image.add_entry(7, "BACK       ", 0x10, 5, 0); },
         "read before"},
        {"a directory whose chain loops", [](Sample& s) { s.image.set_fat(5, 5); }, "loops"},
        {"a directory whose chain runs into another's", [](Sample& s) { s.image.set_fat(5, 7); }, "read before"},
        {"a directory that starts past the last cluster",
         [](Sample& s) { s.image.put16(s.sub_entry + kFirstCluster, 4000); }, "outside the data area"},
    };
    return cases;
}

TEST(HostileImages, AbsurdBootSectorsAreRefused) {
    for (const Case& c : boot_sector_cases()) {
        SCOPED_TRACE(c.name);
        // A new disk for every case, so that damage does not add up.
        Sample s = sample_disk();
        c.damage(s);
        auto volume = fat::Volume::open(fat::image_holding(s.image.bytes()));
        // An ASSERT, because the next line reads the error and there is none if the volume opened.
        // It ends the whole test at that case, whereas a wrong message lets the remaining cases
        // run.
        ASSERT_FALSE(volume);
        EXPECT_NE(volume.error().message.find(c.error), std::string::npos) << volume.error().message;
    }
}

// Here the volume is expected to open, and the fault must come out when read_everything goes
// through the directories and files.
TEST(HostileImages, DamagedChainsAndDirectoriesAreErrors) {
    for (const Case& c : content_cases()) {
        SCOPED_TRACE(c.name);
        Sample s = sample_disk();
        c.damage(s);
        const fat::Volume volume = open_volume(s.image.bytes());
        auto contents = read_everything(volume);
        ASSERT_FALSE(contents);
        EXPECT_NE(contents.error().message.find(c.error), std::string::npos) << contents.error().message;
    }
}

// The cluster count alone decides the type. 8040 sectors less 1 reserved, 48 for two tables and 14
// for the root leave 7977. The tables of 24 sectors have room for 8192 entries of 12 bits, so it
// is not their size that gets the image refused.
TEST(HostileImages, ANonFat12VolumeIsRefused) {
    // 7977 clusters of one sector: a FAT16 volume, whatever the rest says.
    ImageBuilder image(Layout{.sectors_per_cluster = 1, .root_entries = 224, .total_sectors = 8040,
                              .media = 0xF0, .sectors_per_fat = 24});
    auto volume = fat::Volume::open(fat::image_holding(image.bytes()));
    ASSERT_FALSE(volume);
    EXPECT_NE(volume.error().message.find("not a FAT12 volume"), std::string::npos) << volume.error().message;
    // 4084 clusters is the most FAT12 has.
    ImageBuilder largest(Layout{.sectors_per_cluster = 1, .root_entries = 224, .total_sectors = 4084 + 1 + 24 + 14,
                                .media = 0xF0, .sectors_per_fat = 12});
    auto opened = fat::Volume::open(fat::image_holding(largest.bytes()));
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(opened->geometry().cluster_count, 4084);
    // The builder linked no chain here, so each cluster is still free.
    EXPECT_EQ(opened->space().free_clusters, 4084);
}

// Tests both sides of the limit. A 1 KB cluster holds 32 entries of 32 bytes: 2048 clusters make
// exactly 65536 and are accepted, 2049 make 65568 and are refused.
TEST(HostileImages, ADirectoryOfMoreThan65536EntriesIsDamage) {
    // 2.88 MB, clusters of 1 KB: 2048 of them hold 65536 entries.
    for (uint16_t length : {2048, 2049}) {
        ImageBuilder image(Layout{.root_entries = 240, .total_sectors = 5760, .media = 0xF0, .sectors_per_fat = 9});
        image.add_entry(0, "BIG        ", 0x10, 2, 0);
        std::vector<uint16_t> chain;
        // Consecutive clusters from 2 on, as the first cluster of BIG is 2; for a length of 2048
        // the last is 2049.
        for (uint16_t c = 2; c < 2 + length; ++c) chain.push_back(c);
        image.link(chain);
        image.add_dots(2, 0);
        // The one entry besides the dots; the rest of the chain stays zero. The longer directory
        // is refused all the same, so the limit goes by the room in the chain and not by the
        // entries in use.
        image.add_entry(2, "FILE    TXT", 0x20, 0, 0);
        const fat::Volume volume = open_volume(image.bytes());
        auto listed = volume.list(volume.lookup("BIG")->entry);
        if (length == 2048) {
            ASSERT_TRUE(listed) << listed.error().message;
            // The two dot entries are not part of a listing, which leaves FILE.TXT.
            EXPECT_EQ(listed->size(), 1u);
        } else {
            ASSERT_FALSE(listed);
            EXPECT_NE(listed.error().message.find("more than 65536 entries"), std::string::npos);
        }
    }
}

// Finding BACK does not enter it, so that look-up succeeds. Going on through it leads from SUB by
// way of DEEP back to SUB, and this must be an error even though INNER.BIN could be found there.
TEST(HostileImages, LookUpsThroughALoopEnd) {
    Sample s = sample_disk();
    s.image.add_entry(7, "BACK       ", 0x10, 5, 0);  // SUB\DEEP\BACK is SUB again
    const fat::Volume volume = open_volume(s.image.bytes());
    // The entry itself is there; a path through it comes back to SUB.
    auto entry = volume.lookup("SUB\\DEEP\\BACK");
    ASSERT_TRUE(entry && entry->outcome == fat::Lookup::Outcome::found);
    // The first path passes the loop once, the second goes round again before it asks for its
    // file.
    for (const char* path : {"SUB\\DEEP\\BACK\\INNER.BIN", "SUB\\DEEP\\BACK\\DEEP\\BACK\\DEEP\\DEEPEST.TXT"}) {
        auto looped = volume.lookup(path);
        ASSERT_FALSE(looped) << path;
        EXPECT_NE(looped.error().message.find("within itself"), std::string::npos) << looped.error().message;
    }
}

// Damage is confined to the file it touches: FILE.TXT is still found by name and fails only when
// opened, and a file in another directory reads in full.
TEST(HostileImages, ADamagedFileLeavesTheRestReadable) {
    Sample s = sample_disk();
    s.image.set_fat(4, 2);  // FILE.TXT loops
    const fat::Volume volume = open_volume(s.image.bytes());
    auto file = volume.lookup("FILE.TXT");
    ASSERT_TRUE(file && file->outcome == fat::Lookup::Outcome::found);
    EXPECT_FALSE(volume.open_file(file->entry));
    EXPECT_EQ(file_bytes(volume, "SUB\\INNER.BIN").size(), Sample::inner_size);
    // A loop past the end of the file's bytes is damage all the same.
    s.image.put32(s.file_entry + kSize, 2048);
    const fat::Volume shorter = open_volume(s.image.bytes());
    auto short_file = shorter.lookup("FILE.TXT");
    ASSERT_TRUE(short_file && short_file->outcome == fat::Lookup::Outcome::found);
    EXPECT_EQ(short_file->entry.size, 2048u);
    EXPECT_FALSE(shorter.open_file(short_file->entry));
}

}  // namespace
}  // namespace fat12_test
