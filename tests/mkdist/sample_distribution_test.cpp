// The sample distribution that the build makes in build/dist: three
// floppies whose every file is where the install script says, and whose
// viewer carries the name fields that the setup program fills in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dos_names.h"
#include "text/ini_document.h"
#include "win16/dcl_buffers.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path dist_dir() {
    const char* bin = std::getenv("LV_BIN_DIR");
    return bin ? fs::path(bin).parent_path() / "dist" : fs::path();
}

// "disk,name,size,method,directory"
void check_entry(const fs::path& floppy, const std::string& fields, const std::string& source_name = "") {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = fields.find(',', start);
        f.push_back(fields.substr(start, comma - start));
        start = comma + 1;
    }
    const std::string name = source_name.empty() ? f[1] : source_name;
    const bool stored = f[3] == "N";
    const fs::path on_disk = floppy / ("DISK" + f[0]) / (stored ? name : mkdist::compressed_name(name));
    ASSERT_TRUE(fs::is_regular_file(on_disk)) << on_disk;
    std::vector<uint8_t> bytes = read(on_disk);
    if (!stored) {
        auto expanded = win16::dcl::explode(bytes);
        ASSERT_TRUE(expanded.ok()) << on_disk;
        bytes = std::move(*expanded);
    }
    EXPECT_EQ(std::to_string(bytes.size()), f[2]) << on_disk;
}

TEST(SampleDistribution, EveryEntryIsOnItsDisk) {
    const fs::path floppy = dist_dir() / "floppy";
    if (!fs::is_directory(floppy)) GTEST_SKIP() << "the sample distribution is not built";
    EXPECT_TRUE(fs::is_directory(floppy / "DISK3"));
    EXPECT_FALSE(fs::exists(floppy / "DISK4"));
    EXPECT_TRUE(fs::is_regular_file(floppy / "QFM" / "ProgDisk"));
    for (const char* layout : {"network/qfm/ProgDisk", "flat/KLUNPACK.INI", "flat/ProgDisk", "flat/DISK3"})
        EXPECT_TRUE(fs::is_regular_file(dist_dir() / layout)) << layout;

    const auto text = read(floppy / "DISK1" / "KLUNPACK.INI");
    auto script = win16::text::parse_ini(std::string(text.begin(), text.end()), "KLUNPACK.INI");
    ASSERT_TRUE(script.ok()) << script.error().message;
    int entries = 0;
    for (const auto& section : script->sections) {
        for (const auto& entry : section.entries) {
            if (!entry.key.empty() && std::isdigit(static_cast<unsigned char>(entry.key[0]))) {
                check_entry(floppy, entry.value);
                ++entries;
            } else if (entry.key.rfind("Language-", 0) == 0) {
                // language,target,disk,sourcename,size,method,directory
                const std::size_t second = entry.value.find(',', entry.value.find(',') + 1);
                const std::string fields = entry.value.substr(second + 1);
                check_entry(floppy, fields, fields.substr(fields.find(',') + 1, fields.find(',', fields.find(',') + 1) - fields.find(',') - 1));
                ++entries;
            }
        }
    }
    EXPECT_GT(entries, 10);
    for (int disk = 1; disk <= 3; ++disk) {
        const auto marker = read(floppy / ("DISK" + std::to_string(disk)) / ("DISK" + std::to_string(disk)));
        EXPECT_EQ(std::string(marker.begin(), marker.end()).rfind("DISK" + std::to_string(disk) + ",KL1.0", 0), 0u);
    }
}

TEST(SampleDistribution, TheViewerCarriesTheNameFields) {
    const fs::path viewer = dist_dir() / "flat" / "RUZIZEDU.EX_";
    if (!fs::is_regular_file(viewer)) GTEST_SKIP() << "the sample distribution is not built";
    auto program = win16::dcl::explode(read(viewer));
    ASSERT_TRUE(program.ok());
    std::string fields = "(";
    for (int i = 0; i < 10; ++i) fields += "USER";
    for (int i = 0; i < 10; ++i) fields += "CORP";
    const std::string bytes(program->begin(), program->end());
    EXPECT_EQ(bytes.size(), 1048576u);
    EXPECT_GT(bytes.find(fields), 500000u);
    EXPECT_NE(bytes.find(fields), std::string::npos);
}

}  // namespace
