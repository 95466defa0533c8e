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

// Values the file holds in quotes, or with a carriage return of their own:
// written back, they read as the very same values.
TEST(MachineFile, ValuesThatNeedTheirQuotesReadBackAsThemselves) {
    const char* values[] = {"\"X\r\"", "\"\rX\"", "A\rB", "\" Two blanks \"", "\"'quoted'\"", "'\"both\"'",
                            "\"\"\"\"", "X\"", "\"\t\""};
    for (const char* v : values) {
        std::string text = std::string("[environment]\nVALUE=") + v + "\n[drive.C]\nkind=fixed\npath=" + v +
                           "\ncapacity=100M\nlabel=" + v + "\n[drive.A]\nkind=removable\ncapacity=1440K\ndisk1=d1\ndisk1.label=" + v + "\n";
        auto spec = parse_machine(text, "machine.ini", "/pc");
        ASSERT_TRUE(spec) << spec.error().message;
        std::string written = machine::machine_file_text(spec.value(), "/pc");
        auto again = parse_machine(written, "machine.ini", "/pc");
        ASSERT_TRUE(again) << again.error().message;
        EXPECT_EQ(again.value().environment.back().second, spec.value().environment.back().second) << v;
        EXPECT_EQ(again.value().drives[0].label, spec.value().drives[0].label) << v;
        EXPECT_EQ(again.value().drives[0].host_dir, spec.value().drives[0].host_dir) << v;
        EXPECT_EQ(again.value().drives[1].disks[0].label, spec.value().drives[1].disks[0].label) << v;
        EXPECT_EQ(machine::machine_file_text(again.value(), "/pc"), written) << v;
    }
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
        // Numbers out of range, however large, and bytes that are no text.
        {"[drive.A]\nkind=removable\ncapacity=1M\ndisk1=x\ninserted=2147483648\n", "machine.ini:5: inserted is"},
        {"[drive.A]\nkind=removable\ncapacity=1M\ndisk1=x\ninserted=4294967297\n", "machine.ini:5: inserted is"},
        {"[drive.C]\nkind=fixed\npath=c\ncapacity=18014398509481985M\n", "machine.ini:4: capacity is"},
        {"[drive.C]\nkind=fixed\npath=c\ncapacity=4097M\n", "machine.ini:4: capacity is"},
        {"[drive.C]\nkind=fixed\npath=c\ncapacity=+1M\n", "machine.ini:4: capacity is"},
        {"[machine]\nmemory=18446744073709551617\n", "machine.ini:2: memory is"},
        {"[machine]\nscreen=5000x5000\n", "machine.ini:2: screen is"},
        {"[machine]\nscreen=640x480x8\n", "machine.ini:2: screen is"},
        {"[machine]\ntimezone=+-99:00\n", "machine.ini:2: timezone is"},
        {"[machine]\ntimezone=+15:00\n", "machine.ini:2: timezone is"},
        {"[machine]\nbootdrive=1\n", "machine.ini:2: bootdrive is a drive letter"},
        {"[machine]\nbootdrive=Q\n[drive.C]\nkind=fixed\npath=c\ncapacity=1M\n", "machine.ini:2: bootdrive Q: is no drive"},
        {"[machine]\ncpu=\x1b[2J\xff\n", "machine.ini:2: cpu must be 8086, 186, 286, 386 or 486, not '\\x1B[2J\\xFF'"},
        {"\x01\x02\n", "machine.ini:1: expected [section], key=value or ;comment, found '\\x01\\x02'"},
    };
    for (const auto& c : cases) {
        auto spec = parse_machine(c.text, "machine.ini", "/pc");
        ASSERT_FALSE(spec) << c.text;
        EXPECT_NE(spec.error().message.find(c.message), std::string::npos) << spec.error().message;
    }
}

TEST(MachineFile, TheCommandLineKeepsTheFilesRanges) {
    int minutes = 0, w = 0, h = 0;
    uint64_t bytes = 0;
    uint32_t kb = 0;
    EXPECT_TRUE(machine::parse_timezone("-05:30", minutes));
    EXPECT_EQ(minutes, -330);
    EXPECT_TRUE(machine::parse_timezone("+1:00", minutes));
    EXPECT_EQ(minutes, 60);
    for (const char* bad : {"+-99:00", "+99:00", "+01:60", "01:00", "+01:00x", "+:00", "+1:0"})
        EXPECT_FALSE(machine::parse_timezone(bad, minutes)) << bad;
    EXPECT_TRUE(machine::parse_screen("800x600", w, h));
    EXPECT_EQ(w * 10000 + h, 8000600);
    for (const char* bad : {"5000x5000", "640x", "x480", "-640x480", "319x200", "99999999999999999999x480"})
        EXPECT_FALSE(machine::parse_screen(bad, w, h)) << bad;
    EXPECT_TRUE(machine::parse_capacity("4096M", bytes));
    EXPECT_EQ(bytes, machine::kMaxCapacity);
    for (const char* bad : {"4097M", "4194305K", "17592186044416M", "-1", "1G", "", "M"})
        EXPECT_FALSE(machine::parse_capacity(bad, bytes)) << bad;
    EXPECT_FALSE(machine::parse_memory("639", kb));
    EXPECT_FALSE(machine::parse_memory("4294968296", kb));
}

TEST(MachineFile, NewMachineWritesOnlyAFileThatReadsBack) {
    lvtest::TempDir tmp;
    // A host directory whose name breaks a line could not be kept in machine.ini.
    auto odd = tmp.path() / "disk\nkind=fixed";
    std::filesystem::create_directories(odd);
    machine::NewMachineOptions options;
    options.floppies = {odd.string()};
    auto dir = tmp.path() / "pc";
    auto spec = machine::create_machine(dir.string(), options);
    ASSERT_FALSE(spec);
    EXPECT_NE(spec.error().message.find("machine.ini could not hold this machine"), std::string::npos)
        << spec.error().message;
    EXPECT_FALSE(std::filesystem::exists(dir / "machine.ini"));
}

TEST(MachineFile, AMachineFileThatIsADirectoryIsNamedAsOne) {
    lvtest::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "machine.ini");
    auto spec = machine::load_machine(tmp.path().string());
    ASSERT_FALSE(spec);
    EXPECT_NE(spec.error().message.find("machine.ini: is a directory, not a file"), std::string::npos)
        << spec.error().message;
}

TEST(MachineFile, NewMachineRefusesADirectoryInUse) {
    lvtest::TempDir tmp;
    std::ofstream(tmp.path() / "something") << "x";
    auto spec = machine::create_machine(tmp.path().string(), {});
    ASSERT_FALSE(spec);
    EXPECT_NE(spec.error().message.find("not empty"), std::string::npos);
}

}  // namespace
