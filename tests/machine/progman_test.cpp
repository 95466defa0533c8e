// Program Manager of the machine: its command strings, the DDE conversation
// a client has with it, its groups in their files and in PROGMAN.INI, and
// whether it leaves when told to.
#include <windows.h>
#include <win16/dosrt.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/group_file.h"
#include "machine/machine_groups.h"
#include "machine/programs.h"
#include "machine/programs/progman_commands.h"
#include "support/task_test.h"

namespace {

using machine::progman::parse_dde_commands;

TEST(ProgmanCommands, BracketsParenthesesCommasAndQuotes) {
    auto one = parse_dde_commands("[CreateGroup(Korvo)][AddItem(C:\\LUMIVEX\\RUZIZEDU.EXE,Lumivex)]");
    ASSERT_TRUE(one) << one.error().message;
    ASSERT_EQ(one->size(), 2u);
    EXPECT_EQ((*one)[0].name, "CreateGroup");
    EXPECT_EQ((*one)[0].arguments, std::vector<std::string>{"Korvo"});
    EXPECT_EQ((*one)[1].arguments, (std::vector<std::string>{"C:\\LUMIVEX\\RUZIZEDU.EXE", "Lumivex"}));

    auto spaced = parse_dde_commands(
        "  [ AddItem( write.exe C:\\LUMIVEX\\README.WRI , \"Read Me, please\" ,, (x) ) ]\r\n[ExitProgman]");
    ASSERT_TRUE(spaced) << spaced.error().message;
    ASSERT_EQ(spaced->size(), 2u);
    EXPECT_EQ((*spaced)[0].arguments,
              (std::vector<std::string>{"write.exe C:\\LUMIVEX\\README.WRI", "Read Me, please", "", "(x)"}));
    EXPECT_EQ((*spaced)[1].name, "ExitProgman");
    EXPECT_TRUE((*spaced)[1].arguments.empty());

    for (const char* bad : {"", "CreateGroup(Korvo)", "[CreateGroup(Korvo)", "[CreateGroup(Korvo]", "[(x)]",
                            "[AddItem(\"open)]", "[AddItem(a\"b\")]", "[AddItem(\"a\"b)]"})
        EXPECT_FALSE(parse_dde_commands(bad)) << bad;
}

// A DDE client in the test's program: what came back to its window.
struct Ack {
    WORD status;
    HGLOBAL memory;
    HWND from;
};
thread_local std::vector<Ack> t_acks;
thread_local std::vector<std::string> t_initiate_answers;  // "application|topic"
thread_local bool t_terminated;

LRESULT client_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_DDE_ACK && InSendMessage()) {
        char application[32] = "", topic[32] = "";
        GlobalGetAtomName(LOWORD(lparam), application, sizeof application);
        GlobalGetAtomName(HIWORD(lparam), topic, sizeof topic);
        t_initiate_answers.push_back(std::string(application) + "|" + topic);
        GlobalDeleteAtom(LOWORD(lparam));
        GlobalDeleteAtom(HIWORD(lparam));
        return 0;
    }
    if (msg == WM_DDE_ACK) {
        t_acks.push_back({LOWORD(lparam), HIWORD(lparam), HWND(wparam)});
        return 0;
    }
    if (msg == WM_DDE_TERMINATE) {
        t_terminated = true;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

class Client {
public:
    Client() {
        t_acks.clear();
        t_initiate_answers.clear();
        t_terminated = false;
        WNDCLASS wc{};
        wc.lpfnWndProc = client_proc;
        wc.hInstance = GetCurrentTask();
        wc.lpszClassName = "TestDdeClient";
        RegisterClass(&wc);
        window = CreateWindow("TestDdeClient", "client", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, GetCurrentTask(), nullptr);
    }
    ~Client() { DestroyWindow(window); }

    void initiate(const char* application, const char* topic) {
        ATOM a = GlobalAddAtom(application), t = GlobalAddAtom(topic);
        SendMessage(server, WM_DDE_INITIATE, window, MAKELPARAM(a, t));
        GlobalDeleteAtom(a);
        GlobalDeleteAtom(t);
    }
    // A conversation on Program Manager's own topic; false when it has no window.
    bool connect_to_program_manager() {
        server = FindWindow("Progman", nullptr);
        if (!server) return false;
        initiate("PROGMAN", "PROGMAN");
        return true;
    }
    // Posts the command and waits for its acknowledgement.
    Ack execute(const std::string& command) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(command.size() + 1));
        std::memcpy(GlobalLock(memory), command.c_str(), command.size() + 1);
        GlobalUnlock(memory);
        const size_t before = t_acks.size();
        EXPECT_TRUE(PostMessage(server, WM_DDE_EXECUTE, window, MAKELPARAM(0, memory)));
        pump_until([&] { return t_acks.size() > before; });
        Ack ack = t_acks.back();
        EXPECT_EQ(ack.memory, memory) << "the command's memory comes back";
        EXPECT_EQ(ack.from, server);
        GlobalFree(ack.memory);
        return ack;
    }
    void terminate() {
        PostMessage(server, WM_DDE_TERMINATE, window, 0);
        pump_until([] { return t_terminated; });
    }

    HWND window = 0;
    HWND server = 0;

