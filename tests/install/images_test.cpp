// The installation from diskette images: mkdist's, and images others made of
// the same disks (mtools), in drive A: as its floppies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "install/install_fixture.h"

namespace installtest {
namespace {

const std::string kAda = "[DAZEVUV.5-0]\nEdit.8=Ada Lovelace\nEdit.13=Analytical Engines Ltd\nResult=OK\n";

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(Install, FromTheDiskImagesAsFromTheFloppies) {
    const fs::path images = fs::path(LV_BUILD_BIN_DIR) / ".." / "dist" / "images";
    if (!fs::exists(images / "DISK1.IMG")) GTEST_SKIP() << "the sample's images are not built";
    InstallRun r = install(kAda, images.string());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "installing from " )) << r.out;
    EXPECT_TRUE(has(r.out, "(images layout)")) << r.out;
    const fs::path payload = fs::path(LV_BUILD_BIN_DIR) / ".." / "dist" / "payload";
    EXPECT_TRUE(read("C:\\LUMIVEX\\SAMPLES\\PHOTO.LVD") == bytes_of(payload / "samples" / "PHOTO.LVD"));
    EXPECT_NE(read("C:\\LUMIVEX\\RUZIZEDU.EXE").find("Ada Lovelace"), std::string::npos);
    // The stickers are the markers' second lines, read from the images.
    EXPECT_TRUE(has(bytes_of(machine_ / "machine.ini"), "disk2.label=Lumivex Disk 2\r\n"));
}

// Images made by hand with mtools from the floppies' files, after some
// other files came and went, so that chains lie in pieces and deleted
// entries and a long name sit among the files: the installation completes.
TEST_F(Install, FromImagesMtoolsMadeOfTheSameDisks) {
    if (std::system("command -v mformat >/dev/null 2>&1") != 0) GTEST_SKIP() << "mtools is not installed";
    const fs::path floppies = fs::path(LV_BUILD_BIN_DIR) / ".." / "dist" / "floppy";
    const fs::path images = dir_.path() / "hand-made";
    fs::create_directories(images);
    const fs::path junk = dir_.path() / "an old file of another product.txt";
    std::ofstream(junk) << std::string(20000, 'j');
    auto sh = [](const std::string& c) { return std::system((c + " >/dev/null 2>&1").c_str()); };
    for (const char* disk : {"DISK1", "DISK2", "DISK3", "QFM"}) {
        const std::string image = (images / (std::string(disk) + ".IMG")).string();
        ASSERT_EQ(sh("mformat -C -f 1440 -v " + std::string(disk) + " -i '" + image + "' ::"), 0);
        // A file with a long name first, half of it deleted again.
        ASSERT_EQ(sh("mcopy -i '" + image + "' '" + junk.string() + "' ::"), 0);
        bool first = true;
        for (const auto& f : fs::directory_iterator(floppies / disk)) {
            ASSERT_EQ(sh("mcopy -i '" + image + "' '" + f.path().string() + "' ::"), 0) << f.path();
            if (first) {
                ASSERT_EQ(sh("mdel -i '" + image + "' '::an old file of another product.txt'"), 0);
            }
            first = false;
        }
    }
    // mkdist names the images DISKn.IMG and QFM.IMG: so do these.
    InstallRun r = install(kAda, images.string());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(exists("C:\\LUMIVEX\\RUZIZEDU.EXE"));
    EXPECT_TRUE(exists("C:\\QFM\\QFM.EXE"));
}

}  // namespace
}  // namespace installtest
