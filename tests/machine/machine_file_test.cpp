#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "machine/machine_file.h"
#include "machine/new_machine.h"
#include "support/temp_machine.h"

namespace {

using machine::parse_machine;

TEST(MachineFile, NewMachineLooksLikeAFreshWindowsInstall) {
    lvtest::TempDir tmp;
    auto dir = (tmp.path() / "pc").string();
    auto spec = machine::create_machine(dir, {});
    ASSERT_TRUE(spec) << spec.error().message;
    for (const char* f : {"machine.ini", "drive_c/WINDOWS/WIN.INI", "drive_c/WINDOWS/SYSTEM.INI",
                          "drive_c/WINDOWS/PROGMAN.INI", "drive_c/WINDOWS/SYSTEM", "drive_c/TEMP"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / f)) << f;

    auto loaded = machine::load_machine(dir);
    ASSERT_TRUE(loaded) << loaded.error().message;
    const auto& s = loaded.value();
    EXPECT_EQ(s.cpu, win16::Cpu::i486);
    ASSERT_EQ(s.drives.size(), 2u);
    EXPECT_EQ(s.drives[0].letter, 'A');
    EXPECT_EQ(s.drives[0].kind, win16::DriveKind::removable);
    EXPECT_EQ(s.drives[0].inserted, -1);
    EXPECT_EQ(s.drives[1].host_dir, (std::filesystem::absolute(dir) / "drive_c").lexically_normal().string());
    bool has_temp = false;
    for (const auto& [k, v] : s.environment) has_temp |= (k == "TEMP" && v == "C:\\TEMP");
    EXPECT_TRUE(has_temp);

    // The file written reads back as the same machine.
    auto again = parse_machine(machine::machine_file_text(s, dir), "machine.ini", dir);
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(machine::machine_file_text(again.value(), dir), machine::machine_file_text(s, dir));
}

TEST(MachineFile, RemovableDrivesListTheirDisks) {
    auto spec = parse_machine(
        "[drive.A]\nkind=removable\ncapacity=1440K\ndisk1=d1\ndisk1.label=SETUP 1\ndisk2=/abs/d2\ninserted=2\n"
        "[drive.C]\nkind=fixed\npath=c\ncapacity=100M\n",
        "machine.ini", "/pc");
    ASSERT_TRUE(spec) << spec.error().message;
    const auto& a = spec.value().drives[0];
    ASSERT_EQ(a.disks.size(), 2u);
    EXPECT_EQ(a.disks[0].host_dir, "/pc/d1");
    EXPECT_EQ(a.disks[0].label, "SETUP 1");
    EXPECT_EQ(a.disks[1].host_dir, "/abs/d2");
    EXPECT_EQ(a.inserted, 1);
    EXPECT_EQ(a.capacity, 1440u * 1024);
    EXPECT_EQ(spec.value().drives[1].capacity, 100u * 1024 * 1024);
}

TEST(MachineFile, MalformedFilesAreRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[machine]\ncpu=8088\n[drive.C]\nkind=fixed\npath=c\ncapacity=1M\n", "machine.ini:2: cpu must be"},
        {"[machine]\nthis is no key\n", "machine.ini:2: expected [section]"},
        {"[drive.C]\nkind=fixed\npath=c\n", "machine.ini:1: drive C: needs capacity="},
        {"[drive.C]\nkind=floppy\n", "machine.ini:2: kind must be"},
        {"[drive.A]\nkind=removable\ncapacity=1M\ndisk1=x\ninserted=3\n[drive.C]\nkind=fixed\npath=c\ncapacity=1M\n",
         "machine.ini:5: drive A: has no disk 3"},
        {"[drive.C]\nkind=fixed\npath=c\ncapacity=1M\nspeed=fast\n", "machine.ini:5: unknown key 'speed'"},
        {"[drives]\n", "machine.ini:1: unknown section"},
        {"[drive.C]\nkind=fixed\npath=c\ncapacity=1M\n[drive.c]\n", "machine.ini:5: section [drive.c] already"},
    };
    for (const auto& c : cases) {
        auto spec = parse_machine(c.text, "machine.ini", "/pc");
        ASSERT_FALSE(spec) << c.text;
        EXPECT_NE(spec.error().message.find(c.message), std::string::npos) << spec.error().message;
    }
}

TEST(MachineFile, NewMachineRefusesADirectoryInUse) {
    lvtest::TempDir tmp;
    std::ofstream(tmp.path() / "something") << "x";
    auto spec = machine::create_machine(tmp.path().string(), {});
    ASSERT_FALSE(spec);
    EXPECT_NE(spec.error().message.find("not empty"), std::string::npos);
}

}  // namespace
