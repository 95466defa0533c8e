// Manifests that mkdist refuses, each with the line at fault.
#include "fixture.h"

namespace mkdist_test {
namespace {

TEST_F(MkdistTest, RefusesBadManifestsNamingTheLine) {
    make_file("src/A.DAT", 1000);
    make_file("src/BIG.DAT", 9000);
    std::string deep_directory = ".";
    for (int i = 0; i < 30; ++i) deep_directory += "\\SUBDIR" + std::to_string(i % 10);
    const struct {
        const char* what;
        std::string groups;
        std::string at;  // text on the line at fault
        std::string says;
    } cases[] = {
        {"unknown group", "[Extras]\nFile-1=src/A.DAT,N,.\n", "[Extras]", "not in the table of groups"},
        {"gap in a list", "[ViewerPgm]\nFile-1=src/A.DAT,N,.\nFile-3=src/A.DAT,N,.,B.DAT\n", "File-3",
         "File-2 is missing"},
        {"list from 0", "[ViewerPgm]\nINI-0=WIN.INI,a,b,c\n", "INI-0", "a number from 1"},
        {"missing source", "[ViewerPgm]\nFile-1=src/NONE.DAT,N,.\n", "File-1", "not found"},
        {"long name", "[ViewerPgm]\nFile-1=src/A.DAT,N,.,LONGERNAME.DAT\n", "File-1", "not a valid 8.3"},
        {"name with a path", "[ViewerPgm]\nFile-1=src/A.DAT,N,.,..\\A.DAT\n", "File-1", "not a valid 8.3"},
        {"device name", "[ViewerPgm]\nFile-1=src/A.DAT,N,.,CON.TXT\n", "File-1", "not a valid 8.3"},
        {"file larger than a disk", "[HelpFile]\nFile-1=src/BIG.DAT,N,.\n", "File-1", "does not fit on one disk"},
        {"bad directory", "[ViewerPgm]\nFile-1=src/A.DAT,N,C:\\WINDOWS\n", "File-1", "not a directory field"},
        {"bad method", "[ViewerPgm]\nFile-1=src/A.DAT,7,.\n", "File-1", "is not a letter"},
        {"file lines in InstallPgm", "[InstallPgm]\nFile-1=src/A.DAT,N,.\n", "File-1", "holds only Language"},
        {"installer library in a subdirectory",
         "[InstallPgm]\nLanguage-1=English,DAZEVUV.DLL,src/A.DAT,A,.\\SUB\n", "Language-1",
         "the installer's language library goes to"},
        {"deletion without directory", "[ViewerPgm]\nDelFiles-1=LUMIOLD*.DLL\n", "DelFiles-1",
         "a directory, a backslash"},
        {"profile line too short", "[ViewerPgm]\nMUL-1=WIN.INI,Lumivex\n", "MUL-1", "file,section,key,value"},
        {"unknown key", "[ViewerPgm]\nFiles-1=src/A.DAT,N,.\n", "Files-1", "has no key"},
        {"same name twice", "[ViewerPgm]\nFile-1=src/A.DAT,N,.\n[HelpFile]\nFile-1=src/A.DAT,N,.\n",
         "[HelpFile]\nFile-1", "already on the media"},
        {"a marker's name", "[ViewerPgm]\nFile-1=src/A.DAT,N,.,DISK2\n", "File-1", "mkdist makes itself"},
        {"the setup program's spare", "[ViewerPgm]\nFile-1=src/A.DAT,N,.,~klnew.$$$\n", "File-1",
         "keeps for itself"},
        {"a library under the setup program's spare", "[ViewerPgm]\nLanguage-1=English,~KLOLD.$$$,src/A.DAT,A,.\n",
         "Language-1", "keeps for itself"},
        {"a section name that ends early", "[ViewerPgm]\nINI-1=WIN.INI,Lu]mivex,Directory,!.\n", "INI-1",
         "section 'Lu]mivex' would break the profile"},
        {"a key that holds =", "[ViewerPgm]\nMUL-1=LUMIVEX.INI,Filters,Direc=tory,X\n", "MUL-1",
         "key 'Direc=tory' would break the profile"},
        {"a key that reads as a comment", "[ViewerPgm]\nINI-1=WIN.INI,Lumivex,;Directory,X\n", "INI-1",
         "key ';Directory' would break the profile"},
        {"a profile file that climbs out", "[ViewerPgm]\nINI-1=..\\EVIL.INI,Lumivex,Directory,X\n", "INI-1",
         "profile file '..\\EVIL.INI' must lie in the Windows directory"},
        {"a profile file on a drive", "[ViewerPgm]\nINI-1=C:EVIL.INI,Lumivex,Directory,X\n", "INI-1",
         "must lie in the Windows directory"},
        {"a profile file from the root", "[ViewerPgm]\nMUL-1=\\EVIL.INI,Lumivex,Directory,X\n", "MUL-1",
         "must lie in the Windows directory"},
        {"library target name over 11 characters",
         "[ViewerPgm]\nLanguage-1=English,ENGLISHX.DLL,src/A.DAT,A,.\n", "Language-1", "longer than the 11"},
        // The setup program reads 254 characters of a line: no more may come.
        {"profile line too long", "[ViewerPgm]\nINI-1=WIN.INI,s,k," + std::string(250, 'v') + "\n", "INI-1",
         "the setup program reads at most 254"},
        {"file entry too long", "[ViewerPgm]\nFile-1=src/A.DAT,N," + deep_directory + "\n", "File-1",
         "the setup program reads at most 254"},
        // The host would read the path only up to the zero byte.
        {"zero byte", std::string("[ViewerPgm]\nFile-1=src/") + '\0' + "A.DAT,N,.\n", "File-1", "zero byte"},
    };
    for (const auto& c : cases) {
        auto dist = build(c.groups, 8192);
        ASSERT_FALSE(dist.ok()) << c.what;
        const std::string& message = dist.error().message;
        int line = line_of(c.at);
        if (c.at.find('\n') != std::string::npos) ++line;  // the line after the section header
        EXPECT_EQ(message.rfind(manifest_path + ":" + std::to_string(line) + ": ", 0), 0u) << c.what << ": " << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
    }
}

TEST_F(MkdistTest, RefusesClusterSizesNoDiskHas) {
    for (const auto& [size, says] : {std::pair{"3", "a number from 512"}, {"256", "a number from 512"},
                                     {"1536", "a power of two"}, {"131072", "to 65536"}}) {
        make_text("bad.manifest", std::string("[InstallOptions]\nProduct=KL1.0\nMarket=ROM\nViewerVersion=Full\n"
                                              "DefAppDir=\\LUMIVEX\n[Media]\nClusterSize=") +
                                      size + "\nSetupProgram=src/SETUP.EXE\nFontManagerDir=src/qfm\n");
        auto manifest = mkdist::read_manifest((root / "bad.manifest").string());
        ASSERT_FALSE(manifest.ok()) << size;
        EXPECT_NE(manifest.error().message.find(":7: ClusterSize must be"), std::string::npos) << manifest.error().message;
        EXPECT_NE(manifest.error().message.find(says), std::string::npos) << manifest.error().message;
    }
}

TEST_F(MkdistTest, SaysWhatIsWrongWithTheManifestFile) {
    for (const auto& [path, says] : {std::pair{root, ": is a directory, not a manifest file"},
                                     {root / "none.manifest", ": No such file or directory"}}) {
        auto manifest = mkdist::read_manifest(path.string());
        ASSERT_FALSE(manifest.ok()) << path;
        EXPECT_EQ(manifest.error().message, path.string() + says);
    }
}

TEST_F(MkdistTest, RefusesMissingIdentityKeys) {
    make_text("bad.manifest", "[InstallOptions]\nProduct=KL1.0\nMarket=ROM\nViewerVersion=Lite\nDefAppDir=\\LUMIVEX\n"
                              "[Media]\nSetupProgram=src/SETUP.EXE\nFontManagerDir=src/qfm\n");
    auto manifest = mkdist::read_manifest((root / "bad.manifest").string());
    ASSERT_FALSE(manifest.ok());
    EXPECT_NE(manifest.error().message.find(":4: ViewerVersion must be Full, Baseline or Publish"), std::string::npos)
        << manifest.error().message;
}

}  // namespace
}  // namespace mkdist_test
