// A run of a program on a machine: boot, the program, the user (a driver),
// the transcript, and Windows restarts, until the program is done.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "machine/answers.h"
#include "machine/progress_line.h"
#include "win16/result.h"

namespace win16 {
class Session;
class Observer;
}

namespace machine {

class FrontEnd;
class ItemChecker;

struct RunOptions {
    std::string machine_dir;
    std::string program;  // a module name or a DOS path of a program file
    std::string arguments;
    std::string answers_file;     // answer dialogs from this file
    // Answers given by the command's options (a silent install's --name,
    // --dir, ...): they hold for every occurrence and win over the file's.
    std::vector<StandingAnswer> standing_answers;
    bool unattended = false;      // take every dialog's default button
    std::string record_file;      // write the answers given in this run
    std::string transcript_file;  // "-" for standard output
    std::string shots_dir;        // screenshots of every dialog and of the end
    bool real_time = false;
    // A one-line progress of the installation on standard error; with the
    // install script's plan, of the whole installation.
    bool progress_line = false;
    ProgressPlan progress_plan;
    // More onlookers of every session (an installation's record, say).
    std::vector<win16::Observer*> observers;
    uint64_t time_limit_ms = 4ull * 3600 * 1000;
    // A person plays the run through this (in real time) instead of the
    // script driver.
    FrontEnd* front_end = nullptr;
    // Starts the installation's Program Manager items on the machine at
    // rest, after the run's work (install --check-items).
    ItemChecker* item_checker = nullptr;
    // A program that comes up in its own window and waits there for its
    // user, nothing left to answer, ends the run as a success (lvsetup run
    // of the viewer, say); otherwise that is a run that can go no further.
    bool up_ends_run = true;
};

struct RunReport {
    bool ok = true;          // the program ran to its end
    std::string message;     // why not
    // The answers file's sections that no window took, each with its file
    // and line: "answers.ini:12: [DAZEVU.5-0] answered no window".
    std::vector<std::string> unused_answers;
    int sessions = 0;        // boots of Windows (restarts + 1)
    // The program up in its window, waiting for its user, when the run
    // ended so: 'RUZIZEDU is up in its window "Lumivex - WELCOME.LVD"'.
    std::string up;
};

win16::Result<RunReport> run_on_machine(const RunOptions& options);

// Why an output file cannot go where it is named (a directory there, no
// directory to hold it), checked before a run so that its work is not lost.
std::optional<win16::Error> output_place_error(const std::string& file);

// Starts the shell of SYSTEM.INI and the programs of WIN.INI's load= and
// run= lines that the platform knows. Returns what it could not start.
std::string boot_programs(win16::Session& session);

}  // namespace machine
