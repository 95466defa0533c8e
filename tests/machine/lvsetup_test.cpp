// The lvsetup command, run as a user would run it: bad numbers, files that
// are directories, and outputs that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_machine.h"

namespace {

namespace fs = std::filesystem;

class Lvsetup : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("LV_BIN_DIR");
        tool_ = fs::path(bin ? bin : LV_BUILD_BIN_DIR) / "lvsetup";
        if (!fs::is_regular_file(tool_)) GTEST_SKIP() << "lvsetup is not built";
    }
    // Runs lvsetup with the arguments (a shell's words); its exit code, and
    // what it said on standard error in `said`.
    int run(const std::string& args) {
        std::string command = tool_.string() + " " + args + " 2>" + path("stderr");
        int status = std::system(command.c_str());
        std::ifstream in(path("stderr"));
        said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string path(const std::string& name) const { return (tmp_.path() / name).string(); }
    std::string machine() {
        if (!fs::exists(path("pc"))) {
            EXPECT_EQ(run("machine new " + path("pc") + " >/dev/null"), 0) << said;
        }
        return path("pc");
    }

    lvtest::TempDir tmp_;
    fs::path tool_;
    std::string said;
};

TEST_F(Lvsetup, NumbersOutOfRangeAreUsageErrors) {
    const std::string pc = machine();
    for (const char* args : {"--time-limit -1", "--time-limit 0", "--time-limit 18446744073709551", "--time-limit 604801"}) {
        EXPECT_EQ(run("run --machine " + pc + " " + args + " LVDEMO"), 2) << args;
        EXPECT_NE(said.find("--time-limit takes"), std::string::npos) << said;
    }
    for (const char* args : {"--screen 5000x5000", "--timezone +-99:00", "--capacity 17592186044416M", "--memory -1"}) {
        EXPECT_EQ(run("machine new " + path("other") + " " + args), 2) << args;
        EXPECT_NE(said.find("takes"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(path("other"))) << args;
    }
}

TEST_F(Lvsetup, ADirectoryWhereAFileBelongsIsNamed) {
    const std::string pc = machine();
    fs::create_directory(path("answers"));
    EXPECT_EQ(run("run --machine " + pc + " --answers " + path("answers") + " LVDEMO"), 1);
    EXPECT_NE(said.find(path("answers") + ": is a directory, not a file"), std::string::npos) << said;
    EXPECT_EQ(run("run --machine " + pc + " --answers " + path("none.ini") + " LVDEMO"), 1);
    EXPECT_NE(said.find(path("none.ini") + ": no such file"), std::string::npos) << said;
}

// Files a person names, or that the machine holds, are read only when they
// are regular files of a sensible size: a device gives bytes without end, a
// FIFO would keep the command waiting.
TEST_F(Lvsetup, TextFilesThatAreNoRegularFilesOrFarTooLargeAreRefusedUnread) {
    const std::string pc = machine();
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    {
        std::ofstream huge(path("huge.ini"));
    }
    fs::resize_file(path("huge.ini"), (64ull << 20) + 1);  // sparse: no disk taken
    const struct {
        std::string file;
        std::string told;
    } cases[] = {{"/dev/zero", "/dev/zero: is a character device, not a regular file"},
                 {path("fifo"), path("fifo") + ": is a pipe, not a regular file"},
                 {path("huge.ini"), path("huge.ini") + ": is too large (67108865 bytes)"}};
    for (const auto& c : cases) {
        EXPECT_EQ(run("run --machine " + pc + " --answers " + c.file + " LVDEMO"), 1) << c.file;
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
    }
    fs::rename(path("pc/machine.ini"), path("machine.ini"));
    ASSERT_EQ(mkfifo(path("pc/machine.ini").c_str(), 0600), 0);
    EXPECT_EQ(run("machine show " + pc), 1);
    EXPECT_NE(said.find("machine.ini: is a pipe, not a regular file"), std::string::npos) << said;
}

TEST_F(Lvsetup, InstallOntoAFileIsAUsageError) {
    const fs::path media = tool_.parent_path().parent_path() / "dist" / "floppy";
    if (!fs::is_directory(media)) GTEST_SKIP() << "the sample distribution is not built";
    std::ofstream(path("file")) << "";
    EXPECT_EQ(run("install --machine " + path("file") + " --media " + media.string() + " --unattended --name Ada"), 2);
    EXPECT_NE(said.find(path("file") + ": not a directory"), std::string::npos) << said;
}

TEST_F(Lvsetup, AnOutputThatCannotBeWrittenFailsTheRun) {
    const std::string pc = machine();
    std::ofstream(path("file")) << "x";
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"--transcript /dev/full", "/dev/full: the transcript could not be written in full (No space left on device)"},
        {"--transcript - >/dev/full", "standard output: the transcript could not be written in full"},
        {"--record /dev/full", "/dev/full: cannot be written (No space left on device)"},
        {"--record " + path("missing/answers.ini"), path("missing/answers.ini") + ": cannot be written"},
        {"--transcript " + path("missing/run.log"), path("missing/run.log") + ": cannot be written"},
        {"--shots " + path("file/shots"), path("file/shots") + ": cannot be made"},
        {"--record " + tmp_.path().string(), tmp_.path().string() + ": cannot be written (it is a directory)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run("run --machine " + pc + " --unattended " + c.args + " LVDEMO"), 1) << c.args;
        EXPECT_NE(said.find(c.message), std::string::npos) << c.args << ": " << said;
    }
}

