// QFMSETUP, the font manager's own setup program, as far as the Lumivex
// setup relies on it: while it works it keeps a top-level window of class
// "QFM:Installer" showing its progress; it copies the font manager's files
// from its own directory to C:\QFM, makes the font directories that QFM.INI
// names ([Setup] PFM_Dir and PFB_Dir; those it does not name get their
// defaults, C:\QFMFONT\PFM and C:\QFMFONT, written), has its driver loaded at
// the next boot (SYSTEM.INI [boot] drivers=), and delivers the registered
// message "QFM:Install:Done" to the installer's main window with its status.
//
// machine.ini [program.QFMSETUP] drives it for tests: duration= (seconds),
// status= (what it reports; a nonzero status installs nothing),
// report=after-window|before-window|never, restart=no|once (restart Windows
// half way, the first time only).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/dosrt.h>

#include "machine/program_settings.h"
#include "machine/programs.h"
#include "win16/platform.h"

namespace machine {
namespace {

constexpr const char* kSection = "program.QFMSETUP";
constexpr const char* kTargetDir = "C:\\QFM";
constexpr const char* kPfbDir = "C:\\QFMFONT";
constexpr const char* kPfmDir = "C:\\QFMFONT\\PFM";
constexpr const char* kDriverFile = "C:\\QFM\\QFM.EXE";
constexpr UINT kTimer = 1;
const char* const kFiles[] = {"QFM.EXE", "QFM.HLP", "QFMFONTS.INF"};
constexpr int kFileCount = sizeof kFiles / sizeof kFiles[0];

enum class Report { after_window, before_window, never };

// One run of the program: what it does step by step on its timer.
struct Job {
    HWND window = 0;
    std::string source_dir;  // its own directory, with a backslash
    int steps = kFileCount + 1;  // the files, then the settings
    int done = 0;
    WORD status = 0;
    Report report = Report::after_window;
    bool restart_once = false;
    bool reported = false;
    UINT interval = 1;  // of its timer, in milliseconds
    std::string current;  // what the window shows
};

thread_local Job* t_job;

bool copy_file(const std::string& from, const std::string& to) {
    OFSTRUCT of;
    HFILE in = OpenFile(from.c_str(), &of, OF_READ);
    if (in == HFILE_ERROR) return false;
    HFILE out = _lcreat(to.c_str(), 0);
    if (out == HFILE_ERROR) {
        _lclose(in);
        return false;
    }
    std::vector<char> block(4096);
    bool ok = true;
    for (;;) {
        UINT n = _lread(in, block.data(), UINT(block.size()));
        if (n == UINT(HFILE_ERROR)) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (_lwrite(out, block.data(), n) != n) {
            ok = false;
            break;
        }
    }
    _lclose(in);
    if (_lclose(out) == HFILE_ERROR) ok = false;
    return ok;
}

bool add_boot_driver() {
    char list[4096];
    int length = GetPrivateProfileString("boot", "drivers", "", list, sizeof list, "SYSTEM.INI");
    // A line that may not have been read whole is not written back cut.
    if (length >= int(sizeof list) - 1) return false;
    std::string drivers = list;
    if (drivers.find(kDriverFile) != std::string::npos) return true;
    if (!drivers.empty()) drivers += " ";
    drivers += kDriverFile;
    return WritePrivateProfileString("boot", "drivers", drivers.c_str(), "SYSTEM.INI");
}

// A directory that is there already (from an earlier installation) will do;
// one named in QFM.INI may lie below directories that nobody made yet.
bool make_directory(const std::string& path) {
    struct _stat st;
    auto is_directory = [&st](const std::string& p) { return _stat(p.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR); };
    std::string dir = path;
    while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    if (is_directory(dir)) return true;
    for (size_t at = dir.find('\\', 3); at != std::string::npos; at = dir.find('\\', at + 1)) {
        const std::string parent = dir.substr(0, at);
        if (!is_directory(parent) && _mkdir(parent.c_str()) != 0) return false;
    }
    return _mkdir(dir.c_str()) == 0 || is_directory(dir);
}

// The font directory QFM.INI names; one it does not name (missing or empty)
// is the default, written there. A directory the user or an earlier
// installation configured stays: the fonts may already be there, and the
// Lumivex setup put its own where QFM.INI said when it started.
bool font_directory(const char* key, const char* fallback, std::string& dir) {
    char value[260];
    GetPrivateProfileString("Setup", key, "", value, sizeof value, "QFM.INI");
    dir = value;
    if (!dir.empty()) return true;
    dir = fallback;
    return WritePrivateProfileString("Setup", key, fallback, "QFM.INI");
}

// What could not be done, or nothing.
std::string finish_install(Job& job) {
    std::string pfb, pfm;
    if (!font_directory("PFB_Dir", kPfbDir, pfb) || !font_directory("PFM_Dir", kPfmDir, pfm))
        return "QFM.INI could not be written";
    if (!make_directory(pfb) || !make_directory(pfm)) return "its font directories could not be made";
    if (!add_boot_driver()) return "SYSTEM.INI could not be written";
    job.current = "The QFM font manager is installed.";
    return "";
}

// Tells the user why the font manager is not installed; its report says so
// too.
void fail(Job& job, const std::string& why) {
    job.status = 2;
    job.current = "The QFM font manager is not installed.";
    std::string text = "The QFM font manager could not be installed: " + why + ".";
    // No step runs while the box is up.
    KillTimer(job.window, kTimer);
    MessageBox(job.window, text.c_str(), "QFM Font Manager Setup", MB_OK | MB_ICONSTOP);
    SetTimer(job.window, kTimer, job.interval, nullptr);
}

void deliver_report(Job& job) {
    if (job.reported || job.report == Report::never) return;
    job.reported = true;
    HWND installer = FindWindow("ZQ:Shell:Class", nullptr);
    UINT message = RegisterWindowMessage("QFM:Install:Done");
    if (installer && message) PostMessage(installer, message, job.status, 0);
}

// Restarts Windows half way, the first time it runs on this machine.
void maybe_restart(Job& job) {
    if (!job.restart_once || job.done != job.steps / 2) return;
    char seen[8];
    GetPrivateProfileString("Setup", "Restarted", "", seen, sizeof seen, "QFM.INI");
    if (seen[0]) return;
    WritePrivateProfileString("Setup", "Restarted", "1", "QFM.INI");
    ExitWindows(EW_RESTARTWINDOWS, 0);
}

void step(Job& job) {
    if (job.done < kFileCount) {
        const char* name = kFiles[job.done];
        job.current = std::string("Copying ") + name;
        if (job.status == 0 && !copy_file(job.source_dir + name, std::string(kTargetDir) + "\\" + name))
            fail(job, std::string(name) + " could not be copied to " + kTargetDir);
    } else if (job.done == kFileCount && job.status == 0) {
        if (std::string why = finish_install(job); !why.empty()) fail(job, why);
    }
    ++job.done;
    InvalidateRect(job.window, nullptr, TRUE);
    maybe_restart(job);
}

void paint(HWND hwnd, const Job& job) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    SetBkMode(dc, TRANSPARENT);
    const char* title = "Installing the QFM font manager";
    TextOut(dc, 16, 14, title, INT16(std::strlen(title)));
    TextOut(dc, 16, 36, job.current.c_str(), INT16(job.current.size()));
    RECT bar = {16, 62, INT16(client.right - 16), 80};
    FrameRect(dc, &bar, (HBRUSH)GetStockObject(BLACK_BRUSH));
    RECT fill = bar;
    InflateRect(&fill, -2, -2);
    fill.right = INT16(fill.left + (fill.right - fill.left) * job.done / job.steps);
    FillRect(dc, &fill, (HBRUSH)GetStockObject(GRAY_BRUSH));
    EndPaint(hwnd, &ps);
}

LRESULT installer_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Job* job = t_job;
    switch (msg) {
    case WM_TIMER:
        if (!job) return 0;
        if (job->done < job->steps) {
            step(*job);
            return 0;
        }
        // Done: report and go, in the order machine.ini asks for.
        if (job->report == Report::before_window && !job->reported) {
            deliver_report(*job);
            return 0;  // the window stays a tick longer
        }
        KillTimer(hwnd, kTimer);
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        if (job) paint(hwnd, *job);
        return 0;
    case WM_DESTROY:
        if (job) job->window = 0;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

int16_t qfm_setup_main(uint16_t instance, uint16_t, char*, int16_t show) {
    Job job;
    char path[260];
    if (GetModuleFileName(instance, path, sizeof path)) {
        job.source_dir = path;
        job.source_dir.erase(job.source_dir.find_last_of('\\') + 1);
    }
    job.status = WORD(std::stoul(current_setting(kSection, "status", "0")));
    std::string report = current_setting(kSection, "report", "after-window");
    job.report = report == "never" ? Report::never : report == "before-window" ? Report::before_window : Report::after_window;
    job.restart_once = current_setting(kSection, "restart", "no") == "once";
    int seconds = std::stoi(current_setting(kSection, "duration", "4"));
    _mkdir(kTargetDir);

    WNDCLASS wc;
    std::memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = installer_proc;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "QFM:Installer";
    RegisterClass(&wc);
    // The window outlives this function when Windows ends the program (its
    // windows are destroyed after it has unwound): it must not see the job.
    struct JobBinding {
        explicit JobBinding(Job& job) { t_job = &job; }
        ~JobBinding() { t_job = nullptr; }
    } binding(job);
    job.current = "Preparing";
    job.window = CreateWindow("QFM:Installer", "QFM Font Manager Setup", WS_OVERLAPPED | WS_CAPTION, 170, 170, 300, 120,
                              0, 0, instance, nullptr);
    if (!job.window) return 1;
    ShowWindow(job.window, show);
    UpdateWindow(job.window);
    job.interval = UINT(seconds > 0 ? seconds * 1000 / job.steps : 1);
    SetTimer(job.window, kTimer, job.interval, nullptr);

    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    deliver_report(job);
    return 0;
}

}  // namespace

void register_font_manager_setup() { win16::register_program("QFMSETUP", qfm_setup_main); }

}  // namespace machine
