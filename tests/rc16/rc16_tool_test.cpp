// The rc16 command: its options, the files it writes, its exit status, and
// the modules it writes as wrestool sees them.
#include <gtest/gtest.h>

#include "every_statement.h"
#include "ne/ne_reader.h"
#include "test_files.h"
#include "wrestool_check.h"

namespace {

namespace fs = std::filesystem;
using namespace rc16_test;

std::vector<std::string> rc16_command(std::vector<std::string> args) {
    args.insert(args.begin(), built_tool("rc16").string());
    return args;
}

std::string include_dir() { return (source_dir() / "win16" / "include").string(); }

TEST(Rc16Tool, WritesTheModuleAndItsDependencies) {
    TempDir dir;
    const fs::path script = write_every_statement_script(dir.path());
    const fs::path module = dir / "EVERY.DLL", depfile = dir / "EVERY.d";
    auto run = run_command(rc16_command({script.string(), "-o", module.string(), "--module", "EVERY", "-I",
                                         include_dir(), "-I" + (dir / "art").string(), "--depfile", depfile.string()}));
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto read = win16::ne::read_ne_module(read_bytes(module));
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->module_name, "EVERY");
    EXPECT_EQ(read->description, "EVERY") << "the description defaults to the module name";
    EXPECT_TRUE(read->is_library());
    auto rule = read_bytes(depfile);
    const std::string text(rule.begin(), rule.end());
    EXPECT_EQ(text.rfind(module.string() + ":", 0), 0u) << text;
    for (const char* input : {"every.rc", "ids.h", "styles.h", "picture.bmp", "raw.bin"})
        EXPECT_NE(text.find(input), std::string::npos) << input << " missing from " << text;
}

TEST(Rc16Tool, TheOutputNameChoosesProgramOrLibrary) {
    TempDir dir;
    write_text(dir / "one.rc", "STRINGTABLE BEGIN 1 \"one\" END\n");
    for (const auto& [output, library] : {std::pair{"ONE.EXE", false}, {"one.dll", true}, {"ONE.Dll", true}}) {
        auto run = run_command(rc16_command({(dir / "one.rc").string(), "-o", (dir / output).string(), "--module",
                                             "ONE", "--description", "One string"}));
        ASSERT_EQ(run.exit_status, 0) << run.err;
        auto read = win16::ne::read_ne_module(read_bytes(dir / output));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->is_library(), library) << output;
        EXPECT_EQ(read->description, "One string");
    }
}

TEST(Rc16Tool, AnErrorNamesFileAndLineAndLeavesNoOutput) {
    TempDir dir;
    write_text(dir / "bad.rc", "STRINGTABLE\nBEGIN\n  1 \"good\"\n  2 oops\nEND\n");
    const fs::path output = dir / "BAD.DLL";
    auto run = run_command(rc16_command({(dir / "bad.rc").string(), "-o", output.string(), "--module", "BAD"}));
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find("bad.rc:4: expected the text of string 2"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(dir / "BAD.DLL.tmp"));
}

TEST(Rc16Tool, RefusesIncompleteCommandLines) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"x.rc"}, {"x.rc", "-o", "X.DLL"}, {"x.rc", "-o"}, {"x.rc", "-o", "X.DLL", "--module", "X", "--bogus"}}) {
        auto run = run_command(rc16_command(args));
        EXPECT_EQ(run.exit_status, 2) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("usage: rc16"), std::string::npos) << run.err;
    }
    auto help = run_command(rc16_command({"--help"}));
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(std::string(help.out.begin(), help.out.end()).find("--module NAME"), std::string::npos);
}

TEST(Rc16Tool, WrestoolListsAndExtractsWhatRc16Wrote) {
    if (!wrestool_available()) GTEST_SKIP() << "wrestool (Debian package icoutils) is not installed";
    TempDir dir;
    const fs::path script = write_every_statement_script(dir.path());
    const fs::path module = dir / "EVERY.DLL";
    auto run = run_command(rc16_command({script.string(), "-o", module.string(), "--module", "EVERY", "-I",
                                         include_dir(), "-I", (dir / "art").string()}));
    ASSERT_EQ(run.exit_status, 0) << run.err;
    expect_wrestool_agrees(module);

    // Converted back to files, the bitmap and the icon are the files they
    // came from. wrestool appends as many zero bytes to an icon file as the
    // group resource is long (it starts its size count from that).
    auto bitmap = run_command({"wrestool", "-x", "-t", "2", "-n", "Picture", module.string()});
    EXPECT_EQ(bitmap.out, make_bmp(24, 8));
    auto icon = run_command({"wrestool", "-x", "-t", "14", "-n", "AppIcon", module.string()});
    const auto original = make_ico(32);
    ASSERT_GE(icon.out.size(), original.size());
    EXPECT_EQ(std::vector<uint8_t>(icon.out.begin(), icon.out.begin() + static_cast<std::ptrdiff_t>(original.size())),
              original);
}

}  // namespace