private:
    template <class Done>
    void pump_until(Done done) {
        MSG msg;
        while (!done() && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
    }
};

class ProgramManager : public lvtest::TaskTest {
protected:
    ProgramManager() { machine::register_builtin_programs(); }

    machine::GroupFile group_file(const std::string& dos_path) {
        std::string bytes = machine_.read(dos_path);
        auto group = machine::read_group_file(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_TRUE(group) << dos_path << ": " << (group ? "" : group.error().message);
        return group ? *group : machine::GroupFile{};
    }
    std::string progman_ini() { return machine_.read("C:\\WINDOWS\\PROGMAN.INI"); }
    bool noted(const std::string& text) { return log_.contains(win16::EventKind::note, "Program Manager: " + text); }
};

TEST_F(ProgramManager, StartedFromItsFileItCarriesOutCommandsAndLeavesWhenTold) {
    std::vector<WORD> statuses;
    bool there_after_exit = false, gone_after_terminate = false;
    std::vector<std::string> group_windows;  // after each command: Korvo's window, and whether an icon
    auto result = run_program([&] {
        ASSERT_GE(WinExec("C:\\WINDOWS\\PROGMAN.EXE", SW_SHOWNORMAL), 32);
        Yield();
        Client client;
        client.server = FindWindow("Progman", nullptr);
        ASSERT_NE(client.server, 0);
        client.initiate("PROGMAN", "Other");  // another topic: no answer
        EXPECT_TRUE(t_initiate_answers.empty());
        client.initiate("progman", "PROGMAN");
        ASSERT_EQ(t_initiate_answers.size(), 1u);  // atoms do not keep a case of their own
        EXPECT_EQ(lstrcmpi(t_initiate_answers[0].c_str(), "PROGMAN|PROGMAN"), 0) << t_initiate_answers[0];
        for (const char* command : {"[CreateGroup(Korvo)][AddItem(C:\\LUMIVEX\\RUZIZEDU.EXE,Lumivex)]",
                                    "[AddItem(write.exe C:\\LUMIVEX\\README.WRI,Lumivex Read Me)]",
                                    "[Frobnicate(1)]", "[ShowGroup(Korvo,7)]", "[ExitProgman(1)]"}) {
            statuses.push_back(client.execute(command).status);
            std::string seen = "none";
            for (HWND h = GetWindow(GetWindow(client.server, GW_CHILD), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                char text[32] = "";
                GetWindowText(h, text, sizeof text);
                if (std::string(text) == "Korvo") seen = IsIconic(h) ? "Korvo icon" : "Korvo";
            }
            group_windows.push_back(seen);
        }
        there_after_exit = IsWindow(client.server);
        client.terminate();
        for (int i = 0; i < 3 && FindWindow("Progman", nullptr); ++i) Yield();
        gone_after_terminate = !FindWindow("Progman", nullptr);
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    EXPECT_EQ(statuses, (std::vector<WORD>{0x8000, 0x8000, 0, 0x8000, 0x8000}));
    // The group's window comes with the group, and ShowGroup shows it so.
    EXPECT_EQ(group_windows, (std::vector<std::string>{"Korvo", "Korvo", "Korvo", "Korvo icon", "Korvo icon"}));
    EXPECT_TRUE(there_after_exit) << "it waits for the conversation to end";
    EXPECT_TRUE(gone_after_terminate);
    EXPECT_TRUE(noted("[Frobnicate(1)] refused: Frobnicate: unknown command"));

    machine::GroupFile korvo = group_file("C:\\WINDOWS\\KORVO.GRP");
    EXPECT_EQ(korvo.name, "Korvo");
    EXPECT_EQ(korvo.show, 7);
    ASSERT_EQ(korvo.items.size(), 2u);
    EXPECT_EQ(korvo.items[0].title, "Lumivex");
    EXPECT_EQ(korvo.items[0].command, "C:\\LUMIVEX\\RUZIZEDU.EXE");
    EXPECT_EQ(korvo.items[0].icon_path, "C:\\LUMIVEX\\RUZIZEDU.EXE");
    EXPECT_EQ(korvo.items[1].title, "Lumivex Read Me");
    EXPECT_EQ(korvo.items[1].command, "write.exe C:\\LUMIVEX\\README.WRI");
    EXPECT_NE(progman_ini().find("[Groups]\r\nGroup1=C:\\WINDOWS\\KORVO.GRP"), std::string::npos) << progman_ini();
}

TEST_F(ProgramManager, AsTheShellItKeepsItsGroupsAndStays) {
    machine::GroupFile main;
    main.name = "Main";
    machine::GroupItem clock;
    clock.title = "Clock";
    clock.command = "CLOCK.EXE";
    main.items.push_back(clock);
    auto bytes = *machine::write_group_file(main);
    machine_.write("C:\\WINDOWS\\MAIN.GRP", std::string(bytes.begin(), bytes.end()));
    // A file by the new group's name that no group owns is left alone.
    machine_.write("C:\\WINDOWS\\KORVO.GRP", "not a group");
    // A listed group that cannot be read keeps its line and its number.
    machine_.write("C:\\WINDOWS\\TORN.GRP", "PMCC torn");
    machine_.write("C:\\WINDOWS\\PROGMAN.INI", "[Settings]\r\nWindow=0 0 400 300 1\r\n\r\n[Groups]\r\nGroup1=C:\\WINDOWS\\MAIN.GRP\r\n"
                                              "Group2=C:\\WINDOWS\\TORN.GRP\r\n");

    ASSERT_TRUE(session_->start_program("PROGMAN", "", SW_SHOWNORMAL, true));
    std::vector<WORD> statuses;
    bool still_there = false;
    auto result = run_program([&] {
        Client client;
        ASSERT_TRUE(client.connect_to_program_manager());
        for (const char* command : {"[CreateGroup(Korvo)]", "[CreateGroup(main)][AddItem(notepad.exe)]",
                                    "[CreateGroup(Old)]", "[DeleteGroup(Old)]", "[DeleteGroup(Nobody)]",
                                    "[ExitProgman(0)]"})
            statuses.push_back(client.execute(command).status);
        client.terminate();
        for (int i = 0; i < 3; ++i) Yield();
        still_there = FindWindow("Progman", nullptr) != 0;
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    EXPECT_EQ(statuses, (std::vector<WORD>{0x8000, 0x8000, 0x8000, 0x8000, 0, 0x8000}));
    EXPECT_TRUE(still_there);

    machine::GroupFile main_after = group_file("C:\\WINDOWS\\MAIN.GRP");
    ASSERT_EQ(main_after.items.size(), 2u);
    EXPECT_EQ(main_after.items[0].title, "Clock");
    EXPECT_EQ(main_after.items[1].title, "notepad");  // named after its program
    EXPECT_EQ(machine_.read("C:\\WINDOWS\\KORVO.GRP"), "not a group");
    EXPECT_EQ(group_file("C:\\WINDOWS\\KORVO1.GRP").name, "Korvo");
    EXPECT_FALSE(machine_.exists("C:\\WINDOWS\\OLD.GRP"));
    EXPECT_NE(progman_ini().find("Group2=C:\\WINDOWS\\TORN.GRP"), std::string::npos) << progman_ini();
    EXPECT_NE(progman_ini().find("Group3=C:\\WINDOWS\\KORVO1.GRP"), std::string::npos) << progman_ini();
    EXPECT_EQ(progman_ini().find("OLD.GRP"), std::string::npos) << progman_ini();

    // What `lvsetup machine show` lists.
    session_.reset();
    auto listed = machine::read_machine_groups(machine_.machine());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].key, "Group1");
    ASSERT_TRUE(listed[0].group);
    EXPECT_EQ(listed[0].group->name, "Main");
    EXPECT_FALSE(listed[1].group);
    EXPECT_EQ(listed[2].path, "C:\\WINDOWS\\KORVO1.GRP");
    ASSERT_TRUE(listed[2].group);
    EXPECT_TRUE(listed[2].group->items.empty());
}

// A crash may cut a group's making or replacement short at any change:
// listed with no file yet, its new text half written, the old text aside.
// The next Program Manager puts the pieces together and lists every group
// file once.
TEST_F(ProgramManager, AfterACrashEachGroupFileIsListedOnceAndWhole) {
    auto group_bytes = [](const std::string& name, std::vector<std::string> titles) {
        machine::GroupFile group;
        group.name = name;
        for (const auto& title : titles) {
            machine::GroupItem item;
            item.title = title;
            item.command = title + ".EXE";
            group.items.push_back(item);
        }
        auto bytes = *machine::write_group_file(group);
        return std::string(bytes.begin(), bytes.end());
    };
    struct Listed {
        const char* file;
        std::vector<std::pair<const char*, std::string>> pieces;  // as the crash left them
    };
    const std::vector<Listed> listed = {
        {"KORVO", {}},                                             // listed, nothing written yet
        {"TOOLS", {{"GR~", ""}}},                                  // its first text begun
        {"GAMES", {{"GR~", group_bytes("Games", {"SOL", "WINMINE"})},  // the old text aside
                   {"GR$", group_bytes("Games", {"SOL"})}}},
        {"MAIN", {{"GRP", group_bytes("Main", {"CLOCK"})},         // replaced, the old not yet deleted
                  {"GR$", group_bytes("Main", {})}}},
        {"ACCESS", {{"GRP", group_bytes("Accessories", {"WRITE"})},  // the new text begun
                    {"GR~", "PMCC"}}},
    };
    std::string ini = "[Settings]\r\nWindow=0 0 400 300 1\r\n\r\n[Groups]\r\n";
    for (size_t i = 0; i < listed.size(); ++i) {
        ini += "Group" + std::to_string(i + 1) + "=C:\\WINDOWS\\" + listed[i].file + ".GRP\r\n";
        for (const auto& [extension, text] : listed[i].pieces)
            machine_.write(std::string("C:\\WINDOWS\\") + listed[i].file + "." + extension, text);
    }
    machine_.write("C:\\WINDOWS\\PROGMAN.INI", ini);

    ASSERT_TRUE(session_->start_program("PROGMAN", "", SW_SHOWNORMAL, true));
    std::vector<WORD> statuses;
    auto result = run_program([&] {
        Client client;
        ASSERT_TRUE(client.connect_to_program_manager());
        for (const char* command : {"[CreateGroup(Korvo)][AddItem(C:\\LUMIVEX\\RUZIZEDU.EXE,Lumivex)]",
                                    "[CreateGroup(Tools)]", "[CreateGroup(games)][AddItem(CALC.EXE)]",
                                    "[CreateGroup(Other,GAMES.GRP)]"})
            statuses.push_back(client.execute(command).status);
        client.terminate();
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    EXPECT_EQ(statuses, (std::vector<WORD>{0x8000, 0x8000, 0x8000, 0}))
        << "a file that holds another group is not taken for a new one";

    const std::string after = progman_ini();
    for (size_t i = 0; i < listed.size(); ++i) {
        const std::string line = "Group" + std::to_string(i + 1) + "=C:\\WINDOWS\\" + listed[i].file + ".GRP\r\n";
        const std::string path = std::string("C:\\WINDOWS\\") + listed[i].file + ".GRP";
        EXPECT_NE(after.find(line), std::string::npos) << after;
        EXPECT_EQ(after.find(path), after.rfind(path)) << listed[i].file << " is listed more than once:\n" << after;
        for (const char* piece : {".GR~", ".GR$"})
            EXPECT_FALSE(machine_.exists(std::string("C:\\WINDOWS\\") + listed[i].file + piece))
                << listed[i].file << piece << " is left over";
    }
    EXPECT_EQ(after.find("Group6"), std::string::npos) << after;
    auto titles = [&](const char* file) {
        std::vector<std::string> out;
        for (const auto& item : group_file(std::string("C:\\WINDOWS\\") + file + ".GRP").items) out.push_back(item.title);
        return out;
    };
    EXPECT_EQ(titles("KORVO"), std::vector<std::string>{"Lumivex"});
    EXPECT_EQ(group_file("C:\\WINDOWS\\TOOLS.GRP").name, "Tools");
    EXPECT_EQ(titles("GAMES"), (std::vector<std::string>{"SOL", "WINMINE", "CALC"}));
    EXPECT_EQ(titles("MAIN"), std::vector<std::string>{"CLOCK"});
    EXPECT_EQ(titles("ACCESS"), std::vector<std::string>{"WRITE"});
}

// A change whose group file cannot be written is no change: the group stays
// as its file has it, and the next change that is written does not carry it.
TEST_F(ProgramManager, AChangeThatCannotBeWrittenIsNotKept) {
    ASSERT_TRUE(session_->start_program("PROGMAN", "", SW_SHOWNORMAL, true));
    std::vector<WORD> statuses;
    auto result = run_program([&] {
        Client client;
        ASSERT_TRUE(client.connect_to_program_manager());
        statuses.push_back(client.execute("[CreateGroup(Korvo)]").status);
        // A directory where the group's new text is written first.
        ASSERT_EQ(_mkdir("C:\\WINDOWS\\KORVO.GR~"), 0);
        statuses.push_back(client.execute("[ShowGroup(Korvo,7)]").status);
        statuses.push_back(client.execute("[AddItem(CALC.EXE)]").status);
        ASSERT_EQ(_rmdir("C:\\WINDOWS\\KORVO.GR~"), 0);
        statuses.push_back(client.execute("[AddItem(CLOCK.EXE)]").status);
        client.terminate();
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    EXPECT_EQ(statuses, (std::vector<WORD>{0x8000, 0, 0, 0x8000}));
    machine::GroupFile korvo = group_file("C:\\WINDOWS\\KORVO.GRP");
    EXPECT_NE(korvo.show, 7);
    ASSERT_EQ(korvo.items.size(), 1u);
    EXPECT_EQ(korvo.items[0].title, "CLOCK");
}

}  // namespace