TEST_F(Lvsetup, MachineShowSaysWhereADriveReallyIs) {
    const std::string pc = machine();
    fs::create_directory(path("elsewhere"));
    fs::rename(path("pc/drive_c"), path("elsewhere/c"));
    fs::create_directory_symlink(path("elsewhere/c"), path("pc/drive_c"));
    ASSERT_EQ(run("machine show " + pc + " >" + path("shown")), 0) << said;
    std::ifstream in(path("shown"));
    std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(shown.find(path("pc/drive_c") + " -> " + fs::canonical(path("elsewhere/c")).string()), std::string::npos)
        << shown;
    // What could not be printed is a failure.
    EXPECT_EQ(run("machine show " + pc + " >/dev/full"), 1);
    EXPECT_NE(said.find("standard output could not be written"), std::string::npos) << said;
}

}  // namespace

// A diskette image drive A: could read nothing from is named before the
// machine is made or started, as is a first disk without the setup program.
TEST_F(Lvsetup, ImagesThatAreNoDistributionsDisksAreNamed) {
    const fs::path sample = tool_.parent_path().parent_path() / "dist" / "images";
    if (!fs::is_regular_file(sample / "DISK1.IMG")) GTEST_SKIP() << "the sample's images are not built";
    auto cut = [](const fs::path& from, const fs::path& to, size_t bytes) {
        std::ifstream in(from, std::ios::binary);
        std::string head(bytes, '\0');
        in.read(head.data(), std::streamsize(bytes));
        std::ofstream(to, std::ios::binary) << head.substr(0, size_t(in.gcount()));
    };
    const struct {
        const char* image;  // made otherwise than the sample's
        const char* from;   // the sample's image it is made of
        size_t bytes;
        std::string told;
    } cases[] = {{"DISK1.IMG", "DISK1.IMG", 100000, "DISK1.IMG: no diskette image"},
                 {"DISK1.IMG", "DISK2.IMG", 1474560, "images layout (DISK1.IMG holds no SETUP.EXE)"},
                 {"QFM.IMG", "QFM.IMG", 5, "QFM.IMG: no diskette image"}};
    for (const auto& c : cases) {
        const fs::path media = path("media");
        fs::remove_all(media);
        fs::create_directory(media);
        for (const auto& disk : fs::directory_iterator(sample))
            if (disk.path().filename() != c.image) fs::copy_file(disk.path(), media / disk.path().filename());
        cut(sample / c.from, media / c.image, c.bytes);
        const std::string args = "--media " + media.string() + " --unattended --name Ada >/dev/null";
        EXPECT_EQ(run("install --machine " + path("pc") + " " + args), 2) << c.image << ": " << said;
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(path("pc"))) << c.image;
    }
}
