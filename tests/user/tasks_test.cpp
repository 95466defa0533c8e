// Tasks, messages between them, timers, and what a session does when
// nothing can go on.
#include <pthread.h>
#include <sched.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/task_test.h"

namespace {

using lvtest::TaskTest;

// A window class whose procedure the test supplies.
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>* g_handler = nullptr;

LRESULT test_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_handler && *g_handler) return (*g_handler)(hwnd, msg, wp, lp);
    return DefWindowProc(hwnd, msg, wp, lp);
}

HWND make_window(const char* cls, const char* title, WNDPROC proc = test_proc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetCurrentTask();
    wc.lpszClassName = cls;
    RegisterClass(&wc);
    return CreateWindow(cls, title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, GetCurrentTask(), nullptr);
}

void pump_until_quit() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

class Tasks : public TaskTest {};

TEST_F(Tasks, AOneSecondTimerPolledAThousandTimesCostsNoWallTime) {
    int ticks = 0;
    DWORD first = 0, last = 0;
    auto started = std::chrono::steady_clock::now();
    auto result = run_program([&] {
        std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_TIMER) {
                if (++ticks == 1) first = GetTickCount();
                last = GetTickCount();
                if (ticks == 1000) {
                    KillTimer(h, 1);
                    PostQuitMessage(0);
                }
                return 0;
            }
            return DefWindowProc(h, m, w, l);
        };
        g_handler = &handler;
        HWND hwnd = make_window("TimerClass", "timer");
        ASSERT_EQ(SetTimer(hwnd, 1, 1000, nullptr), 1u);
        pump_until_quit();
        g_handler = nullptr;
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    EXPECT_EQ(ticks, 1000);
    EXPECT_EQ(first, 1000u);
    EXPECT_EQ(last, 1000000u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// Two programs: the first asks the second, the second answers and asks back
// while the first still waits for its answer.
TEST_F(Tasks, SendMessageBetweenTwoTasksInBothDirections) {
    std::vector<std::string> trace;
    static HWND server_window = 0;
    static HWND client_window = 0;
    register_body("SERVER", [&] {
        std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler;
        WNDCLASS wc{};
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_USER + 1) {
                // Asks the client back, while the client waits for this answer.
                LRESULT back = SendMessage(client_window, WM_USER + 2, w, 0);
                return back + 1;
            }
            if (m == WM_USER + 3) {
                PostQuitMessage(0);
                return 0;
            }
            return DefWindowProc(h, m, w, l);
        };
        wc.hInstance = GetCurrentTask();
        wc.lpszClassName = "ServerClass";
        RegisterClass(&wc);
        server_window = CreateWindow("ServerClass", "server", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, GetCurrentTask(), 0);
        trace.push_back("server ready");
        pump_until_quit();
        trace.push_back("server done");
    });
    auto result = run_program([&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_USER + 2) return LRESULT(w) * 10;
            return DefWindowProc(h, m, w, l);
        };
        wc.hInstance = GetCurrentTask();
        wc.lpszClassName = "ClientClass";
        RegisterClass(&wc);
        client_window = CreateWindow("ClientClass", "client", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, GetCurrentTask(), 0);
        ASSERT_GE(WinExec("SERVER.EXE", SW_SHOWNORMAL), 32u);
        while (!FindWindow("ServerClass", nullptr)) Yield();
        trace.push_back("client asks");
        LRESULT answer = SendMessage(server_window, WM_USER + 1, 4, 0);
        trace.push_back("client got " + std::to_string(answer));
        EXPECT_NE(GetWindowTask(server_window), GetCurrentTask());
        SendMessage(server_window, WM_USER + 3, 0, 0);
        DestroyWindow(client_window);
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    EXPECT_EQ(trace, (std::vector<std::string>{"server ready", "client asks", "client got 41", "server done"}));
}

cpu_set_t processors_of_this_thread() {
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(pthread_self(), sizeof set, &set);
    return set;
}

