// ShellExecute and FindExecutable: a program is started as it is, a
// document by the program WIN.INI [Extensions] associates with its
// extension, the caret standing for the document's name without it.
#include <shellapi.h>
#include <windows.h>
#include <win16/dosrt.h>

#include <string>
#include <vector>

#include "support/task_test.h"

namespace {

class Shell : public lvtest::TaskTest {
protected:
    Shell() {
        register_body("NOTEPAD", [] {});
        machine_.write("C:\\DOCS\\A.TXT", "a text");
        machine_.write("C:\\DOCS\\B.XYZ", "nobody's");
        machine_.write("C:\\DOCS\\C.ABC", "bare");
        machine_.write("C:\\DOCS\\NOEXT", "none");
    }

    std::vector<std::string> started() const {
        std::vector<std::string> out;
        for (const auto* e : log_.of(win16::EventKind::program_started))
            if (e->text.rfind("NOTEPAD", 0) == 0) out.push_back(e->text);
        return out;
    }
};

TEST_F(Shell, OpensDocumentsByTheirAssociationAndProgramsAsTheyAre) {
    struct Case {
        const char* file;
        const char* parameters;
        const char* directory;
        const char* verb;
        const char* program;  // what FindExecutable finds, or ""
        int not_found;        // its error, when it finds none
        int not_opened;       // ShellExecute's error, 0 when it starts the program
    };
    const Case cases[] = {
        {"C:\\DOCS\\A.TXT", nullptr, nullptr, "open", "notepad.exe", 0, 0},
        {"a.txt", nullptr, "C:\\DOCS", nullptr, "notepad.exe", 0, 0},  // found where it is said to be
        {"C:\\DOCS\\C.ABC", nullptr, nullptr, nullptr, "notepad.exe", 0, 0},  // no caret: the name follows
        // A program as it is, with its parameters; found on the search path
        // when it has a file.
        {"notepad.exe", "C:\\DOCS\\A.TXT", nullptr, nullptr, "", SE_ERR_FNF, 0},
        {"write.exe", nullptr, nullptr, nullptr, "C:\\WINDOWS\\WRITE.EXE", 0, 0},
        {"C:\\DOCS\\B.XYZ", nullptr, nullptr, nullptr, "", SE_ERR_NOASSOC, SE_ERR_NOASSOC},
        {"C:\\DOCS\\NOEXT", nullptr, nullptr, nullptr, "", SE_ERR_NOASSOC, SE_ERR_NOASSOC},
        {"C:\\DOCS\\NONE.TXT", nullptr, nullptr, nullptr, "", SE_ERR_FNF, SE_ERR_FNF},
        {"C:\\NODIR\\A.TXT", nullptr, nullptr, nullptr, "", SE_ERR_PNF, SE_ERR_PNF},
        {"A.TXT", nullptr, "C:\\NODIR", nullptr, "", SE_ERR_PNF, SE_ERR_PNF},
        // WIN.INI has "open" alone; the other verbs are the registration
        // database's.
        {"C:\\DOCS\\A.TXT", nullptr, nullptr, "print", "notepad.exe", 0, SE_ERR_NOASSOC},
    };
    register_body("WRITE", [] {});
    std::vector<std::string> dirs_after;
    run_program([&] {
        WriteProfileString("Extensions", "ABC", "notepad.exe");
        for (const Case& c : cases) {
            char program[128] = "x";
            HINSTANCE found = FindExecutable(c.file, c.directory, program);
            if (*c.program) EXPECT_GT(found, 32) << c.file;
            else EXPECT_EQ(found, c.not_found) << c.file;
            EXPECT_STREQ(program, c.program) << c.file;
            HINSTANCE opened = ShellExecute(0, c.verb, c.file, c.parameters, c.directory, SW_SHOWNORMAL);
            if (c.not_opened == 0) EXPECT_GT(opened, 32) << c.file;
            else EXPECT_EQ(opened, c.not_opened) << c.file;
            char here[128];
            dirs_after.push_back(_getcwd(here, sizeof here) ? here : "?");
        }
    });
    EXPECT_EQ(started(), (std::vector<std::string>{"NOTEPAD C:\\DOCS\\A.txt", "NOTEPAD C:\\DOCS\\a.txt",
                                                   "NOTEPAD C:\\DOCS\\C.ABC", "NOTEPAD C:\\DOCS\\A.TXT"}));
    EXPECT_TRUE(log_.contains(win16::EventKind::program_started, "C:\\WINDOWS\\WRITE.EXE"));
    // The caller stands where it stood, whatever directory a file was opened in.
    for (const auto& dir : dirs_after) EXPECT_EQ(dir, dirs_after.front());
}

}  // namespace
