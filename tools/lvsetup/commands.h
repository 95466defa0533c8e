// The commands of lvsetup, each a function of its arguments (after the
// command's own words) returning the exit code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "machine/runner.h"

namespace machine {
class FrontEnd;
}

namespace lvsetup {

using Args = std::vector<std::string>;

// The exit status of a run the user cancelled (0 completed, 1 failed, 2 a
// usage error).
inline constexpr int kExitCancelled = 3;

// The longest session clock a run may be given: a week.
inline constexpr uint64_t kMaxTimeLimit = 7 * 24 * 3600;

int machine_command(const Args& args);
int run_command(const Args& args);
int install_command(const Args& args);

// The options shared by the commands that run a program on a machine.
struct RunChoices {
    machine::RunOptions options;
    std::string serve;  // --serve's address, empty for none
    int exit_code = 0;  // when an option was refused
};
enum class RunOptionResult { taken, not_mine, refused };
RunOptionResult take_run_option(const Args& args, size_t& i, RunChoices& choices, const std::string& command);
// A usage error's exit code when the options do not go together, else 0.
int check_run_choices(const RunChoices& choices, const std::string& command);

// Makes the setup program (module KLBSETUP) known to the platform.
void register_setup_program();

// "--name=value" or "--name value": the value, consuming the words it takes.
bool take_option(const Args& args, size_t& i, const std::string& name, std::string& value);
int usage_error(const std::string& message, const std::string& help_hint);

// --serve: starts the live screen and prints its address; null, with the
// fault told and `exit_code` set (2), when the address is bad or cannot be
// listened on. After the run, finish_live_screen tells the page how the
// command ended and keeps it up until it is closed.
std::unique_ptr<machine::FrontEnd> start_live_screen(const std::string& address, const std::string& command,
                                                     int& exit_code);
struct LiveEnding {
    bool ok = true;
    std::string detail;   // how it ended: the fault, the outcome's reason
    std::string outcome;  // an installation's: "completed", "failed", "cancelled"; "" for a run
};
// The page shows the run as over only once finish_live_screen tells it how.
void expect_outcome(machine::FrontEnd& live_screen);
void finish_live_screen(machine::FrontEnd& live_screen, const LiveEnding& ending);

}  // namespace lvsetup
