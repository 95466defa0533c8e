#include "fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace mkdist_test {

fs::path sample_distribution_dir() {
    const char* bin = std::getenv("LV_BIN_DIR");
    return bin ? fs::path(bin).parent_path() / "dist" : fs::path();
}

void MkdistTest::SetUp() {
    root = fs::temp_directory_path() /
           ("mkdist-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    make_file("src/SETUP.EXE", 3000, 9);
    make_file("src/qfm/QFMSETUP.EXE", 1500, 8);
    make_text("src/qfm/QFM.INF", "[Fonts]\r\n");
}

void MkdistTest::TearDown() { fs::remove_all(root); }

void MkdistTest::make_file(const std::string& relative, std::size_t size, uint8_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    // Half text, half noise: compressible, but not to nothing.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = (i / 64) % 2 ? static_cast<char>(rng()) : "LUMIVEX "[i % 8];
    make_text(relative, bytes);
}

void MkdistTest::make_text(const std::string& relative, const std::string& text) {
    const fs::path path = root / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<uint8_t> MkdistTest::read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string MkdistTest::write_manifest(const std::string& groups, uint64_t disk_size) {
    return write_manifest(groups, std::to_string(disk_size));
}

std::string MkdistTest::write_manifest(const std::string& groups, const std::string& disk_size) {
    manifest_text = "[InstallOptions]\n"
                    "Product=KL1.0\n"
                    "Market=ROM\n"
                    "ViewerVersion=Full\n"
                    "DefAppDir=\\LUMIVEX\n"
                    "[Media]\n"
                    "DiskSize=" + disk_size + "\n"
                    "Label=Test\n"
                    "SetupProgram=src/SETUP.EXE\n"
                    "FontManagerDir=src/qfm\n" +
                    groups;
    manifest_path = (root / "test.manifest").string();
    make_text("test.manifest", manifest_text);
    return manifest_path;
}

int MkdistTest::line_of(const std::string& text) const {
    const std::size_t at = manifest_text.find(text);
    if (at == std::string::npos) return 0;
    return 1 + static_cast<int>(std::count(manifest_text.begin(), manifest_text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

win16::Result<mkdist::Distribution> MkdistTest::build(const std::string& groups, uint64_t disk_size) {
    return build(groups, std::to_string(disk_size));
}

win16::Result<mkdist::Distribution> MkdistTest::build(const std::string& groups, const std::string& disk_size) {
    auto manifest = mkdist::read_manifest(write_manifest(groups, disk_size));
    if (!manifest) return manifest.error();
    return mkdist::build_distribution(*manifest);
}

}  // namespace mkdist_test
