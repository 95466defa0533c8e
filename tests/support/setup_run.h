// Runs of the whole setup program: the sample distribution on a fresh
// machine (its floppies in drive A:, or its network copy on N:), the program
// started from the distribution as File > Run starts it, and the run
// followed through the restart copy and Windows restarts. A test's own
// answers come first; every window they leave alone is answered as an
// unattended run answers it (the default button, the disk a prompt names
// put into the drive first).
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "machine/script_driver.h"
#include "support/task_test.h"
#include "support/temp_machine.h"
#include "win16/platform.h"
#include "win16/session_io.h"

namespace lvtest {

enum class Media { floppy, network };

// The floppies' stickers, as the prompts name them.
inline constexpr const char* kQfmDiskLabel = "QFM Font Manager Disk";
std::string distribution_disk_label(int disk);

struct SetupRunOptions {
    Media media = Media::floppy;
    machine::NewMachineOptions machine;
    // Changes the copy of the distribution before the machine sees it (the
    // layout's root: DISK1, DISK2, ..., QFM or qfm).
    std::function<void(const fs::path&)> alter_media;
    std::function<void(win16::MachineSpec&)> adjust;
    // What the personal data dialog is given when the test does not answer
    // it itself (it wants a name).
    std::string user_name = "Ada Lovelace";
    std::string organisation = "Analytical Engines";
    // Starts other programs in the first session, before the setup program.
    std::function<void(win16::Session&)> at_first_boot;
};

class SetupRun {
public:
    explicit SetupRun(SetupRunOptions options = {});
    ~SetupRun();

    // Runs `command` (default: SETUP.EXE of the first disk) until no
    // program of the run is left.
    win16::Session::RunResult run(const std::string& command = "");
    // The command that starts the setup program from the distribution.
    std::string setup_command() const;

    // The test's answer to a window; true when it gave input.
    std::function<bool(const win16::WindowView&, win16::UserInput&)> answer;

    TempMachine& machine() { return *machine_; }
    const fs::path& media_root() const { return media_root_; }
    EventLog log;
    int sessions = 0;
    win16::Session* session = nullptr;  // the one running, during run()
    // The windows the user saw, in order: the dialog key ("DAZEVUV.1") or
    // "MessageBox: " and its text.
    std::vector<std::string> seen;
    bool saw(const std::string& part) const;
    // How many of `seen` contain `part`.
    int count_seen(const std::string& part) const;

private:
    class Driver;
    SetupRunOptions options_;
    TempDir media_dir_;
    fs::path media_root_;
    std::unique_ptr<TempMachine> machine_;
    std::unique_ptr<Driver> driver_;
};

// Clicks the button with `id` of a window; true when it could.
bool click_button(const win16::WindowView& w, win16::UserInput& input, int id);
// Sets check box `id` to `checked` (clicking it when it differs).
bool set_check(const win16::WindowView& w, win16::UserInput& input, int id, bool checked);

}  // namespace lvtest
