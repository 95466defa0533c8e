// The restart arguments, the raw copy, the install script's identity, the
// boot state, the state file and the "run" list.
#include <windows.h>

#include <win16/dosrt.h>

#include <cstring>
#include <string>

#include "bootstrap/bootstate.h"
#include "bootstrap/restart.h"
#include "support/setup_shell.h"
#include "support/task_test.h"
#include "win16/faults.h"

namespace {

struct Arguments {
    const char* line;
    bool complete;
    const char* start_dir = "";
    BOOL network = FALSE, removable = FALSE;
    INT16 language = 0;
};

class RestartArguments : public lvtest::KernelTest {};

TEST_F(RestartArguments, AreTheFourOptionsInTheirOrder) {
    const Arguments cases[] = {
        {"-d=A:\\ -n=N -f=Y -l=1", true, "A:\\", FALSE, TRUE, 1},
        {"-d=N:\\SETUP\\DISK1\\ -n=Y   -f=N -l=3", true, "N:\\SETUP\\DISK1\\", TRUE, FALSE, 3},
        {"-d=A:\\ -n=y -f=Y -l=1", true, "A:\\", FALSE, TRUE, 1},    // only "Y" counts
        {"-d=A:\\ -n=N -f=Y -l=2 -x=more", true, "A:\\", FALSE, TRUE, 2},  // later options ignored
        {"-n=N -d=A:\\ -f=Y -l=1", false},                           // another order
        {"-d=A:\\ -n=N -f=Y", false},                                // one missing
        {"-d=A:\\ -n=N -f=Y -l=", false},                             // an empty value
        {"-d=A:\\SET-UP\\ -n=N -f=Y -l=1", false},                   // the start directory's dash
        {"x -d=A:\\ -n=N -f=Y -l=1", false},                         // text before the first dash
        {"", false},
    };
    for (const auto& c : cases) {
        char path[KV_PATH_SIZE] = "";
        g_bOnNetwork = g_bOnRemoveable = 7;  // this thread's: the test runs no task
        g_eLanguage = 0;
        EXPECT_EQ(getOriginalPath(0, c.line, path) != 0, c.complete) << c.line;
        if (!c.complete) continue;
        EXPECT_STREQ(path, c.start_dir) << c.line;
        EXPECT_EQ(g_bOnNetwork, c.network) << c.line;
        EXPECT_EQ(g_bOnRemoveable, c.removable) << c.line;
        EXPECT_EQ(g_eLanguage, c.language) << c.line;
    }
}

TEST_F(RestartArguments, MoveFileDataCopiesWholeBlocksAndFailsOnAShortSource) {
    std::string data(8192, 'x');
    data[4095] = 'y';
    machine_.write("C:\\SRC.BIN", data);
    OFSTRUCT of;
    HFILE in = OpenFile("C:\\SRC.BIN", &of, OF_READ);
    HFILE out = OpenFile("C:\\DST.BIN", &of, OF_CREATE | OF_WRITE);
    EXPECT_TRUE(moveFileData(in, out, 8192));
    _lclose(in);
    _lclose(out);
    EXPECT_EQ(machine_.read("C:\\DST.BIN"), data);

    in = OpenFile("C:\\SRC.BIN", &of, OF_READ);
    out = OpenFile("C:\\DST.BIN", &of, OF_CREATE | OF_WRITE);
    EXPECT_FALSE(moveFileData(in, out, 8193));
    EXPECT_TRUE(moveFileData(in, out, 0));
    _lclose(in);
    _lclose(out);
}

// Inside the setup program's task, from its program file, so that its own
// strings (the state file's name) are there.
class BootState : public lvtest::TaskTest {
protected:
    BootState() { machine_.write("C:\\TEMP\\KLBSETUP.EXE", lvtest::built_file("res/KLBSETUP.EXE")); }
    void in_setup(std::function<void(HINSTANCE)> body) {
        run_program_file("C:\\TEMP\\KLBSETUP.EXE", [body] { body(GetCurrentTask()); });
    }
    void write_state(const std::string& text) { machine_.write("C:\\WINDOWS\\KLUNPACK.INI", text); }
};

TEST_F(BootState, IsReadOnceAndResetToOne) {
    const struct {
        const char* stored;  // null: no state file
        INT16 state;
    } cases[] = {{nullptr, 1}, {"[States]\r\nReboot=3\r\n", 3}, {"[States]\r\nReboot=abc\r\n", 0},
                 {"[States]\r\nReboot=1\r\n", 1}};
    for (const auto& c : cases) {
        std::remove(machine_.host_path("C:\\WINDOWS\\KLUNPACK.INI").c_str());
        if (c.stored) write_state(c.stored);
        INT16 first = -1, second = -1;
        in_setup([&](HINSTANCE h) {
            first = getAndClearBootState(h);
            second = getAndClearBootState(h);
        });
        EXPECT_EQ(first, c.state) << (c.stored ? c.stored : "none");
        EXPECT_EQ(second, 1);
        EXPECT_EQ(machine_.exists("C:\\WINDOWS\\KLUNPACK.INI"), c.stored != nullptr);
    }
}

// A list of the user's programs of `length` characters, ending in `last`.
std::string long_run_list(size_t length, const std::string& last) {
    std::string list;
    for (int i = 0; list.size() + last.size() < length; ++i) list += "C:\\TOOLS\\APP" + std::to_string(i) + ".EXE,";
    list.resize(length - last.size(), 'X');
    return list + last;
}

TEST_F(BootState, TheRunListLosesThisProgramAndItsCommas) {
    // A list longer than the program reads is never written back cut: it is
    // left as it stands.
    std::string beyond = long_run_list(300, ",C:\\TEMP\\KLBSETUP.EXE,LAST.EXE");
    std::string filled = long_run_list(255, ",LAST.EXE");
    const struct {
        std::string run;
        std::string after;
    } cases[] = {{"C:\\TEMP\\KLBSETUP.EXE,notepad.exe", "notepad.exe"},
                 {"c:\\temp\\klbsetup.exe", ""},
                 {"a.exe,b.exe", "a.exe b.exe"},
                 {"  a.exe ,, c:\\temp\\KLBSETUP.exe  b.exe", "a.exe b.exe"},
                 {beyond, beyond},
                 {filled, filled}};
    for (const auto& c : cases) {
        std::string after;
        in_setup([&](HINSTANCE h) {
            WriteProfileString("windows", "run", c.run.c_str());
            clearRunEquals(h);
            char list[512];
            GetProfileString("windows", "run", "", list, sizeof list);
            after = list;
        });
        EXPECT_EQ(after, c.after) << c.run;
    }
}

TEST_F(BootState, AResumeIsMarkedOnlyWithTheProgramThatCarriesItOut) {
    std::string crowded;
    for (int i = 0; crowded.size() < 250; ++i) crowded += "C:\\APP" + std::to_string(i) + ".EXE ";
    crowded.resize(250);
    crowded.back() = 'X';
    const struct {
        std::string run;
        bool marked;
    } cases[] = {{"notepad.exe", true}, {crowded, false}, {long_run_list(300, ",LAST.EXE"), false}};
    for (const auto& c : cases) {
        std::string run, cleared, reboot;
        in_setup([&](HINSTANCE h) {
            WriteProfileString("windows", "run", c.run.c_str());
            KVINSTALL rec{};
            rec.hInst = h;
            setResumeMarks(&rec);
            char list[512];
            GetProfileString("windows", "run", "", list, sizeof list);
            run = list;
            GetPrivateProfileString("States", "Reboot", "", list, sizeof list, "C:\\WINDOWS\\KLUNPACK.INI");
            reboot = list;
            clearResumeMarks(h);
            GetProfileString("windows", "run", "", list, sizeof list);
            cleared = list;
        });
        std::string state = machine_.read("C:\\WINDOWS\\KLUNPACK.INI");
        EXPECT_EQ(run.find("KLBSETUP.EXE") != std::string::npos, c.marked) << run;
        EXPECT_EQ(reboot == "3", c.marked) << reboot;
        EXPECT_EQ(state.find("Reboot=3") != std::string::npos, false) << "cleared again: " << state;
        EXPECT_EQ(cleared, c.marked ? "notepad.exe" : c.run);
        if (!c.marked) {
            EXPECT_EQ(run, c.run);
        }
    }
}

// A mark that cannot be taken away brings Setup back at every start of
// Windows: the user learns which file kept it. Here the disk fills up once
// the marks are set, before the state file or WIN.INI is written again.
struct KeptMark {
    const char* name;
    uint64_t full_at_write;  // counted from the marks set
    const char* kept;        // the file told
    const char* mark;        // what it still holds
};

void PrintTo(const KeptMark& k, std::ostream* os) { *os << k.name; }

class BootStateOnAFullDisk : public BootState, public ::testing::WithParamInterface<KeptMark> {};

TEST_P(BootStateOnAFullDisk, MarksItKeepsAreTold) {
    machine_.write("C:\\TEMP\\DAZEVUV.DLL", lvtest::built_file("res/DAZEVUV.DLL"));
    std::vector<std::string> told;
    driver_.idle = [&told](const win16::Snapshot& s, win16::UserInput& in) {
        const win16::WindowView* box = s.input_window();
        if (!box || !box->is_message_box) return false;
        told.push_back(box->message_text);
        return in.click(box->control(IDOK)->hwnd);
    };
    in_setup([&](HINSTANCE h) {
        KVINSTALL rec{};
        lvtest::open_setup_window(rec);
        setResumeMarks(&rec);
        win16::FaultPlan plan;
        plan.full_at_write = GetParam().full_at_write;
        machine_.machine().set_fault_plan(std::move(plan));
        clearResumeMarks(h);
        machine_.machine().set_fault_plan({});
    });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(GetParam().kept), std::string::npos) << told[0];
    EXPECT_NE(machine_.read(GetParam().kept).find(GetParam().mark), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Marks, BootStateOnAFullDisk,
                         ::testing::Values(KeptMark{"TheState", 0, "C:\\WINDOWS\\KLUNPACK.INI", "Reboot=3"},
                                           KeptMark{"TheRunList", 1, "C:\\WINDOWS\\WIN.INI", "KLBSETUP.EXE"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootState, SettingsFlagsAreYInAnyCase) {
    write_state("[Settings]\r\nQFM=y\r\nORB=Yes\r\nLAN=3\r\nNet=Y\r\n[States]\r\nQFM=1\r\nORB=2\r\nPATH=A:\\\r\n");
    KVINSTALL record{};
    BOOL read = FALSE;
    INT16 language = 0;
    BOOL network = FALSE, removable = TRUE;
    std::string path;
    in_setup([&](HINSTANCE h) {
        record.hInst = h;
        read = readSettingsAndValues(&record);
        language = g_eLanguage;  // the task's own globals
        network = g_bOnNetwork;
        removable = g_bOnRemoveable;
        path = g_cOriginalPath;
    });
    EXPECT_TRUE(read);
    EXPECT_TRUE(record.bUserWantsQFM);
    EXPECT_FALSE(record.bUserWantsVektrilo);
    EXPECT_EQ(language, 3);
    EXPECT_TRUE(network);
    EXPECT_FALSE(removable);
    EXPECT_EQ(record.nStatusQFM, 1);
    EXPECT_EQ(record.nStatusVektrilo, 2);
    EXPECT_EQ(path, "A:\\");
}

TEST_F(BootState, WithoutAStateFileOnlyTheLanguageOfTheScriptCopyIsRead) {
    machine_.write("C:\\TEMP\\KLUNPACK.INI", "[Settings]\r\nLanguage=5\r\n");
    KVINSTALL record{};
    BOOL read = TRUE;
    INT16 language = 0;
    in_setup([&](HINSTANCE h) {
        record.hInst = h;
        lstrcpy(g_cUnpackPath, "C:\\TEMP\\");
        read = readSettingsAndValues(&record);
        language = g_eLanguage;
    });
    EXPECT_FALSE(read);
    EXPECT_EQ(language, 5);
    EXPECT_FALSE(machine_.exists("C:\\WINDOWS\\KLUNPACK.INI"));
}

TEST_F(BootState, TheScriptsIdentityIsCheckedExactly) {
    const struct {
        const char* options;
        bool ours;
    } cases[] = {{"Product=KL1.0\r\nMarket=ROM\r\nViewerVersion=Full\r\n", true},
                 {"Product=KL1.0\r\nMarket=ROM\r\nViewerVersion=Publish\r\n", true},
                 {"Product=KL1.0\r\nMarket=ROM\r\nViewerVersion=full\r\n", false},
                 {"Product=KL1.0\r\nMarket=ROM\r\nViewerVersion=NULL\r\n", false},
                 {"Product=KL1.0\r\nViewerVersion=Full\r\n", false},
                 {"Product=kl1.0\r\nMarket=ROM\r\nViewerVersion=Full\r\n", false}};
    for (const auto& c : cases) {
        machine_.write("C:\\TEMP\\KLUNPACK.INI", std::string("[InstallOptions]\r\n") + c.options);
        BOOL ours = !c.ours;
        in_setup([&](HINSTANCE h) { ours = checkIniVersion(h); });
        EXPECT_EQ(ours != 0, c.ours) << c.options;
    }
}

}  // namespace
