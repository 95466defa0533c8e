// The rc16 command: its options, the files it writes, its exit status, and
// the modules it writes as wrestool sees them.
#include <gtest/gtest.h>

#include <algorithm>

#include "win16/styles.h"

#include "every_statement.h"
#include "ne/dialog_template.h"
#include "ne/ne_reader.h"
#include "test_files.h"
#include "wrestool_check.h"

namespace {

namespace fs = std::filesystem;
using namespace rc16_test;

// Puts the path of the built rc16 in front of the arguments, giving the full command that
// run_command() starts as a separate process. The tests below then judge the tool from outside, by
// its exit status, its output streams and the files it leaves.
std::vector<std::string> rc16_command(std::vector<std::string> args) {
    args.insert(args.begin(), built_tool("rc16").string());
    return args;
}

std::string include_dir() { return (source_dir() / "win16" / "include").string(); }

TEST(Rc16Tool, WritesTheModuleAndItsDependencies) {
    TempDir dir;
    const fs::path script = write_every_statement_script(dir.path());
    const fs::path module = dir / "EVERY.DLL", depfile = dir / "EVERY.d";
    // Passes -I once with the directory as a separate argument and once joined to it, so both
    // spellings are covered.
    auto run = run_command(rc16_command({script.string(), "-o", module.string(), "--module", "EVERY", "-I",
                                         include_dir(), "-I" + (dir / "art").string(), "--depfile", depfile.string()}));
    ASSERT_EQ(run.exit_status, 0) << run.err;
    // Reads the file back from disk, so the checks cover what was really written and not what the
    // compiler held in memory.
    auto read = win16::ne::read_ne_module(read_bytes(module));
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->module_name, "EVERY");
    EXPECT_EQ(read->description, "EVERY") << "the description defaults to the module name";
    EXPECT_TRUE(read->is_library());
    auto rule = read_bytes(depfile);
    const std::string text(rule.begin(), rule.end());
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // rule begins with its target and a colon, as make expects.
    EXPECT_EQ(text.rfind(module.string() + ":", 0), 0u) << text;
    for (const char* input : {"every.rc", "ids.h", "styles.h", "picture.bmp", "raw.bin"})
        EXPECT_NE(text.find(input), std::string::npos) << input << " missing from " << text;
}

TEST(Rc16Tool, TheOutputNameChoosesProgramOrLibrary) {
    TempDir dir;
    write_text(dir / "one.rc", "STRINGTABLE BEGIN 1 \"one\" END\n");
    // The extension decides, whatever its case: "ONE.Dll" must give a library just as "one.dll"
    // does. The first element is spelled as a pair so that the type of the whole list can be
    // deduced from it.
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
    // Status 1 is for a compilation or a write that failed; a bad command line gives 2.
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find("bad.rc:4: expected the text of string 2"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(dir / "BAD.DLL.tmp"));
}

// Sorted because a directory is listed in no particular order, and two listings are compared as
// whole lists. Subdirectories appear by name, but their contents do not.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Rc16Tool, AFailedWriteFailsAndLeavesTheOldOutputWhole) {
    TempDir dir;
    const fs::path script = write_every_statement_script(dir.path());
    const fs::path module = dir / "EVERY.DLL", depfile = dir / "EVERY.d";
    // Runs the same script each time with only the size limit and the two output paths changed. A
    // limit of 0 lets the run write its files in full.
    const auto compile = [&](uint64_t file_size_limit, const fs::path& output, const fs::path& deps) {
        return run_command(rc16_command({script.string(), "-o", output.string(), "--module", "EVERY", "-I",
                                         include_dir(), "-I", (dir / "art").string(), "--depfile", deps.string()}),
                           file_size_limit);
    };
    // The first run has to succeed: it creates the old outputs that the failing runs below must
    // leave alone.
    auto good = compile(0, module, depfile);
    ASSERT_EQ(good.exit_status, 0) << good.err;
    const auto old_module = read_bytes(module), old_depfile = read_bytes(depfile);
    // The next run may write only 1024 bytes to a file. A smaller module would fit, and the failed
    // write would not happen.
    ASSERT_GT(old_module.size(), 1024u);
    // Taken before the test makes its own directories, which is why those are removed from the
    // later listing.
    const auto files_before = names_in(dir.path());

    // The disk fills up while the module is written.
    auto full = compile(1024, module, depfile);
    EXPECT_EQ(full.exit_status, 1);
    EXPECT_NE(full.err.find("rc16: cannot write " + module.string()), std::string::npos) << full.err;

    // An output or dependency file that names a directory.
    fs::create_directories(dir / "ADIR.DLL");
    auto into_directory = compile(0, dir / "ADIR.DLL", depfile);
    EXPECT_EQ(into_directory.exit_status, 1);
    EXPECT_NE(into_directory.err.find("ADIR.DLL: is a directory"), std::string::npos) << into_directory.err;
    fs::create_directories(dir / "deps");
    // Here the module's path is good and only the dependency file's is not, yet the whole run has
    // to fail.
    auto deps_into_directory = compile(0, module, dir / "deps");
    EXPECT_EQ(deps_into_directory.exit_status, 1);
    EXPECT_NE(deps_into_directory.err.find("deps: is a directory"), std::string::npos) << deps_into_directory.err;

    // Compared after all three failing runs, so damage done by any of them shows here.
    EXPECT_EQ(read_bytes(module), old_module);
    EXPECT_EQ(read_bytes(depfile), old_depfile);
    // A temporary file left by a failed run would appear as an extra name. ADIR.DLL and deps were
    // made by the test itself and do not count.
    auto files_after = names_in(dir.path());
    std::erase(files_after, "ADIR.DLL");
    std::erase(files_after, "deps");
    EXPECT_EQ(files_after, files_before) << "nothing is left behind";
}

