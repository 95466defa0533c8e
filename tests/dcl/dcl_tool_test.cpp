// The dcl command, run as a user would run it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "corpus.h"

namespace dcl_test {
namespace {

namespace fs = std::filesystem;

class DclTool : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("LV_BIN_DIR");
        tool = bin ? fs::path(bin) / "dcl" : fs::path();
        if (!fs::is_regular_file(tool)) GTEST_SKIP() << "dcl is not built";
        dir = fs::temp_directory_path() / ("dcl-tool-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Runs dcl with the arguments (through the shell, after `prefix`);
    // returns its exit code, stderr in `errors`.
    int run(const std::string& args, const std::string& prefix = "") {
        const std::string command = prefix + tool.string() + " " + args + " 2>" + (dir / "stderr").string();
        const int status = std::system(command.c_str());
        std::ifstream in(dir / "stderr");
        errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    Bytes read(const char* name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void write(const char* name, const Bytes& bytes) const {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }

    fs::path tool, dir;
    std::string errors;
};

TEST_F(DclTool, RoundTripsThroughFilesAndPipes) {
    const Bytes data = make_data(Kind::text, 20000);
    write("in.txt", data);
    ASSERT_EQ(run("implode --ascii --dict 2048 " + path("in.txt") + " " + path("in.dcl")), 0) << errors;
    EXPECT_EQ(read("in.dcl").at(0), 1);
    EXPECT_EQ(read("in.dcl").at(1), 5);
    ASSERT_EQ(run("explode - - < " + path("in.dcl") + " > " + path("out.txt")), 0) << errors;
    EXPECT_EQ(read("out.txt"), data);
}

TEST_F(DclTool, StreamsThroughPipesLongerThanAnyBuffer) {
    const Bytes data = make_data(Kind::binary, 3 << 20);
    write("in.bin", data);
    ASSERT_EQ(run("implode - - < " + path("in.bin") + " | " + tool.string() + " explode - - | cat > " + path("out.bin")),
              0)
        << errors;
    EXPECT_EQ(read("out.bin"), data);
}

TEST_F(DclTool, AFullDiskFailsAndLeavesTheOldOutputWhole) {
    const Bytes data = make_data(Kind::noise, 200000);
    write("in.bin", data);
    ASSERT_EQ(run("implode " + path("in.bin") + " " + path("in.dcl")), 0) << errors;
    write("old.out", {'o', 'l', 'd'});
    // Files may grow to 16 blocks only, as on a disk that fills up; the
    // shell's ignored SIGXFSZ stays ignored in dcl, whose write then fails.
    const std::string full = "trap '' XFSZ; ulimit -f 16; ";
    for (const std::string& command : {"explode " + path("in.dcl"), "implode " + path("in.bin")}) {
        EXPECT_EQ(run(command + " " + path("old.out"), full), 1) << command;
        EXPECT_NE(errors.find("dcl: " + path("old.out") + ": File too large"), std::string::npos) << errors;
        EXPECT_EQ(read("old.out"), (Bytes{'o', 'l', 'd'})) << command;
        EXPECT_EQ(run(command + " " + path("new.out"), full), 1) << command;
        EXPECT_FALSE(fs::exists(dir / "new.out")) << command;
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"in.bin", "in.dcl", "old.out", "stderr"})) << "nothing left behind";
}

// Only a plain file is replaced: a device is written as it is, and a link
// stays, with the file it leads to replaced.
TEST_F(DclTool, WritesDevicesDirectlyAndFollowsLinks) {
    const Bytes data = make_data(Kind::text, 5000);
    write("in.txt", data);
    ASSERT_EQ(run("implode " + path("in.txt") + " " + path("in.dcl")), 0) << errors;
    EXPECT_EQ(run("explode " + path("in.dcl") + " /dev/null"), 0) << errors;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    write("target.txt", {'o', 'l', 'd'});
    fs::create_symlink("target.txt", dir / "link.txt");
    ASSERT_EQ(run("explode " + path("in.dcl") + " " + path("link.txt")), 0) << errors;
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read("target.txt"), data);
}

TEST_F(DclTool, NamesADirectoryGivenForAFile) {
    fs::create_directories(dir / "sub");
    write("in.bin", make_data(Kind::text, 1000));
    EXPECT_EQ(run("explode " + path("sub") + " " + path("out")), 1);
    EXPECT_EQ(errors, "dcl: " + path("sub") + ": is a directory, not a file\n");
    EXPECT_EQ(run("implode " + path("in.bin") + " " + path("sub")), 1);
    EXPECT_EQ(errors, "dcl: " + path("sub") + ": is a directory, not a file\n");
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(DclTool, SaysInOneLineWhyAStreamIsNotValid) {
    write("bad.dcl", {0x00, 0x06, 0x01});
    EXPECT_NE(run("explode " + path("bad.dcl") + " " + path("out")), 0);
    EXPECT_EQ(errors, "dcl: " + path("bad.dcl") +
                          ": not a valid implode stream: the data ends before the end-of-stream code\n");
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(DclTool, RefusesBadArgumentsAndHelps) {
    EXPECT_EQ(run("implode --dict 999 a b"), 2);
    EXPECT_NE(errors.find("1024, 2048 or 4096"), std::string::npos);
    EXPECT_EQ(run("squeeze a b"), 2);
    EXPECT_EQ(run("--help > " + path("help")), 0);
    const Bytes help = read("help");
    EXPECT_NE(std::string(help.begin(), help.end()).find("dcl implode [--ascii]"), std::string::npos);
}

}  // namespace
}  // namespace dcl_test
