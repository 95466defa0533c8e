// The three layouts of the media, and that nothing is written outside OUTDIR.
#include "fixture.h"
#include "output_tree.h"
#include "win16/dcl_buffers.h"

namespace mkdist_test {
namespace {

class LayoutTest : public MkdistTest {
protected:
    mkdist::Distribution two_disks() {
        make_file("src/VIEW.EXE", 7000);
        make_file("src/HELP.HLP", 6000);
        auto dist = build("[ViewerPgm]\nFile-1=src/VIEW.EXE,A,.\n[HelpFile]\nFile-1=src/HELP.HLP,N,.\n", 10240);
        EXPECT_TRUE(dist.ok()) << dist.error().message;
        EXPECT_EQ(dist->disks.size(), 2u);
        return std::move(*dist);
    }
};

TEST_F(LayoutTest, FloppyNetworkAndFlat) {
    const mkdist::Distribution dist = two_disks();
    const struct {
        mkdist::Layout layout;
        std::vector<std::string> paths;
    } cases[] = {
        {mkdist::Layout::floppy,
         {"DISK1/SETUP.EXE", "DISK1/KLUNPACK.INI", "DISK1/DISK1", "DISK1/VIEW.EX_", "DISK2/DISK2", "DISK2/HELP.HLP",
          "QFM/QFMSETUP.EXE", "QFM/QFM.INF", "QFM/ProgDisk"}},
        {mkdist::Layout::network,
         {"DISK1/KLUNPACK.INI", "DISK1/VIEW.EX_", "DISK2/HELP.HLP", "qfm/QFMSETUP.EXE", "qfm/ProgDisk"}},
        {mkdist::Layout::flat,
         {"SETUP.EXE", "KLUNPACK.INI", "DISK1", "DISK2", "VIEW.EX_", "HELP.HLP", "QFMSETUP.EXE", "ProgDisk"}},
    };
    for (const auto& c : cases) {
        const fs::path out = root / ("out" + std::to_string(static_cast<int>(c.layout)));
        ASSERT_TRUE(mkdist::write_distribution(dist, out.string(), c.layout).ok());
        for (const auto& path : c.paths) EXPECT_TRUE(fs::is_regular_file(out / path)) << path;
    }
    const fs::path flat = root / "out2";
    EXPECT_EQ(read(flat / "HELP.HLP"), read(root / "src/HELP.HLP"));
    auto expanded = win16::dcl::explode(read(flat / "VIEW.EX_"));
    ASSERT_TRUE(expanded.ok());
    EXPECT_EQ(*expanded, read(root / "src/VIEW.EXE"));
}

TEST_F(LayoutTest, WritesOnlyIntoANewOrEmptyDirectory) {
    const mkdist::Distribution dist = two_disks();
    // A link planted in OUTDIR could lead a write elsewhere.
    fs::create_directories(root / "out");
    fs::create_directory_symlink(root / "src", root / "out" / "DISK1");
    auto refused = mkdist::write_distribution(dist, (root / "out").string(), mkdist::Layout::floppy);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("not empty"), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "src" / "KLUNPACK.INI"));

    auto tree = mkdist::OutputTree::open((root / "fresh").string());
    ASSERT_TRUE(tree.ok());
    const std::vector<uint8_t> bytes = {1, 2, 3};
    for (const char* name : {"../ESCAPE", "A/B", "..", ".", ""})
        EXPECT_FALSE(tree->write_file("", name, bytes).ok()) << name;
    EXPECT_FALSE(tree->make_directory("../UP").ok());
    EXPECT_FALSE(fs::exists(root / "ESCAPE"));
}

TEST_F(LayoutTest, RefusesALinkAsOutdirAndMakesNoParents) {
    const mkdist::Distribution dist = two_disks();
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", root / "link");
    for (const std::string& out : {(root / "link").string(), (root / "link").string() + "/"}) {
        auto refused = mkdist::write_distribution(dist, out, mkdist::Layout::flat);
        ASSERT_FALSE(refused.ok()) << out;
        EXPECT_NE(refused.error().message.find("is a symbolic link"), std::string::npos) << refused.error().message;
    }
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));

    auto orphan = mkdist::write_distribution(dist, (root / "no" / "such" / "out").string(), mkdist::Layout::flat);
    ASSERT_FALSE(orphan.ok());
    EXPECT_NE(orphan.error().message.find("does not exist"), std::string::npos) << orphan.error().message;
    EXPECT_FALSE(fs::exists(root / "no"));
}

TEST_F(LayoutTest, AFailedRunRemovesWhatItWroteSoTheNextOneCanStart) {
    const mkdist::Distribution dist = two_disks();
    fs::create_directories(root / "empty");
    for (const fs::path& out : {root / "new", root / "empty"}) {
        {
            FileSizeLimit full(4096);
            auto failed = mkdist::write_distribution(dist, out.string(), mkdist::Layout::floppy);
            ASSERT_FALSE(failed.ok()) << out;
            EXPECT_NE(failed.error().message.find("File too large"), std::string::npos) << failed.error().message;
        }
        EXPECT_EQ(fs::exists(out), out == root / "empty") << "OUTDIR is as it was: " << out;
        if (fs::exists(out)) {
            EXPECT_TRUE(fs::is_empty(out));
        }
        EXPECT_TRUE(mkdist::write_distribution(dist, out.string(), mkdist::Layout::floppy).ok()) << out;
    }
}

}  // namespace
}  // namespace mkdist_test