TEST(Rc16Tool, AScriptThatIsADirectoryIsNamed) {
    TempDir dir;
    fs::create_directories(dir / "script.rc");
    auto run = run_command(rc16_command({(dir / "script.rc").string(), "-o", (dir / "X.DLL").string(), "--module", "X"}));
    EXPECT_EQ(run.exit_status, 1);
    // Compares the whole of the error output, so nothing may be printed before or after this one
    // line. It has no line number because the fault is the script file itself.
    EXPECT_EQ(run.err, (dir / "script.rc").string() + ": is a directory, not a file\n");
}

// A script as the Windows SDK wrote them: windows.h without -I, its style
// names, a header of the program's whose C declarations are skipped.
TEST(Rc16Tool, IncludesWindowsHAsSdkScriptsDo) {
    TempDir dir;
    write_text(dir / "ids.h", "#ifndef IDS_H\n#define IDS_H\n#define IDD_ABOUT 100\nint about(HWND hwnd);\n#endif\n");
    write_text(dir / "sdk.rc", R"(#include <windows.h>
#include "ids.h"
#ifndef RC_INVOKED
#error the resource compiler defines RC_INVOKED
#endif
IDD_ABOUT DIALOG 10, 10, 160, 80
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "About"
BEGIN
    CONTROL "", 101, "listbox", LBS_STANDARD | WS_TABSTOP | WS_CHILD, 5, 5, 100, 40
    EDITTEXT 102, 5, 50, 100, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "OK", IDOK, 110, 60, 40, 14
END
)");
    const fs::path module = dir / "SDK.DLL";
    // No -I is given, so the tool has to find windows.h by itself.
    auto run = run_command(rc16_command({(dir / "sdk.rc").string(), "-o", module.string(), "--module", "SDK",
                                         "--depfile", (dir / "sdk.d").string()}));
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto read = win16::ne::read_ne_module(read_bytes(module));
    ASSERT_TRUE(read) << read.error().message;
    // The number 100 comes from IDD_ABOUT in ids.h. Finding the dialog under it shows that the
    // header's definitions were used even though it also holds a C declaration.
    const auto* resource = read->find_resource(win16::ne::resource_type::dialog, 100);
    ASSERT_NE(resource, nullptr);
    auto dialog = win16::ne::decode_dialog_template(resource->data);
    ASSERT_TRUE(dialog) << dialog.error().message;
    EXPECT_EQ(dialog->style, uint32_t(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU));
    ASSERT_EQ(dialog->items.size(), 3u);
    // LBS_STANDARD stands for the first four styles here. WS_VISIBLE is not in the script's
    // CONTROL line; the compiler adds it.
    EXPECT_EQ(dialog->items[0].style,
              uint32_t(LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_CHILD | WS_VISIBLE));
    // The script asks only for ES_AUTOHSCROLL. The other bits are the defaults of an EDITTEXT
    // statement.
    EXPECT_EQ(dialog->items[1].style, uint32_t(WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL));
    EXPECT_EQ(dialog->items[2].id, IDOK);
    auto rule = read_bytes(dir / "sdk.d");
    // A header that the tool found without -I still has to be listed as a dependency.
    EXPECT_NE(std::string(rule.begin(), rule.end()).find("windows.h"), std::string::npos);
}

// The cases are no arguments, no output, no module name, an -o without its value, and an unknown
// option after an otherwise complete line. The test writes no x.rc, so status 2 with the usage
// text shows that the arguments were refused before the script was looked for.
TEST(Rc16Tool, RefusesIncompleteCommandLines) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"x.rc"}, {"x.rc", "-o", "X.DLL"}, {"x.rc", "-o"}, {"x.rc", "-o", "X.DLL", "--module", "X", "--bogus"}}) {
        auto run = run_command(rc16_command(args));
        EXPECT_EQ(run.exit_status, 2) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("usage: rc16"), std::string::npos) << run.err;
    }
    // Asking for help is not an error: the text goes to standard output and the status is 0.
    auto help = run_command(rc16_command({"--help"}));
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(std::string(help.out.begin(), help.out.end()).find("--module NAME"), std::string::npos);
}

TEST(Rc16Tool, WrestoolListsAndExtractsWhatRc16Wrote) {
    // wrestool is an outside program, so a machine without it skips the test instead of failing
    // it.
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
    // Has to hold before the next check, which takes that many bytes from the start of the output;
    // with a shorter output the range would run past its end.
    ASSERT_GE(icon.out.size(), original.size());
    // Only the first original.size() bytes are compared, which leaves out the added zeros.
    EXPECT_EQ(std::vector<uint8_t>(icon.out.begin(), icon.out.begin() + static_cast<std::ptrdiff_t>(original.size())),
              original);
}

}  // namespace