// The tasks take turns, so a session in simulated time keeps them all to
// the one processor its host thread was on; the host thread may use every
// processor it could before once the run is over.
TEST_F(Tasks, ASessionKeepsItsTasksToOneProcessorAndGivesTheHostItsOwnBack) {
    const cpu_set_t before = processors_of_this_thread();
    std::vector<cpu_set_t> seen;
    register_body("SECOND", [&] { seen.push_back(processors_of_this_thread()); });
    auto result = run_program([&] {
        seen.push_back(processors_of_this_thread());
        ASSERT_GE(WinExec("SECOND.EXE", SW_SHOWNORMAL), 32u);
        while (seen.size() < 2) Yield();
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    ASSERT_EQ(seen.size(), 2u);
    for (const cpu_set_t& set : seen) {
        EXPECT_EQ(CPU_COUNT(&set), 1);
        EXPECT_TRUE(CPU_EQUAL(&set, &seen[0]));
        // Within what the host thread had.
        cpu_set_t both;
        CPU_AND(&both, &set, &before);
        EXPECT_TRUE(CPU_EQUAL(&both, &set));
    }
    const cpu_set_t after = processors_of_this_thread();
    EXPECT_TRUE(CPU_EQUAL(&after, &before));
}

TEST_F(Tasks, ASessionThatCannotGoOnEndsNamingTheWaitingWindow) {
    auto result = run_program([] {
        HWND hwnd = make_window("StuckClass", "Waiting Forever");
        ShowWindow(hwnd, SW_SHOWNORMAL);
        pump_until_quit();
    }, "STUCK");
    EXPECT_EQ(result.end, win16::Session::End::stuck);
    EXPECT_NE(result.message.find("STUCK waits for input in window \"Waiting Forever\""), std::string::npos)
        << result.message;
}

// A run that has ended ends every task; one that yields on its way out gives
// no other task a turn meanwhile.
std::vector<std::string>* g_trace = nullptr;
HWND g_other = 0;

TEST_F(Tasks, ATaskEndedWithTheRunGivesNoOtherTaskATurn) {
    std::vector<std::string> trace;
    g_trace = &trace;
    g_other = 0;
    start_program([] {
        g_other = make_window("OtherClass", "Other", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_USER) g_trace->push_back("other handled a message after the end");
            return DefWindowProc(h, m, w, l);
        });
        pump_until_quit();
    }, "OTHER");
    auto result = run_program([] {
        while (!g_other) Yield();
        make_window("EndingClass", "Ending", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_DESTROY) {
                PostMessage(g_other, WM_USER, 0, 0);
                Yield();
            }
            return DefWindowProc(h, m, w, l);
        });
        pump_until_quit();
    }, "ENDING");
    EXPECT_EQ(result.end, win16::Session::End::stuck);
    EXPECT_EQ(trace, std::vector<std::string>{});
}

