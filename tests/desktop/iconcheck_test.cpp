// The group check: KORVO.GRP searched for an item's command line as a whole
// string in any case, through chunks that overlap by 274 bytes.
#include <windows.h>

#include <string>

#include "desktop/iconcheck.h"
#include "engine/setup_fixture.h"
#include "machine/group_file.h"

namespace {

const std::string kViewer = "C:\\LUMIVEX\\RUZIZEDU.EXE";
const std::string kZero(1, '\0');

// Bytes without a zero, to stand between the strings.
std::string filler(size_t n) { return std::string(n, 'x'); }

// A file whose command line ends (with its zero) at `end`, after a zero.
std::string ending_at(size_t end, const std::string& command) {
    return filler(end - command.size() - 2) + kZero + command + kZero + filler(300);
}

class IconCheck : public enginetest::SetupTest {
protected:
    INT16 present(const std::string& command, const char* exe = "RUZIZEDU.EXE") {
        INT16 result = -1;
        in_setup([&] { result = IsIconPresent(command.c_str(), exe); }, false);
        return result;
    }
};

TEST_F(IconCheck, TheCommandLineAsAWholeStringInAnyCaseWhereverTheChunksCutIt) {
    const size_t chunk = ICON_CHUNK_SIZE, step = ICON_CHUNK_SIZE - ICON_CHUNK_OVERLAP;
    struct Case {
        const char* what;
        std::string file;
        INT16 expected;
    } cases[] = {
        {"between zeros", "PMCC" + kZero + kViewer + kZero, 1},
        {"in other capitals", "PMCC" + kZero + "c:\\Lumivex\\ruzizedu.exe" + kZero, 1},
        {"at the file's start", kViewer + kZero + "PMCC", 1},
        {"as the tail of a longer string", "PMCC" + kZero + "D:\\OLD" + kViewer + kZero, 0},
        {"followed by more text", "PMCC" + kZero + kViewer + " /S" + kZero, 0},
        {"without its zero at the end of the file", "PMCC" + kZero + kViewer, 0},
        {"across the end of the first chunk", ending_at(chunk + 10, kViewer), 1},
        {"ending right at the first chunk's end", ending_at(chunk, kViewer), 1},
        {"its zero the first chunk's last byte", ending_at(chunk - 1, kViewer) , 1},
        {"across the end of the third chunk", ending_at(3 * step + chunk + 5, kViewer), 1},
        {"in a file of exactly one chunk, at its end", filler(chunk - kViewer.size() - 2) + kZero + kViewer + kZero, 1},
        {"another command line", "PMCC" + kZero + "C:\\LUMIVEX\\OTHER.EXE" + kZero, 0},
    };
    for (const auto& c : cases) {
        machine_.write("C:\\WINDOWS\\KORVO.GRP", c.file);
        EXPECT_EQ(present(kViewer), c.expected) << c.what;
    }
    // The program's name is not examined.
    EXPECT_EQ(present(kViewer, "SOMETHING.ELSE"), 0);
    machine_.write("C:\\WINDOWS\\KORVO.GRP", "PMCC" + kZero + kViewer + kZero);
    EXPECT_EQ(present(kViewer, "SOMETHING.ELSE"), 1);
}

TEST_F(IconCheck, NoGroupFileMeansAbsentAndAGroupFileOfProgramManagerIsRead) {
    EXPECT_EQ(present(kViewer), 0);

    machine::GroupFile korvo;
    korvo.name = "Korvo";
    for (const auto& [title, command] : {std::pair<std::string, std::string>{"Lumivex", kViewer},
                                         {"Lumivex Read Me", "write.exe C:\\LUMIVEX\\README.WRI"}}) {
        machine::GroupItem item;
        item.title = title;
        item.command = command;
        item.icon_path = command.substr(0, command.find(' '));
        korvo.items.push_back(item);
    }
    auto bytes = machine::write_group_file(korvo);
    ASSERT_TRUE(bytes);
    machine_.write("C:\\WINDOWS\\KORVO.GRP", std::string(bytes->begin(), bytes->end()));
    EXPECT_EQ(present(kViewer), 1);
    EXPECT_EQ(present("write.exe C:\\LUMIVEX\\README.WRI", "write.exe"), 1);
    EXPECT_EQ(present("write.exe C:\\LUMIVEX\\README.TXT", "write.exe"), 0);
}

}  // namespace
