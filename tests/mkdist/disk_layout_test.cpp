// Placing files on disks: group order, whole clusters, a marker on each disk.
#include <algorithm>

#include "fixture.h"
#include "text/ini_document.h"

namespace mkdist_test {
namespace {

std::vector<std::string> names_on(const mkdist::Distribution& dist, int disk) {
    std::vector<std::string> names;
    for (const auto& f : dist.disks[static_cast<std::size_t>(disk - 1)]) names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(MkdistTest, FillsEachDiskInGroupOrder) {
    // Disks of 8192 bytes in 512-byte clusters; every file is stored, so its
    // size on disk is known. Disk 1 already holds its marker, SETUP.EXE (3000
    // bytes) and the script (under 512): 4096 of 8192.
    make_file("src/A.DAT", 3000);  // 3072: fits on disk 1
    make_file("src/B.DAT", 1100);  // 1536: one cluster too many, so disk 2
    make_file("src/C.DAT", 6000);  // in HelpFile, so after D and E
    make_file("src/D.DAT", 100);
    make_file("src/E.DAT", 7000);  // 7168 with the marker's 512: a disk of its own
    auto dist = build("[HelpFile]\nFile-1=src/C.DAT,N,.\n"
                      "[ViewerPgm]\nFile-1=src/A.DAT,N,.\nFile-2=src/B.DAT,N,.\n"
                      "[PrintDrv]\nFile-1=src/D.DAT,N,.\nFile-2=src/E.DAT,N,.\n",
                      8192);
    ASSERT_TRUE(dist.ok()) << dist.error().message;
    ASSERT_EQ(dist->disks.size(), 4u);
    EXPECT_EQ(names_on(*dist, 1), (std::vector<std::string>{"A.DAT", "DISK1", "KLUNPACK.INI", "SETUP.EXE"}));
    EXPECT_EQ(names_on(*dist, 2), (std::vector<std::string>{"B.DAT", "D.DAT", "DISK2"}));
    EXPECT_EQ(names_on(*dist, 3), (std::vector<std::string>{"DISK3", "E.DAT"}));
    EXPECT_EQ(names_on(*dist, 4), (std::vector<std::string>{"C.DAT", "DISK4"}));

    auto script = win16::text::parse_ini(dist->install_script, "KLUNPACK.INI");
    ASSERT_TRUE(script.ok());
    EXPECT_EQ(script->find("ViewerPgm")->find("2")->value, "2,B.DAT,1100,N,.");
    EXPECT_EQ(script->find("PrintDrv")->find("2")->value, "3,E.DAT,7000,N,.");
    EXPECT_EQ(script->find("HelpFile")->find("1")->value, "4,C.DAT,6000,N,.");

    const auto& marker = dist->disks[2].back();
    EXPECT_EQ(marker.name, "DISK3");
    EXPECT_EQ(std::string(marker.bytes.begin(), marker.bytes.end()).substr(0, 13), "DISK3,KL1.0\r\n");
}

// The setup program installs the help files (group 7) before the samples
// (5) and the read-me (6): laid out in that order, each disk is asked for
// once, and the spans say which disks each group takes.
TEST_F(MkdistTest, FilesLieInTheOrderTheGroupsAreInstalled) {
    make_file("src/SAMPLE.DAT", 6000);
    make_file("src/README.DAT", 500);
    make_file("src/HELP.DAT", 7000);
    auto dist = build("[SampleArt]\nFile-1=src/SAMPLE.DAT,N,.\n"
                      "[ReadMeFile]\nFile-1=src/README.DAT,N,.\n"
                      "[HelpFile]\nFile-1=src/HELP.DAT,N,.\n",
                      8192);
    ASSERT_TRUE(dist.ok()) << dist.error().message;
    ASSERT_EQ(dist->disks.size(), 3u);
    EXPECT_EQ(names_on(*dist, 2), (std::vector<std::string>{"DISK2", "HELP.DAT"}));
    EXPECT_EQ(names_on(*dist, 3), (std::vector<std::string>{"DISK3", "README.DAT", "SAMPLE.DAT"}));
    std::vector<std::string> spans;
    for (const auto& span : dist->spans)
        spans.push_back(span.group + " " + std::to_string(span.first_disk) + "-" + std::to_string(span.last_disk));
    EXPECT_EQ(spans, (std::vector<std::string>{"HelpFile 2-2", "SampleArt 3-3", "ReadMeFile 3-3"}));
}

TEST_F(MkdistTest, TheInstallersLibraryAndTheScriptTakeDiskOnesRoom) {
    // The marker, 3000 bytes of setup program, the script and a 3100-byte
    // stored library take 7680 bytes of disk 1: no room for a 1000-byte file.
    make_file("src/ENGLIB.DLL", 3100);
    make_file("src/A.DAT", 1000);
    auto dist = build("[InstallPgm]\nLanguage-1=English,DAZEVUV.DLL,src/ENGLIB.DLL,N,TEMP_DIR\n"
                      "[ViewerPgm]\nFile-1=src/A.DAT,N,.\n",
                      8192);
    ASSERT_TRUE(dist.ok()) << dist.error().message;
    ASSERT_EQ(dist->disks.size(), 2u);
    EXPECT_EQ(names_on(*dist, 1), (std::vector<std::string>{"DISK1", "ENGLIB.DLL", "KLUNPACK.INI", "SETUP.EXE"}));
    EXPECT_EQ(names_on(*dist, 2), (std::vector<std::string>{"A.DAT", "DISK2"}));
}

}  // namespace
}  // namespace mkdist_test
