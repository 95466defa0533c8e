// The sample distribution's floppy images (build/dist/images), read by
// mtools and by DOSBox's own DOS: every disk gives back the files of the
// floppy layout (build/dist/floppy), byte for byte.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "dos_names.h"
#include "fixture.h"
#include "host_tools.h"

namespace mkdist_test {
namespace {

using Files = std::map<std::string, std::vector<uint8_t>>;  // by upper-case name

Files read_directory(const fs::path& dir) {
    Files files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[mkdist::upper_ascii(entry.path().filename().string())] =
            std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
}

// Each image and the floppy it is: DISK1.IMG and DISK1/, ..., QFM.IMG and QFM/.
std::vector<std::pair<fs::path, fs::path>> sample_disks() {
    const fs::path dist = sample_distribution_dir();
    std::vector<std::pair<fs::path, fs::path>> disks;
    for (const auto& entry : fs::directory_iterator(dist / "floppy"))
        disks.emplace_back(dist / "images" / (entry.path().filename().string() + ".IMG"), entry.path());
    std::sort(disks.begin(), disks.end());
    return disks;
}

class SampleImages : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(sample_distribution_dir() / "images")) GTEST_SKIP() << "the sample distribution is not built";
        scratch_ = fs::temp_directory_path() /
                   ("mkdist-sample-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override {
        if (!scratch_.empty()) fs::remove_all(scratch_);
    }
    fs::path scratch_;
};

TEST_F(SampleImages, MtoolsGiveBackEveryFloppy) {
    if (const std::string tool = missing_tool({"mdir", "mcopy", "mlabel", "fsck.fat"}); !tool.empty())
        GTEST_SKIP() << tool << " is not installed (Debian packages mtools, dosfstools)";
    const auto disks = sample_disks();
    ASSERT_EQ(disks.size(), 4u);  // three floppies and the font manager's
    std::size_t images = 0;
    for (const auto& entry : fs::directory_iterator(sample_distribution_dir() / "images")) images += entry.is_regular_file();
    EXPECT_EQ(images, disks.size());
    for (const auto& [image, floppy] : disks) {
        SCOPED_TRACE(image.filename().string());
        const Ran fsck = run_command("fsck.fat -n " + shell_word(image));
        EXPECT_EQ(fsck.status, 0) << fsck.output;
        const std::string name = floppy.filename().string();
        const std::string label = name == "QFM" ? "QFM FONTS" : "LUMIVEX D" + name.substr(4);
        EXPECT_NE(run_command("mlabel -s -i " + shell_word(image) + " ::").output.find("Volume label is " + label + " "),
                  std::string::npos);
        const Files expected = read_directory(floppy);
        Files given;
        for (const std::string& file : image_names(image)) {
            auto bytes = image_file(image, file, scratch_);
            ASSERT_TRUE(bytes.has_value()) << file;
            given[file] = std::move(*bytes);
        }
        EXPECT_EQ(given.size(), expected.size());
        for (const auto& [file, bytes] : expected) {
            ASSERT_TRUE(given.count(file)) << file << " is missing";
            EXPECT_TRUE(given.at(file) == bytes) << file << " differs";
        }
    }
}

// DOSBox mounts each image as drive A: and copies it to a directory of the
// host, mounted as C:, then writes DONE.TXT and exits. It is given two
// minutes however busy the machine is, and ended after them, so that it can
// never hold up the suite.
TEST_F(SampleImages, DosboxCopiesEveryFloppyBack) {
    if (const std::string tool = missing_tool({"dosbox", "timeout"}); !tool.empty())
        GTEST_SKIP() << tool << " is not installed (Debian package dosbox)";
    const auto disks = sample_disks();
    ASSERT_FALSE(disks.empty());
    const fs::path drive_c = scratch_ / "c";
    fs::create_directories(drive_c);
    std::string autoexec = "mount c \"" + drive_c.string() + "\"\n";
    for (const auto& [image, floppy] : disks) {
        const std::string name = floppy.filename().string();
        autoexec += "imgmount a \"" + image.string() + "\" -t floppy\n"
                    "mkdir c:\\" + name + "\n"
                    "copy a:\\*.* c:\\" + name + "\n"
                    "imgmount -u a\n";
    }
    autoexec += "echo done>c:\\DONE.TXT\nexit\n";
    // No window, no sound, no joystick: nothing of the host but files.
    std::ofstream(scratch_ / "dosbox.conf") << "[sdl]\noutput=surface\n"
                                               "[dosbox]\nmachine=svga_s3\nmemsize=4\n"
                                               "[cpu]\ncycles=max\n"
                                               "[mixer]\nnosound=true\n"
                                               "[speaker]\npcspeaker=false\n"
                                               "[joystick]\njoysticktype=none\n"
                                               "[autoexec]\n"
                                            << autoexec;
    const Ran dosbox = run_command("cd " + shell_word(scratch_) + " && HOME=" + shell_word(scratch_) +
                                   " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 10 120 dosbox -conf " +
                                   shell_word(scratch_ / "dosbox.conf") + " -noconsole -exit </dev/null");
    ASSERT_EQ(dosbox.status, 0) << "DOSBox: " << dosbox.output;
    ASSERT_TRUE(fs::is_regular_file(drive_c / "DONE.TXT")) << "DOSBox did not reach the end of its commands:\n"
                                                           << dosbox.output;
    for (const auto& [image, floppy] : disks) {
        SCOPED_TRACE(image.filename().string());
        const fs::path copied = drive_c / floppy.filename();
        ASSERT_TRUE(fs::is_directory(copied)) << dosbox.output;
        EXPECT_EQ(read_directory(copied), read_directory(floppy));
    }
}

}  // namespace
}  // namespace mkdist_test
