// The viewer installation as a user goes through it, and what it leaves on
// the machine, for scenario tests: those that call doVKinstall directly and
// those that run the whole program.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "machine/group_file.h"
#include "support/task_test.h"
#include "win16/session_io.h"

namespace enginetest {

namespace fs = lvtest::fs;

// What the user chooses and types; empty texts keep what the dialog shows.
struct ViewerChoices {
    bool viewer = true;
    bool samples = true;
    bool printer = true;
    std::string target;
    std::string name = "Ada Lovelace";
    std::string organisation = "Analytical Engines";
    bool cancel_options = false;
    bool cancel_personal = false;
    // Cancel in the status window once its group line shows this.
    std::string cancel_in_group;
};

// Plays the user of the options dialog, the personal data dialog and the
// status window; everything else (the notice, disk prompts) is left to the
// caller's driver.
class ViewerUser {
public:
    explicit ViewerUser(ViewerChoices choices) : choices_(std::move(choices)) {}

    // True when it gave input to one of its dialogs.
    bool on_idle(const win16::Snapshot& s, win16::UserInput& in);
    // The status window's cancel, at a poll of the installation.
    void on_poll(const win16::Snapshot& s, win16::UserInput& in);

    int options_shown = 0;   // times the options dialog was answered
    int personal_shown = 0;  // times the personal data dialog was answered
    bool cancelled = false;

private:
    bool answer_options(const win16::WindowView& w, win16::UserInput& in);
    bool answer_personal(const win16::WindowView& w, win16::UserInput& in);

    ViewerChoices choices_;
    HWND last_dialog_ = 0;
    int accepts_ = 0;  // OK pressed on the dialog now shown
};

// New machines with the sample distribution at hand: its three floppies for
// drive A:, or its network copy as the remote drive N:.
machine::NewMachineOptions sample_floppies();
machine::NewMachineOptions sample_network();

// A file of the sample distribution: where it lands, where it came from in
// the payload, and its name on the disks.
struct SampleFile {
    const char* target;
    const char* payload;
    const char* on_disk;
    int group;
};
const std::vector<SampleFile>& sample_files();

// The sample viewer with the two fields stamped.
std::string stamped_viewer(const std::string& name, const std::string& organisation);

// Each file of the chosen groups in place with its payload's bytes (the
// viewer stamped) and the time stamp of its source on `media`; every other
// one absent.
void expect_sample_files(const lvtest::TempMachine& machine, const fs::path& media, const std::vector<int>& groups,
                         const std::string& name = "Ada Lovelace",
                         const std::string& organisation = "Analytical Engines");

// KORVO.GRP read through the group file format; no items when it is absent.
machine::GroupFile korvo_group(const lvtest::TempMachine& machine);
// The items the installation adds for a viewer in `home`.
void expect_korvo_items(const lvtest::TempMachine& machine, const std::string& home = "C:\\LUMIVEX");

// Program Manager's own account of the DDE commands it carried out.
size_t program_manager_commands(const lvtest::EventLog& log);

}  // namespace enginetest