// A poll that finds nothing to paint is remembered until something changes:
// each way of giving a window something to paint after such a poll must
// still bring its WM_PAINT.
TEST_F(Tasks, APaintIsFoundAfterAPollThatFoundNone) {
    struct Case {
        const char* what;
        void (*change)(HWND shown, HWND hidden, HWND child);
        int expected;  // 0 the shown window, 1 the hidden one, 2 the child
    };
    const Case cases[] = {
        {"invalidated", [](HWND shown, HWND, HWND) { InvalidateRect(shown, nullptr, TRUE); }, 0},
        {"made visible by its style",
         [](HWND, HWND hidden, HWND) { SetWindowLong(hidden, GWL_STYLE, GetWindowLong(hidden, GWL_STYLE) | WS_VISIBLE); },
         1},
        {"moved from a hidden parent", [](HWND shown, HWND, HWND child) { SetParent(child, shown); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run_program([&] {
            HWND shown = make_window("PaintShown", "shown");
            HWND hidden = make_window("PaintHidden", "hidden");
            HWND child = CreateWindow("PaintHidden", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, hidden, 0,
                                      GetCurrentTask(), nullptr);
            ShowWindow(shown, SW_SHOWNORMAL);
            MSG msg;
            while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            // Hidden, they still wait to be painted.
            InvalidateRect(hidden, nullptr, TRUE);
            EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
            c.change(shown, hidden, child);
            const HWND expected[] = {shown, hidden, child};
            ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
            EXPECT_EQ(msg.message, UINT(WM_PAINT));
            EXPECT_EQ(msg.hwnd, expected[c.expected]);
        });
    }
}

TEST_F(Tasks, ATaskLeavesNothingBehindWhenItEnds) {
    HWND left_window = 0;
    HGLOBAL left_memory = 0, shared = 0;
    ATOM left_atom = 0;
    run_program([&] {
        left_window = make_window("LeftClass", "left");
        SetTimer(left_window, 7, 100, nullptr);
        left_memory = GlobalAlloc(GHND, 100);
        shared = GlobalAlloc(GHND | GMEM_DDESHARE, 100);
        left_atom = GlobalAddAtom("LeftBehind");
        OFSTRUCT of;
        OpenFile("C:\\TEMP\\OPEN.TXT", &of, OF_CREATE);
    });
    win16::SessionBinding bind(*session_);
    EXPECT_FALSE(IsWindow(left_window));
    EXPECT_EQ(GlobalSize(left_memory), 0u);
    EXPECT_EQ(GlobalSize(shared), 100u);  // DDE memory outlives its maker
    EXPECT_EQ(GlobalFindAtom("LeftBehind"), 0);
    OFSTRUCT of;
    HFILE h = OpenFile("C:\\TEMP\\OPEN.TXT", &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
    EXPECT_NE(h, HFILE_ERROR);  // closed when the task ended
    _lclose(h);
}

TEST_F(Tasks, HPrevInstanceNamesARunningCopy) {
    std::vector<uint16_t> prev;
    win16::register_program("TWICE", [&](uint16_t, uint16_t p, char*, int16_t) -> int16_t {
        prev.push_back(p);
        if (!p) {
            WinExec("TWICE", SW_SHOWNORMAL);
            Yield();
        }
        return 0;
    });
    ASSERT_TRUE(session_->start_program("TWICE", ""));
    session_->run();
    ASSERT_EQ(prev.size(), 2u);
    EXPECT_EQ(prev[0], 0);
    EXPECT_NE(prev[1], 0);
}

// The DDE exchange of a client with a server in another task.
TEST_F(Tasks, ADdeConversation) {
    static std::vector<std::string> server_log;
    server_log.clear();
    register_body("DDESRV", [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            char app[32] = "", topic[32] = "";
            switch (m) {
            case WM_DDE_INITIATE:
                GlobalGetAtomName(LOWORD(l), app, sizeof app);
                GlobalGetAtomName(HIWORD(l), topic, sizeof topic);
                server_log.push_back(std::string("initiate ") + app + "/" + topic);
                SendMessage(HWND(w), WM_DDE_ACK, h, MAKELPARAM(GlobalAddAtom(app), GlobalAddAtom(topic)));
                return 0;
            case WM_DDE_EXECUTE: {
                HGLOBAL commands = HIWORD(l);
                server_log.push_back(std::string("execute ") + static_cast<char*>(GlobalLock(commands)));
                GlobalUnlock(commands);
                PostMessage(HWND(w), WM_DDE_ACK, h, MAKELPARAM(0x8000, commands));
                return 0;
            }
            case WM_DDE_TERMINATE:
                server_log.push_back("terminate");
                PostMessage(HWND(w), WM_DDE_TERMINATE, h, 0);
                PostQuitMessage(0);
                return 0;
            default:
                return DefWindowProc(h, m, w, l);
            }
        };
        wc.hInstance = GetCurrentTask();
        wc.lpszClassName = "Progman";
        RegisterClass(&wc);
        CreateWindow("Progman", "Program Manager", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, 0, 0, GetCurrentTask(), 0);
        pump_until_quit();
    });
    static std::vector<std::string> client_log;
    client_log.clear();
    auto result = run_program([] {
        WinExec("DDESRV", SW_SHOWNORMAL);
        HWND server = 0;
        while (!(server = FindWindow("Progman", nullptr))) Yield();
        WNDCLASS wc{};
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_DDE_ACK) {
                client_log.push_back("ack " + std::to_string(LOWORD(l)));
                if (HIWORD(l) && HIWORD(l) < 0xC000) GlobalFree(HIWORD(l));
                return 0;
            }
            if (m == WM_DDE_TERMINATE) {
                client_log.push_back("terminated");
                DestroyWindow(h);
                return 0;
            }
            (void)w;
            return DefWindowProc(h, m, w, l);
        };
        wc.hInstance = GetCurrentTask();
        wc.lpszClassName = "Client";
        RegisterClass(&wc);
        HWND client = CreateWindow("Client", "c", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, GetCurrentTask(), 0);
        ATOM app = GlobalAddAtom("PROGMAN"), topic = GlobalAddAtom("PROGMAN");
        SendMessage(server, WM_DDE_INITIATE, client, MAKELPARAM(app, topic));
        GlobalDeleteAtom(app);
        GlobalDeleteAtom(topic);
        const char command[] = "[CreateGroup(Korvo)]";
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof command);
        std::memcpy(GlobalLock(mem), command, sizeof command);
        GlobalUnlock(mem);
        PostMessage(server, WM_DDE_EXECUTE, client, MAKELPARAM(0, mem));
        PostMessage(server, WM_DDE_TERMINATE, client, 0);
        MSG msg;
        while (IsWindow(client) && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
    EXPECT_EQ(server_log, (std::vector<std::string>{"initiate PROGMAN/PROGMAN", "execute [CreateGroup(Korvo)]", "terminate"}));
    ASSERT_EQ(client_log.size(), 3u);
    EXPECT_EQ(client_log[1], "ack 32768");
    EXPECT_EQ(client_log[2], "terminated");
}

}  // namespace
