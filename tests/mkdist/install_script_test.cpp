// The install script that mkdist writes, byte for byte.
#include "fixture.h"

namespace mkdist_test {
namespace {

TEST_F(MkdistTest, WritesTheInstallScriptInTheTablesOrder) {
    make_file("src/VIEW.EXE", 5000);
    make_file("src/VIEW.DLL", 1000);
    make_file("src/DAZEVUV.DLL", 2000);
    make_file("src/LVENG.DLL", 800);
    make_file("src/intro.lvd", 700);
    // Groups out of the table's order, one in lower case.
    auto dist = build("[SampleArt]\n"
                      "File-1=src/intro.lvd,B,.\\samples\n"
                      "[viewerpgm]\n"
                      "File-1=src/VIEW.EXE,A,.\n"
                      "File-2=src/VIEW.DLL,N,WINDOWSSYSDIR\n"
                      "DelFiles-1=WINDOWSSYSDIR\\LUMIOLD*.DLL\n"
                      "INI-1=WIN.INI,Lumivex,Path,!.\n"
                      "MUL-1=LUMIVEX.INI,Filters,Import,A.DLL,B.DLL\n"
                      "Language-1=English,LVRES.DLL,src/LVENG.DLL,A,.\n"
                      "[InstallPgm]\n"
                      // The library's own name on the disk need not be its file's.
                      "Language-1=English,DAZEVUV.DLL,src/DAZEVUV.DLL,A,TEMP_DIR,ENGLIB.DLL\n",
                      1457664);
    ASSERT_TRUE(dist.ok()) << dist.error().message;
    EXPECT_EQ(dist->install_script,
              "[InstallOptions]\r\n"
              "Product=KL1.0\r\n"
              "Market=ROM\r\n"
              "ViewerVersion=Full\r\n"
              "DefAppDir=\\LUMIVEX\r\n"
              "\r\n"
              "[InstallPgm]\r\n"
              "Language-1=English,DAZEVUV.DLL,1,ENGLIB.DLL,2000,A,TEMP_DIR\r\n"
              "\r\n"
              "[ViewerPgm]\r\n"
              "GroupTotalBytes=6000\r\n"
              "DelFiles-1=WINDOWSSYSDIR\\LUMIOLD*.DLL\r\n"
              "1=1,VIEW.EXE,5000,A,.\r\n"
              "2=1,VIEW.DLL,1000,N,WINDOWSSYSDIR\r\n"
              "INI-1=WIN.INI,Lumivex,Path,!.\r\n"
              "MUL-1=LUMIVEX.INI,Filters,Import,A.DLL,B.DLL\r\n"
              "Language-1=English,LVRES.DLL,1,LVENG.DLL,800,A,.\r\n"
              "\r\n"
              "[SampleArt]\r\n"
              "GroupTotalBytes=700\r\n"
              "1=1,INTRO.LVD,700,B,.\\SAMPLES\r\n");
    std::vector<std::string> disk_one;
    for (const auto& f : dist->disks[0]) disk_one.push_back(f.name);
    EXPECT_EQ(disk_one, (std::vector<std::string>{"SETUP.EXE", "KLUNPACK.INI", "ENGLIB.DL_", "VIEW.EX_", "VIEW.DLL",
                                                  "LVENG.DL_", "INTRO.LV_", "DISK1"}));
}

}  // namespace
}  // namespace mkdist_test
