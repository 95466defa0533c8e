// The Program Manager items: the conversation the client has, against a
// server that records it and against the machine's Program Manager, started
// or running, with the main window's timer around it.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "desktop/ddeclient.h"
#include "engine/setup_fixture.h"
#include "machine/group_file.h"
#include "machine/programs.h"
#include "progress/status.h"

namespace {

using enginetest::t_record;

// A server of class "Progman" that writes down what reaches it, answers as
// Program Manager does (unless told not to answer the initiate), and keeps
// the handles of the commands it was given.
struct Recorded {
    std::vector<std::string> events;
    std::vector<HGLOBAL> commands;
    bool answer_initiate = true;
    bool answer_executes = true;
    WORD execute_status = 0x8000;  // positive
};
Recorded g_server;  // one task runs at a time: the baton orders every access

LRESULT recording_server(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    char application[32] = "", topic[32] = "";
    switch (msg) {
    case WM_DDE_INITIATE:
        GlobalGetAtomName(LOWORD(lparam), application, sizeof application);
        GlobalGetAtomName(HIWORD(lparam), topic, sizeof topic);
        g_server.events.push_back(std::string("initiate ") + application + "|" + topic);
        if (g_server.answer_initiate)
            SendMessage(HWND(wparam), WM_DDE_ACK, hwnd, MAKELPARAM(GlobalAddAtom("PROGMAN"), GlobalAddAtom("PROGMAN")));
        return 0;
    case WM_DDE_EXECUTE: {
        HGLOBAL commands = HIWORD(lparam);
        g_server.events.push_back(std::string("execute ") + static_cast<const char*>(GlobalLock(commands)));
        GlobalUnlock(commands);
        g_server.commands.push_back(commands);
        if (g_server.answer_executes)
            PostMessage(HWND(wparam), WM_DDE_ACK, hwnd, MAKELPARAM(g_server.execute_status, commands));
        return 0;
    }
    case WM_DDE_TERMINATE:
        g_server.events.push_back("terminate");
        PostMessage(HWND(wparam), WM_DDE_TERMINATE, hwnd, 0);
        return 0;
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

class DdeClient : public enginetest::SetupTest {
protected:
    DdeClient() {
        machine::register_builtin_programs();
        g_server = Recorded{};
    }

    void start_recording_server() {
        start_program(
            [] {
                WNDCLASS wc{};
                wc.lpfnWndProc = recording_server;
                wc.hInstance = GetCurrentTask();
                wc.lpszClassName = "Progman";
                RegisterClass(&wc);
                CreateWindow("Progman", "Program Manager", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, GetCurrentTask(),
                             nullptr);
                MSG msg;
                while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
            },
            "RECORDPM", true);
    }

    // The main window's timer runs every `period` ms before; the period it
    // has after `body`, measured between two ticks.
    DWORD timer_period_after(DWORD period, const std::function<void()>& body) {
        SetTimer(t_record.hWnd, MAIN_TIMER_ID, UINT(period), nullptr);
        g_bTimerStarted = TRUE;
        body();
        EXPECT_TRUE(g_bTimerStarted);
        std::vector<DWORD> ticks;
        MSG msg;
        while (ticks.size() < 2 && GetMessage(&msg, 0, 0, 0)) {
            if (msg.message == WM_TIMER && msg.hwnd == t_record.hWnd) ticks.push_back(GetTickCount());
            DispatchMessage(&msg);
        }
        KillTimer(t_record.hWnd, MAIN_TIMER_ID);
        g_bTimerStarted = FALSE;
        return ticks.size() == 2 ? ticks[1] - ticks[0] : 0;
    }

    machine::GroupFile korvo() {
        std::string bytes = machine_.read("C:\\WINDOWS\\KORVO.GRP");
        auto group = machine::read_group_file(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_TRUE(group) << (group ? "" : group.error().message);
        return group ? *group : machine::GroupFile{};
    }
    size_t programs_started(const std::string& name) {
        size_t n = 0;
        for (const auto* e : log_.of(win16::EventKind::program_started)) n += e->text.find(name) != std::string::npos;
        return n;
    }
    size_t conversations() {
        size_t n = 0;
        for (const auto* e : log_.of(win16::EventKind::note)) n += e->text == "Program Manager: DDE conversation begun";
        return n;
    }
};

TEST_F(DdeClient, EachItemIsOneConversationOfFixedStepsAndItsMemoryComesBack) {
    start_recording_server();
    std::vector<std::string> actions;
    bool memory_freed = false, client_gone = false;
    ATOM atom_left = 1;
    in_setup([&] {
        lstrcpy(g_cHome, "C:\\LUMIVEX");
        setAction("before");
        for (INT16 nGroup : {1, 5, -1}) AddIconToProgramMgr(t_record.hWnd, nGroup);  // not items: nothing at all
        char text[128];
        GetDlgItemText(g_hWndStatus, 102, text, sizeof text);
        actions.push_back(text);
        AddIconToProgramMgr(t_record.hWnd, ICON_VIEWER);
        GetDlgItemText(g_hWndStatus, 102, text, sizeof text);
        actions.push_back(text);
        lstrcpy(g_cHome, "C:\\");  // a home that ends in a backslash gets none added
        AddIconToProgramMgr(t_record.hWnd, ICON_README);
        GetDlgItemText(g_hWndStatus, 102, text, sizeof text);
        actions.push_back(text);
        checkForAborts();  // the last terminate's answer arrives
        memory_freed = !g_server.commands.empty();
        for (HGLOBAL h : g_server.commands) memory_freed = memory_freed && GlobalSize(h) == 0;
        client_gone = !GetWindow(t_record.hWnd, GW_CHILD);
        atom_left = GlobalFindAtom("PROGMAN");
    });
    EXPECT_EQ(actions, (std::vector<std::string>{"before", "Adding Lumivex to Program Manager",
                                                 "Adding Lumivex Read Me to Program Manager"}));
    EXPECT_EQ(g_server.events, (std::vector<std::string>{
                                   "initiate PROGMAN|PROGMAN",
                                   "execute [CreateGroup(Korvo)][AddItem(C:\\LUMIVEX\\RUZIZEDU.EXE,Lumivex)]",
                                   "execute [ExitProgman(1)]",
                                   "terminate",
                                   "initiate PROGMAN|PROGMAN",
                                   "execute [CreateGroup(Korvo)][AddItem(write.exe C:\\README.WRI,Lumivex Read Me)]",
                                   "execute [ExitProgman(1)]",
                                   "terminate",
                               }));
    EXPECT_TRUE(memory_freed) << "each command's memory is freed when its acknowledgement returns it";
    EXPECT_TRUE(client_gone) << "the client window goes with the answering terminate";
    EXPECT_EQ(atom_left, 0) << "the atoms of the initiate and of its answer are deleted";
    EXPECT_EQ(programs_started("PROGMAN"), 0u);
}

TEST_F(DdeClient, CommandsArePostedEvenWhenNoServerAnswersTheInitiate) {
    g_server.answer_initiate = false;
    start_recording_server();
    in_setup([&] {
        lstrcpy(g_cHome, "D:\\APPS\\LUMIVEX\\");
        AddIconToProgramMgr(t_record.hWnd, ICON_VIEWER);
    });
    EXPECT_EQ(g_server.events, (std::vector<std::string>{
                                   "initiate PROGMAN|PROGMAN",
                                   "execute [CreateGroup(Korvo)][AddItem(D:\\APPS\\LUMIVEX\\RUZIZEDU.EXE,Lumivex)]",
                                   "execute [ExitProgman(1)]",
                                   "terminate",
                               }));
}

TEST_F(DdeClient, AnItemTheGroupHoldsOrACommandLineTooLongMakesNoTraffic) {
    start_recording_server();
    machine_.write("C:\\WINDOWS\\KORVO.GRP", std::string("PMCC\0c:\\lumivex\\RUZIZEDU.exe\0", 29));
    // 246 + "\RUZIZEDU.EXE" is 259 characters, the most a command line has.
    const std::string longest_home = "C:\\" + std::string(243, 'D');
    in_setup([&] {
        lstrcpy(g_cHome, "C:\\LUMIVEX");
        AddIconToProgramMgr(t_record.hWnd, ICON_VIEWER);  // in the group already
        lstrcpy(g_cHome, (longest_home + "D").c_str());
        AddIconToProgramMgr(t_record.hWnd, ICON_VIEWER);  // 260: too long
        AddIconToProgramMgr(t_record.hWnd, ICON_README);
        lstrcpy(g_cHome, longest_home.c_str());
        AddIconToProgramMgr(t_record.hWnd, ICON_VIEWER);
    });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0],
              "Setup could not add Lumivex to Program Manager: its command line would be too long. You can add it "
              "yourself later.");
    EXPECT_NE(boxes[1].find("Lumivex Read Me"), std::string::npos);
    ASSERT_EQ(g_server.events.size(), 4u);
    EXPECT_EQ(g_server.events[1], "execute [CreateGroup(Korvo)][AddItem(" + longest_home + "\\RUZIZEDU.EXE,Lumivex)]");
}

TEST_F(DdeClient, ProgramManagerNotRunningIsStartedWithTheTimerStoppedMeanwhile) {
    DWORD period = 0;
    in_setup([&] {
        lstrcpy(g_cHome, "C:\\LUMIVEX");
        period = timer_period_after(50, [] {
            AddIconToProgramMgr(t_record.hWnd, ICON_VIEWER);
            AddIconToProgramMgr(t_record.hWnd, ICON_README);
        });
    });
    EXPECT_EQ(period, DWORD(MAIN_TIMER_PERIOD)) << "stopped, and started again with its own period";
    EXPECT_EQ(programs_started("PROGMAN"), 2u);  // it leaves after each item
    EXPECT_EQ(conversations(), 2u);
    machine::GroupFile group = korvo();
    EXPECT_EQ(group.name, "Korvo");
    ASSERT_EQ(group.items.size(), 2u);
    EXPECT_EQ(group.items[0].command, "C:\\LUMIVEX\\RUZIZEDU.EXE");
    EXPECT_EQ(group.items[1].command, "write.exe C:\\LUMIVEX\\README.WRI");
    EXPECT_EQ(group.items[1].title, "Lumivex Read Me");
}

TEST_F(DdeClient, ProgramManagerRunningIsUsedAndTheTimerLeftAlone) {
    ASSERT_TRUE(session_->start_program("PROGMAN", "", SW_SHOWNORMAL, true));
    DWORD period = 0;
    in_setup([&] {
        lstrcpy(g_cHome, "C:\\LUMIVEX");
        period = timer_period_after(50, [] { AddIconToProgramMgr(t_record.hWnd, ICON_VIEWER); });
    });
    EXPECT_EQ(period, 50u);
    EXPECT_EQ(programs_started("PROGMAN"), 1u);  // the one the test started
    EXPECT_EQ(korvo().items.size(), 1u);
}

TEST_F(DdeClient, WithoutProgramManagerNothingIsAddedTheUserIsToldAndTheTimerRunsAgain) {
    std::filesystem::remove(machine_.host_path("C:\\WINDOWS\\PROGMAN.EXE"));
    DWORD period = 0;
    BOOL added = TRUE;
    in_setup([&] {
        lstrcpy(g_cHome, "C:\\LUMIVEX");
        period = timer_period_after(50, [&] { added = AddIconToProgramMgr(t_record.hWnd, ICON_VIEWER); });
    });
    EXPECT_EQ(period, DWORD(MAIN_TIMER_PERIOD));
    EXPECT_FALSE(machine_.exists("C:\\WINDOWS\\KORVO.GRP"));
    EXPECT_FALSE(added);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find("Program Manager did not add Lumivex to the group Korvo."), 0u) << boxes[0];
}

// What Program Manager answers the item's command decides whether it was
// added: a negative acknowledgement, or none at all, is told and fails.
TEST_F(DdeClient, AnItemRefusedOrNeverAcknowledgedIsToldAndFails) {
    const struct {
        const char* name;
        bool answer;
        WORD status;
        bool added;
    } cases[] = {{"positive", true, 0x8000, true}, {"negative", true, 0, false}, {"busy", true, 0x4000, false},
                 {"none", false, 0, false}};
    for (const auto& c : cases) {
        g_server = Recorded{};
        g_server.answer_executes = c.answer;
        g_server.execute_status = c.status;
        boxes.clear();
        start_recording_server();
        BOOL added = !c.added;
        in_setup([&] {
            lstrcpy(g_cHome, "C:\\LUMIVEX");
            added = AddIconToProgramMgr(t_record.hWnd, ICON_README);
        });
        EXPECT_EQ(added != FALSE, c.added) << c.name;
        EXPECT_EQ(boxes.size(), c.added ? 0u : 1u) << c.name;
        if (!c.added && !boxes.empty()) {
            EXPECT_EQ(boxes[0].find("Program Manager did not add Lumivex Read Me to the group Korvo."), 0u) << boxes[0];
        }
    }
}

}  // namespace
