// Diskette images in a floppy drive: the platform reads their FAT12 file
// system itself, read-only, with the image's label, free space and names.
#include <windows.h>

#include <win16/dosrt.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/task_test.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample distribution's first disk, as mkdist makes its image and its
// directory.
fs::path sample(const std::string& layout, const std::string& name) {
    return fs::path(LV_BUILD_BIN_DIR) / ".." / "dist" / layout / name;
}

machine::NewMachineOptions floppy_image() {
    machine::NewMachineOptions o;
    o.floppies = {sample("images", "DISK1.IMG").string()};
    return o;
}

class DiskImage : public lvtest::KernelTest {
protected:
    DiskImage() : KernelTest(floppy_image(), [](win16::MachineSpec& spec) { spec.drives[0].inserted = 0; }) {}

    std::string read_dos(const char* path) {
        OFSTRUCT of;
        HFILE h = OpenFile(path, &of, OF_READ);
        if (h == HFILE_ERROR) return "<" + std::to_string(of.nErrCode) + ">";
        std::string out;
        char block[4096];
        for (UINT n; (n = _lread(h, block, sizeof block)) != 0 && n != UINT(HFILE_ERROR);) out.append(block, n);
        _lclose(h);
        return out;
    }
};

TEST_F(DiskImage, ItsFilesReadAsTheDirectoryOfTheSameDiskHoldsThem) {
    if (!fs::exists(sample("images", "DISK1.IMG"))) GTEST_SKIP() << "the sample's images are not built";
    for (const auto& entry : fs::directory_iterator(sample("floppy", "DISK1"))) {
        std::string name = "A:\\" + entry.path().filename().string();
        EXPECT_TRUE(read_dos(name.c_str()) == slurp(entry.path())) << name;
    }
    struct find_t found;
    ASSERT_EQ(_dos_findfirst("A:\\*.*", _A_VOLID, &found), 0u);
    EXPECT_STREQ(found.name, "LUMIVEX D1");
    diskfree_t df{};
    ASSERT_EQ(_dos_getdiskfree(1, &df), 0u);
    EXPECT_EQ(df.bytes_per_sector * df.sectors_per_cluster, 512u);
    EXPECT_EQ(df.total_clusters, 2847u);  // a 1.44 MB diskette's
    EXPECT_LT(df.avail_clusters, 100u);
}

}  // namespace
