// Floppy disk images: every format as FORMAT makes it, filled to its last
// cluster and to its last root entry, read back by mtools and checked by
// fsck.fat (no code of ours reads them), and what does not fit refused,
// naming the disk.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "dos_names.h"
#include "fat12_image.h"
#include "fixture.h"
#include "floppy_format.h"
#include "host_tools.h"

namespace mkdist_test {
namespace {

constexpr std::time_t kFebruary2001 = 981173106;  // 2001-02-03 04:05:06 UTC

// Sets the access and the modification time alike. It must follow make_file, since writing the
// file gives it the present time again.
void set_mtime(const fs::path& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The boot sector's figures as minfo reads them, less those that differ
// between any two disks (the serial number, the label, the maker's name).
std::vector<std::string> geometry(const fs::path& image) {
    // Any line holding the image's own file name is dropped too, as the two images compared are
    // named differently.
    std::vector<std::string> lines;
    std::istringstream in(run_command("minfo -i " + shell_word(image) + " ::").output);
    for (std::string line; std::getline(in, line);)
        if (line.find(image.filename().string()) == std::string::npos && !line.starts_with("banner:") &&
            !line.starts_with("serial number:") && !line.starts_with("disk label="))
            lines.push_back(line);
    return lines;
}

// Looks for the host tools once the scratch directory is made. The tests that read images back
// skip themselves when one is missing; those that check only refusals and clean-up run without
// them.
class ImagesTest : public MkdistTest {
protected:
    void SetUp() override {
        MkdistTest::SetUp();
        missing_ = missing_tool({"mdir", "mcopy", "mlabel", "minfo", "mformat", "fsck.fat"});
    }

    // fsck.fat finds nothing wrong, and mtools gives back the label and
    // every file, in order and byte for byte.
    void expect_reads_back(const fs::path& image, const std::vector<mkdist::MediaFile>& files,
                           const std::string& label) {
        SCOPED_TRACE(image.filename().string());
        // With -n fsck.fat only reports and changes nothing, so the mtools checks that follow read
        // the image just as it was written.
        const Ran fsck = run_command("fsck.fat -n " + shell_word(image));
        EXPECT_EQ(fsck.status, 0) << fsck.output;
        // The space after the label makes the match cover its end: a longer label that merely
        // starts the same would not pass.
        EXPECT_NE(run_command("mlabel -s -i " + shell_word(image) + " ::").output.find("Volume label is " + label + " "),
                  std::string::npos);
        std::vector<std::string> names;
        for (const auto& f : files) names.push_back(mkdist::upper_ascii(f.name));
        EXPECT_EQ(image_names(image), names);
        for (const auto& f : files) {
            const auto bytes = image_file(image, f.name, root);
            ASSERT_TRUE(bytes.has_value()) << f.name;
            // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the
            // contents of a whole file.
            EXPECT_TRUE(*bytes == f.bytes) << f.name << ": " << bytes->size() << " bytes, not " << f.bytes.size();
        }
    }

    std::string missing_;
};

// Each format is built twice: once with a file that exactly fills disk 2, which is written and
// read back, and once with that file a byte longer, which the build must refuse.
TEST_F(ImagesTest, EveryFormatIsFormatsOwnAndIsReadBackFilledToItsLastCluster) {
    if (!missing_.empty()) GTEST_SKIP() << missing_ << " is not installed (Debian packages mtools, dosfstools)";
    const struct {
        const char* disk_size;  // names and byte counts alike
        const char* mformat_size;
        uint64_t image_bytes;
    } cases[] = {{"360K", "360", 368640},       {"737280", "720", 737280},    {"1.2M", "1200", 1228800},
                 {"1474560", "1440", 1474560}, {"2.88m", "2880", 2949120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disk_size);
        const mkdist::FloppyFormat* format = mkdist::find_floppy_format(c.disk_size);
        ASSERT_NE(format, nullptr);
        // FILL.DAT takes disk 2 to its last cluster beside the disk's marker.
        make_file("src/FILL.DAT", format->data_bytes() - format->cluster_bytes(), 3);
        // VIEW.EXE goes in compressed and is listed as VIEW.EX_. EMPTY.DAT covers a file with a
        // directory entry but no bytes. Both share disk 1 with the setup program, which leaves no
        // room there for FILL.DAT.
        make_file("src/VIEW.EXE", 5000);
        make_text("src/EMPTY.DAT", "");
        set_mtime(root / "src/VIEW.EXE", kFebruary2001);
        const std::string groups = "[ViewerPgm]\nFile-1=src/VIEW.EXE,A,.\nFile-2=src/EMPTY.DAT,N,.\n"
                                   "[HelpFile]\nFile-1=src/FILL.DAT,N,.\n";
        auto dist = build(groups, c.disk_size);
        ASSERT_TRUE(dist.ok()) << dist.error().message;
        ASSERT_EQ(dist->disks.size(), 2u);
        const fs::path out = root / ("images-" + std::string(c.mformat_size));
        auto written = mkdist::write_distribution(*dist, out.string(), mkdist::Layout::images);
        ASSERT_TRUE(written.ok()) << written.error().message;

        const fs::path reference = root / ("mformat-" + std::string(c.mformat_size) + ".img");
        // mformat's blank floppy of the same size is the yardstick: the geometry of our three
        // images must match what mtools itself would write.
        ASSERT_EQ(run_command("mformat -C -f " + std::string(c.mformat_size) + " -i " + shell_word(reference) + " ::").status, 0);
        for (const char* name : {"DISK1.IMG", "DISK2.IMG", "QFM.IMG"}) {
            const fs::path image = out / name;
            EXPECT_EQ(fs::file_size(image), c.image_bytes) << name;
            EXPECT_EQ(geometry(image), geometry(reference)) << name;
            const auto boot = read(image);
            ASSERT_GE(boot.size(), 512u);
            // A PC boot sector opens with a short jump (EB) and ends with the signature 55 AA in
            // bytes 510 and 511. The message must lie within those same 512 bytes, the only ones
            // the BIOS loads.
            EXPECT_EQ(boot[0], 0xEB);
            EXPECT_EQ(boot[510], 0x55);
            EXPECT_EQ(boot[511], 0xAA);
            EXPECT_NE(std::string(boot.begin(), boot.begin() + 512).find("not a system disk"), std::string::npos);
        }
        expect_reads_back(out / "DISK1.IMG", dist->disks[0], "TEST DISK1");
        expect_reads_back(out / "DISK2.IMG", dist->disks[1], "TEST DISK2");
        expect_reads_back(out / "QFM.IMG", dist->font_manager, "QFM FONTS");

        const std::string disk1 = run_command("mdir -i " + shell_word(out / "DISK1.IMG") + " ::").output;
        // mdir pads the name to eight characters before the extension. The time is looked for only
        // in the rest of this line, so another file's stamp can't satisfy the check. FAT keeps no
        // time zone, and the expected 4:05 is UTC whatever zone the test runs in.
        const std::size_t view = disk1.find("VIEW     EX_");
        ASSERT_NE(view, std::string::npos) << disk1;
        EXPECT_NE(disk1.substr(view, disk1.find('\n', view) - view).find("2001-02-03   4:05"), std::string::npos)
            << disk1;
        // The leading space matters: without it a figure such as 5120 would also match.
        EXPECT_NE(run_command("mdir -i " + shell_word(out / "DISK2.IMG") + " ::").output.find(" 0 bytes free"),
                  std::string::npos);

        // A byte more and the file fits on no disk of the format.
        make_file("src/FILL.DAT", format->data_bytes() - format->cluster_bytes() + 1, 3);
        // On a 1.44M floppy FILL.DAT had 1457152 bytes, 2846 clusters of 512, and the marker took
        // the last of the 2847. One byte more needs 2847 clusters for the file alone, so no disk
        // can hold it with a marker. The build finds this out before any image is made.
        auto refused = build(groups, c.disk_size);
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().message.find("FILL.DAT"), std::string::npos) << refused.error().message;
        EXPECT_NE(refused.error().message.find("does not fit on one disk"), std::string::npos);
    }
}

TEST_F(ImagesTest, TheRootDirectoryIsFilledToItsLastEntryBesideTheLabel) {
    if (!missing_.empty()) GTEST_SKIP() << missing_ << " is not installed (Debian packages mtools, dosfstools)";
    for (const char* disk_size : {"360K", "2.88M"}) {
        SCOPED_TRACE(disk_size);
        const mkdist::FloppyFormat* format = mkdist::find_floppy_format(disk_size);
        // Disk 1 holds the setup program, the script and its marker: with
        // the label, one file more than this and its root directory is full.
        const unsigned files = format->root_entries - 4 + 1;
        std::string groups = "[ViewerPgm]\n";
        // Each file holds only its own name and takes one cluster, so the entries run out long
        // before the bytes do. Counting from 1001 keeps the names equally long and within eight
        // characters.
        for (unsigned i = 1; i <= files; ++i) {
            const std::string name = "T" + std::to_string(1000 + i) + ".DAT";
            make_text("src/" + name, name);
            groups += "File-" + std::to_string(i) + "=src/" + name + ",N,.\n";
        }
        auto dist = build(groups, disk_size);
        ASSERT_TRUE(dist.ok()) << dist.error().message;
        ASSERT_EQ(dist->disks.size(), 2u);
        // The 1 is the volume label, which takes a root entry but is not among the files. For
        // 360K, 109 files are made: 108 join the three others on disk 1, and 111 files with the
        // label fill its 112 entries. The last file goes to disk 2 with that disk's marker.
        EXPECT_EQ(dist->disks[0].size() + 1, format->root_entries);
        EXPECT_EQ(dist->disks[1].size(), 2u);
        const fs::path out = root / ("entries-" + std::to_string(format->root_entries));
        auto written = mkdist::write_distribution(*dist, out.string(), mkdist::Layout::images);
        ASSERT_TRUE(written.ok()) << written.error().message;
        expect_reads_back(out / "DISK1.IMG", dist->disks[0], "TEST DISK1");
        expect_reads_back(out / "DISK2.IMG", dist->disks[1], "TEST DISK2");
    }
}

// The image itself refuses a disk that is too full, whoever asks for it.
TEST(Fat12Image, RefusesWhatDoesNotFitNamingTheDisk) {
    const mkdist::FloppyFormat& format = *mkdist::find_floppy_format("360K");
    const std::vector<uint8_t> byte(1, 'x');
    // 181248 bytes are 177 whole clusters of 1024, so two halves fill all 354 clusters with no
    // slack. The one-byte file of the last case then needs a cluster that isn't there.
    const std::vector<uint8_t> half(format.data_bytes() / 2, 'x');
    const struct {
        std::size_t small_files;
        int halves;
        const char* says;  // "": it fits
    } cases[] = {
        {format.root_entries - 1, 0, ""},
        {format.root_entries, 0, "112 files and the volume label do not fit in the 112 entries"},
        {0, 2, ""},
        {1, 2, "a 360K floppy holds 362496"},
    };
    // The cases come in pairs on either side of a limit: 111 files and the label fill the 112
    // entries and 112 files do not fit; two halves fill the data area and one more byte does not
    // fit.
    for (const auto& c : cases) {
        mkdist::ImageContents contents{"LUMIVEX D3", 0, {}};
        for (std::size_t i = 0; i < c.small_files; ++i) contents.files.push_back({"F" + std::to_string(i), byte, 0});
        for (int i = 0; i < c.halves; ++i) contents.files.push_back({"HALF" + std::to_string(i), half, 0});
        auto image = mkdist::make_fat12_image(format, contents, "disk 3 (DISK3.IMG)");
        SCOPED_TRACE(std::to_string(c.small_files) + " files and " + std::to_string(c.halves) + " halves");
        if (*c.says == '\0') {
            EXPECT_TRUE(image.ok()) << image.error().message;
            continue;
        }
        ASSERT_FALSE(image.ok());
        // A match at position 0 means that the message begins with the disk's name exactly as the
        // caller gave it.
        EXPECT_EQ(image.error().message.rfind("disk 3 (DISK3.IMG): ", 0), 0u) << image.error().message;
        EXPECT_NE(image.error().message.find(c.says), std::string::npos) << image.error().message;
    }
}

TEST_F(ImagesTest, TheFontManagersDiskMustHoldItsFiles) {
    for (const auto& [what, says] : {std::pair{"entries", "the font manager's 112 files do not fit on its disk"},
                                     {"bytes", "bytes on disk) do not fit on its disk"}}) {
        // Clears the files of SetUp and of the round before. With the 110 fonts still there, the
        // second round would be refused for its entries and never reach the check on bytes.
        fs::remove_all(root / "src/qfm");
        make_file("src/qfm/QFMSETUP.EXE", 1500, 8);
        if (std::string(what) == "entries")
            for (int i = 0; i < 110; ++i) make_text("src/qfm/FONT" + std::to_string(i) + ".PFB", "font");
        else
            make_file("src/qfm/BIG.PFB", 400000);
        auto dist = build("", "360K");
        // The build accepts the font manager's files in both rounds; the limit applies only when
        // its disk is to become an image of a floppy format.
        ASSERT_TRUE(dist.ok()) << dist.error().message;
        const fs::path out = root / "out";
        auto refused = mkdist::write_distribution(*dist, out.string(), mkdist::Layout::images);
        ASSERT_FALSE(refused.ok()) << what;
        EXPECT_EQ(refused.error().message.rfind(manifest_path + ":" + std::to_string(line_of("FontManagerDir")) + ": ", 0),
                  0u)
            << refused.error().message;
        EXPECT_NE(refused.error().message.find(says), std::string::npos) << refused.error().message;
        EXPECT_FALSE(fs::exists(out)) << "nothing is written";
    }
}

TEST_F(ImagesTest, ImagesAreOfAFloppyFormatOnly) {
    // Disks of a size of the manifest's own make the other layouts, not images.
    for (const auto& [disk_size, says] :
         {std::pair{"16384", "DiskSize=16384 is no floppy's size: images are made of the formats 360K (368640), "
                             "720K (737280), 1.2M (1228800), 1.44M (1474560), 2.88M (2949120)"},
          {"1457664", "DiskSize=1457664 is the file space of a 1.44M floppy, not a format: for images write "
                      "DiskSize=1.44M"}}) {
        auto dist = build("", disk_size);
        ASSERT_TRUE(dist.ok()) << dist.error().message;
        // The same distribution is first written in the floppy layout, which shows that the size
        // itself is allowed and only images are refused.
        EXPECT_TRUE(mkdist::write_distribution(*dist, (root / "floppy").string(), mkdist::Layout::floppy).ok());
        auto refused = mkdist::write_distribution(*dist, (root / "images").string(), mkdist::Layout::images);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message,
                  manifest_path + ":" + std::to_string(line_of("DiskSize")) + ": " + says);
        EXPECT_FALSE(fs::exists(root / "images"));
        fs::remove_all(root / "floppy");
    }
    // A floppy's geometry is its format's.
    for (const auto& [media, at, says] :
         {std::tuple{"DiskSize=1.4M\n", "DiskSize", "DiskSize must be a floppy format (360K, 720K, 1.2M, 1.44M or 2.88M"},
          {"DiskSize=720K\nClusterSize=512\n", "ClusterSize", "ClusterSize of 720K floppies is 1024"},
          {"RootEntries=112\n", "RootEntries", "RootEntries of 1.44M floppies is 224"}}) {
        // Written by hand because write_manifest always puts in a DiskSize, and the last case
        // needs a manifest without one: its message shows that 1.44M is then assumed.
        make_text("bad.manifest", std::string("[InstallOptions]\nProduct=KL1.0\nMarket=ROM\nViewerVersion=Full\n"
                                              "DefAppDir=\\LUMIVEX\n[Media]\n") +
                                      media + "SetupProgram=src/SETUP.EXE\nFontManagerDir=src/qfm\n");
        auto manifest = mkdist::read_manifest((root / "bad.manifest").string());
        ASSERT_FALSE(manifest.ok()) << media;
        const int line = std::string(media).starts_with(at) ? 7 : 8;
        EXPECT_NE(manifest.error().message.find(":" + std::to_string(line) + ": " + says), std::string::npos)
            << manifest.error().message;
    }
}

TEST_F(ImagesTest, AFailedRunRemovesTheImagesItWrote) {
    auto dist = build("", "360K");
    ASSERT_TRUE(dist.ok()) << dist.error().message;
    fs::create_directories(root / "empty");
    // One directory does not exist beforehand and the other does but is empty. A failed run must
    // leave each as it was: the first gone, the second still there with nothing in it.
    for (const fs::path& out : {root / "new", root / "empty"}) {
        {
            // An image of 368640 bytes can't be written under a limit of 4096. The inner block
            // ends the limit before the second run, which must succeed in the same directory.
            FileSizeLimit full(4096);
            ASSERT_FALSE(mkdist::write_distribution(*dist, out.string(), mkdist::Layout::images).ok());
        }
        EXPECT_EQ(fs::exists(out), out == root / "empty") << out;
        if (fs::exists(out)) {
            EXPECT_TRUE(fs::is_empty(out)) << out;
        }
        EXPECT_TRUE(mkdist::write_distribution(*dist, out.string(), mkdist::Layout::images).ok()) << out;
        EXPECT_TRUE(fs::is_regular_file(out / "QFM.IMG"));
    }
}

// "TEST DISK1" fits in eleven characters, but "LUMIVEX DISK1" would take 13, so DISK shrinks to D;
// "LUMIVEX D12" then fits exactly. Longer labels lose whole words from the end, and a label with
// no usable character leaves just "DISK4". Bytes outside ASCII are dropped, as in the last case,
// where only the T remains.
TEST(VolumeLabel, TheDisksLabelInElevenCharacters) {
    for (const auto& [label, disk, expected] :
         {std::tuple{"Test", 1, "TEST DISK1"}, {"Lumivex", 1, "LUMIVEX D1"}, {"Lumivex", 12, "LUMIVEX D12"},
          {"Lumivex for Windows", 2, "LUMIVEX D2"}, {"Korvo's  Lumi.vex", 3, "KORVO'S D3"},
          {"  *  ", 4, "DISK4"}, {"\xc3\xa9t\xc3\xa9", 1, "T DISK1"}})
        EXPECT_EQ(mkdist::disk_volume_label(label, disk), expected) << label;
    // Punctuation becomes a space and runs of spaces become one. All eight letters would take 15
    // characters; the first six with their spaces make exactly 11.
    EXPECT_EQ(mkdist::volume_label("a.b:c [d] e(f)&g^h"), "A B C D E F");
}

TEST(DosTimestamp, TwoSecondStepsWithinTheYearsDosCanSay) {
    // Unpacks the two 16-bit words: the date has seven bits of years since 1980, four of month and
    // five of day; the time has five bits of hours, six of minutes and five of two-second steps.
    // 2001-02-03 is 21, 2 and 3, or 10819; 4:05:06 is 4, 5 and 3, or 8355.
    const auto stamp = [](std::time_t t) {
        const mkdist::DosTimestamp s = mkdist::dos_timestamp(t);
        return std::to_string(1980 + (s.date >> 9)) + "-" + std::to_string((s.date >> 5) & 15) + "-" +
               std::to_string(s.date & 31) + " " + std::to_string(s.time >> 11) + ":" +
               std::to_string((s.time >> 5) & 63) + ":" + std::to_string((s.time & 31) * 2);
    };
    EXPECT_EQ(stamp(kFebruary2001), "2001-2-3 4:5:6");
    // Five bits can't count 60 seconds, so an odd second is rounded down: 7 is stored as step 3
    // and reads back as 6.
    EXPECT_EQ(stamp(kFebruary2001 + 1), "2001-2-3 4:5:6");
    // Times outside the range are held at its ends and do not wrap: 1970 becomes the first day of
    // 1980, and 2108 the last step of 2107, the highest year seven bits can hold.
    EXPECT_EQ(stamp(0), "1980-1-1 0:0:0");
    EXPECT_EQ(stamp(4354819200), "2107-12-31 23:59:58");  // 2108-01-01
}

}  // namespace
}  // namespace mkdist_test
