/*
 * Runs a test's code inside an emulated Windows session as the setup program and plays the user
 * while it waits. The constructor puts the program and its library on the machine and installs an
 * idle handler, which answers dialogs through the test's callbacks and records what was shown.
 * in_setup then starts the program, builds the globals the engine reads, calls the test's body and
 * tears everything down. The free functions supply host files, scratch directories and repeatable
 * test data.
 */
#include "setup_fixture.h"

#include <win16/dosrt.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/transfer.h"
#include "support/setup_shell.h"
#include "progress/status.h"
#include "win16/dcl_buffers.h"

namespace enginetest {

thread_local KVINSTALL t_record;

std::string read_host(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_host(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

fs::path built(const std::string& relative) { return fs::path(LV_BUILD_BIN_DIR) / ".." / relative; }

// The same size and seed give the same bytes. About a quarter of the steps add up to eight raw
// bytes, the four bytes of x twice over; the others add a word, which may overrun the size, so the
// end is cut.
std::string sample_bytes(size_t size, unsigned seed) {
    std::string s;
    s.reserve(size);
    uint32_t x = seed * 2654435761u + 1;
    static const char* words[] = {"Lumivex ", "document ", "viewer ", "Korvo ", "page ", "font ", "\r\n"};
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        if ((x >> 16) % 4 == 0) {
            for (int i = 0; i < 8 && s.size() < size; ++i) s += char((x >> (i % 4 * 8)) & 0xFF);
        } else {
            s += words[(x >> 20) % 7];
        }
    }
    s.resize(size);
    return s;
}

fs::path fresh_host_dir(const std::string& name) {
    static lvtest::TempDir scratch;
    static std::atomic<int> counter{0};
    // The counter keeps repeated names apart: "driveD" may become driveD1 and later driveD4.
    fs::path p = scratch.path() / (name + std::to_string(++counter));
    fs::create_directories(p);
    return p;
}

std::string imploded(const std::string& data, bool ascii) {
    auto out = win16::dcl::implode(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
                                   ascii ? win16::dcl::LiteralMode::ascii : win16::dcl::LiteralMode::binary, 4096);
    return std::string(out.begin(), out.end());
}

SetupTest::SetupTest(machine::NewMachineOptions options, const std::function<void(win16::MachineSpec&)>& adjust)
    : TaskTest(std::move(options), adjust) {
    machine_.write("C:\\TEMP\\KLBSETUP.EXE", read_host(built("res/KLBSETUP.EXE")));
    machine_.write("C:\\TEMP\\DAZEVUV.DLL", read_host(built("res/DAZEVUV.DLL")));
    on_prompt = [](const win16::WindowView& w, win16::UserInput& in, int disk) {
        // Prompts count disks from 1, insert_disk from 0: Disk 2 is index 1.
        in.insert_disk('A', disk - 1);
        return in.click(w.control(IDOK)->hwnd);
    };
    driver_.idle = [this](const win16::Snapshot& s, win16::UserInput& in) {
        last_windows = s.windows;
        // A test's handler comes before the recording below, so a message box it answers itself
        // never reaches `boxes`.
        if (on_dialog && on_dialog(s, in)) return true;
        const win16::WindowView* w = s.input_window();
        if (!w) return false;
        if (w->is_message_box) {
            boxes.push_back(w->message_text);
            return on_box ? on_box(*w, in) : in.press_key(VK_RETURN);
        }
        if (w->control(102) && w->control(100) && w->control(IDOK)) {
            // "... the disk labelled Lumivex Disk N. ..."
            const std::string& prompt = w->control(100)->text;
            // For "Disk 2." the number starts five characters on and atoi stops at the full stop,
            // giving 2; a prompt without "Disk " is recorded as 0.
            size_t at = prompt.find("Disk ");
            int disk = at == std::string::npos ? 0 : std::atoi(prompt.c_str() + at + 5);
            disk_prompts.push_back(disk);
            return on_prompt(*w, in, disk);
        }
        if (w->control(107) && w->control(102)) {
            conflicts.push_back(w->control(102)->text);
            return in.click(w->control(conflict_answer)->hwnd);
        }
        return false;
    };
}

void SetupTest::dist_file(const std::string& name, const std::string& content, bool compressed) {
    std::string stored = name;
    // LVPRINT.DRV is stored as LVPRINT.DR_, so a compressed file needs a non-empty name.
    if (compressed) stored.back() = '_';
    machine_.write("C:\\DIST\\" + stored, compressed ? imploded(content) : content);
}

void SetupTest::in_setup(std::function<void()> body, bool status_window) {
    auto result = run_program_file("C:\\TEMP\\KLBSETUP.EXE", [body, status_window] {
        lvtest::open_setup_window(t_record, "Lumivex Setup");
        // A failure here leaves only this lambda: the body is skipped, but the test carries on
        // after in_setup.
        ASSERT_GE(g_hLibrary, 32);
        // The templates' banner control, unless the program has its own.
        WNDCLASS banner{};
        if (!GetClassInfo(g_hInstance, "Banner", &banner)) {
            banner.lpfnWndProc = DefWindowProc;
            banner.hInstance = g_hInstance;
            banner.lpszClassName = "Banner";
            RegisterClass(&banner);
        }
        HGLOBAL work = GlobalAlloc(GMEM_FIXED, WORK_BUFFER_SIZE);
        g_WorkBuff = static_cast<char*>(GlobalLock(work));

        lvtest::set_setup_directories();
        // Directories left by an earlier in_setup in the same test make _mkdir fail harmlessly.
        for (const char* dir : {"C:\\LUMIVEX", "C:\\QFMFONT", "C:\\QFMFONT\\PFM"}) _mkdir(dir);
        lstrcpy(t_record.szSrcPath, "C:\\DIST\\");
        s_nDisk = 1;
        g_eLanguage = 1;

        DLGPROC status = status_window ? putStatUp(&t_record) : nullptr;
        body();
        if (status) dropStat(status, TRUE);
        // The pointer is cleared before its memory is freed, so no global is left pointing at a
        // released block.
        g_WorkBuff = nullptr;
        GlobalUnlock(work);
        GlobalFree(work);
        g_ped = nullptr;
        DestroyWindow(t_record.hWnd);
    });
    EXPECT_EQ(result.end, win16::Session::End::finished) << result.message;
}

}  // namespace enginetest
