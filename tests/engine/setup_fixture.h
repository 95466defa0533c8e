// A machine with the setup program's own module and its English library in
// C:\TEMP, a program that sets up what the install engine runs in (the
// main window with the session record, the work buffer, the directories,
// the status window), and a user who answers the prompts and boxes.
#pragma once

#include <windows.h>

#include "kvsetup.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/task_test.h"

namespace enginetest {

namespace fs = lvtest::fs;

std::string read_host(const fs::path& path);
void write_host(const fs::path& path, const std::string& bytes);
// The built sample distribution and resources.
fs::path built(const std::string& relative);
// Bytes that implode to less than they are but not to nothing.
std::string sample_bytes(size_t size, unsigned seed);
std::string imploded(const std::string& data, bool ascii = false);
// A fresh host directory that lives as long as the test program, for the
// disks and drives a test's machine maps.
fs::path fresh_host_dir(const std::string& name);

// The session record of the running program.
extern thread_local KVINSTALL t_record;

class SetupTest : public lvtest::TaskTest {
protected:
    explicit SetupTest(machine::NewMachineOptions options = {},
                       const std::function<void(win16::MachineSpec&)>& adjust = {});

    // Runs body as the setup program with everything the engine needs;
    // the source directory is C:\DIST\ and its disk counts as in the drive,
    // unless the body says otherwise.
    void in_setup(std::function<void()> body, bool status_window = true);
    void write_script(const std::string& text) { machine_.write("C:\\TEMP\\KLUNPACK.INI", text); }
    // A distribution file in C:\DIST: stored as it is, or imploded under its
    // "_" name.
    void dist_file(const std::string& name, const std::string& content, bool compressed = false);

    // What the user saw.
    std::vector<std::string> boxes;    // message box texts, in order
    std::vector<int> disk_prompts;     // the disk number of each source prompt
    std::vector<std::string> conflicts;  // the question of each conflict dialog
    std::vector<win16::WindowView> last_windows;  // the screen when the user was last asked
    // How the user answers: the disk prompt (inserts the disk asked for into
    // A: and presses OK by default), the conflict question (keeps the file by
    // default).
    std::function<bool(const win16::WindowView&, win16::UserInput&, int disk)> on_prompt;
    int conflict_answer = IDCANCEL;
    // Tried first whenever the user is asked: a test's own dialogs.
    std::function<bool(const win16::Snapshot&, win16::UserInput&)> on_dialog;
    // How a message box is answered, once its text is in `boxes`; Enter
    // (its default button) when not set.
    std::function<bool(const win16::WindowView&, win16::UserInput&)> on_box;
};

}  // namespace enginetest
