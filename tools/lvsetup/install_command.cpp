// lvsetup install: the main job. Puts a distribution that mkdist made into
// a machine, runs its setup program as the user would, follows the run
// through the restart copy and Windows restarts, and tells what it did.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands.h"
#include "machine/answers.h"
#include "machine/install_record.h"
#include "machine/item_check.h"
#include "machine/machine_file.h"
#include "machine/media.h"
#include "machine/new_machine.h"
#include "machine/front_end.h"
#include "machine/runner.h"
#include "replacing_file.h"
#include "silent_options.h"

namespace lvsetup {
namespace {

const char* const kInstallHelp = R"(usage: lvsetup install --machine DIR --media DIST [options]

Installs from DIST, a distribution that mkdist made, on the machine in DIR
(a fresh machine is made there when DIR does not exist or is empty). The
floppy layout becomes the disks of drive A: with disk 1 in it, and
A:\SETUP.EXE is started as File > Run starts it; the network and flat
layouts are mapped as network drive N: and started from there. The run is
followed through the setup program's copy in C:\TEMP and every Windows
restart to its end. Options:
  --layout floppy|network|flat|images
                     the distribution's layout (default: as it looks);
                     images: the FAT12 diskette images mkdist makes, put
                     into drive A: as its floppies
  --answers FILE     answer dialogs from FILE (an answers file); what it does
                     not answer is answered as an unattended run answers it;
                     a section no window took is told at the end, with its
                     line
  --strict-answers   such a section is a usage error (exit status 2)
  --unattended       answer every dialog as a patient user who takes the
                     defaults: the default button, and at a disk prompt the
                     disk the prompt names put into its drive first
  --name TEXT        the user's name in the personal data dialog (at most 27
                     characters; --unattended needs it when the viewer
                     program is installed)
  --organisation TEXT
                     the organisation there (at most 27 characters)
  --dir DOSPATH      the target directory of the options dialog (C:\LUMIVEX)
  --components LIST  what to install, a comma-separated list of: viewer (the
                     viewer program), samples (the sample documents), printer
                     (the printer driver), fontmanager (the font manager);
                     what the list leaves out is not installed
  --restart yes|no   the answer to the offer to restart Windows at the end
                     These five win over what an answers file says of the
                     same fields; they are not taken with --serve.
  --record FILE      write the answers given in this run to FILE
  --transcript FILE  write the transcript to FILE ('-': standard output)
  --shots DIR        a PNG screenshot of every dialog and of the end in DIR
  --report FILE      write what the installation did as JSON to FILE (its
                     schema: docs/report.schema.json)
  --check-items      once the machine is at rest after the installation (and
                     its restarts), start each Program Manager item it added
                     as a double-click starts it, and tell whether its
                     program started and what window it showed; one that
                     does not start or shows an error (a message box) fails
                     the installation
  --real-time        let the clock follow the wall clock
  --time-limit SEC   stop a run whose clock passes SEC seconds (default 14400,
                     at most 604800)
  --serve [ADDR:]PORT
                     a person plays the installation in a web browser, in
                     real time: the screen, the drives with the floppies to
                     insert and eject, and the transcript at the printed
                     address (loopback unless ADDR is given), whose token
                     the page needs
At the end a summary goes to standard output: the target directory (and,
on a reinstall, what was replaced and kept), the components chosen, the
files installed per directory, the profile entries written, apart from
them the setup program's own working files, the Program Manager items
added, the font manager's outcome, the Windows restarts and one still due
(and, with --check-items, the items started).
Exit status: 0 when the installation completed, 1 when it failed, 2 for a
usage error, 3 when the user cancelled it (the licence declined, a Cancel
anywhere, a disk prompt cancelled); the summary's first line says which,
and where.
)";

// Written beside and renamed over: a failed write leaves the old file whole.
win16::Result<void> write_file(const std::string& path, const std::string& text) {
    return tool_output::replace_file(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace

int install_command(const Args& args) {
    RunChoices choices;
    machine::RunOptions& options = choices.options;
    std::string media_dir, report_file, layout_name;
    bool check_items = false;
    SilentOptions silent;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string v;
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kInstallHelp, stdout);
            return 0;
        }
        RunOptionResult r = take_run_option(args, i, choices, "install");
        if (r == RunOptionResult::refused) return choices.exit_code;
        if (r == RunOptionResult::taken) continue;
        int silent_exit = 0;
        RunOptionResult sr = take_silent_option(args, i, silent, silent_exit);
        if (sr == RunOptionResult::refused) return silent_exit;
        if (sr == RunOptionResult::taken) continue;
        if (take_option(args, i, "--media", v)) media_dir = v;
        else if (take_option(args, i, "--layout", v)) layout_name = v;
        else if (take_option(args, i, "--report", v)) report_file = v;
        else if (a == "--check-items") check_items = true;
        else return usage_error("unknown argument " + a, "install");
    }
    if (int bad = check_run_choices(choices, "install")) return bad;
    if (media_dir.empty()) return usage_error("install needs --media DIST", "install");
    // The patient user of an unattended run has no name of their own.
    if (options.unattended && !silent.name && wants_personal_data(silent))
        return usage_error("--unattended needs --name NAME: the personal data dialog wants a name", "install");
    if (!choices.serve.empty() && (silent.name || silent.organisation || silent.dir || silent.components || silent.restart))
        return usage_error("--serve is played by a person: no --name, --organisation, --dir, --components or "
                           "--restart with it",
                           "install");
    options.standing_answers = standing_answers(silent);
    if (!report_file.empty())
        if (auto error = machine::output_place_error(report_file)) {
            std::fprintf(stderr, "lvsetup: %s\n", error->message.c_str());
            return 1;
        }
    machine::MediaLayout forced{};
    bool force = !layout_name.empty();
    if (layout_name == "floppy") forced = machine::MediaLayout::floppy;
    else if (layout_name == "network") forced = machine::MediaLayout::network;
    else if (layout_name == "flat") forced = machine::MediaLayout::flat;
    else if (layout_name == "images") forced = machine::MediaLayout::images;
    else if (force) return usage_error("--layout takes floppy, network, flat or images", "install");
    if (!options.answers_file.empty()) {
        auto answers = machine::read_answers(options.answers_file);
        if (!answers) {
            std::fprintf(stderr, "lvsetup: %s\n", answers.error().message.c_str());
            return 2;
        }
    }

    auto media = machine::read_media(media_dir, force ? &forced : nullptr);
    if (!media) {
        std::fprintf(stderr, "lvsetup: %s\n", media.error().message.c_str());
        return 2;
    }
    std::error_code ec;
    namespace fs = std::filesystem;
    if (fs::exists(options.machine_dir, ec) && !fs::is_directory(options.machine_dir, ec)) {
        std::fprintf(stderr, "lvsetup: %s: not a directory (a machine directory, or none to make one)\n",
                     options.machine_dir.c_str());
        return 2;
    }
    // An address that cannot be listened on is refused before anything is
    // made.
    std::unique_ptr<machine::FrontEnd> live;
    if (!choices.serve.empty()) {
        int exit_code = 0;
        if (!(live = start_live_screen(choices.serve, "install", exit_code))) return exit_code;
        options.front_end = live.get();
    }
    // A fault before the run, told on the page too when it is served.
    auto refuse = [&](const std::string& message) {
        std::fprintf(stderr, "lvsetup: %s\n", message.c_str());
        if (live) finish_live_screen(*live, {false, message, ""});
        return 1;
    };
    if (!fs::exists(options.machine_dir, ec) || fs::is_empty(options.machine_dir, ec)) {
        auto made = machine::create_machine(options.machine_dir, {});
        if (!made) return refuse(made.error().message);
        std::printf("made a fresh machine in %s\n", options.machine_dir.c_str());
    }
    auto spec = machine::load_machine(options.machine_dir);
    if (!spec) return refuse(spec.error().message);
    if (silent.dir) {
        auto probe = win16::Machine::create(spec.value());
        if (!probe) return refuse(probe.error().message);
        if (auto fault = dir_fault(silent, *probe.value())) return usage_error(*fault, "install");
    }
    auto command = machine::mount_media(spec.value(), media.value());
    if (!command) return refuse(command.error().message);
    std::string machine_file = (fs::path(options.machine_dir) / machine::kMachineFile).string();
    auto text = machine::checked_machine_file_text(spec.value(), options.machine_dir);
    auto written = text ? write_file(machine_file, text.value()) : win16::Result<void>(text.error());
    if (!written) return refuse(written.error().message);
    std::printf("installing from %s (%s layout) with %s\n", media->root.c_str(),
                machine::media_layout_name(media->layout), command->c_str());
    std::fflush(stdout);

    machine::MachineBefore before;
    {
        auto machine_then = win16::Machine::create(spec.value());
        if (!machine_then) return refuse(machine_then.error().message);
        before = machine::machine_before(*machine_then.value());
    }

    machine::InstallRecorder recorder;
    std::optional<machine::ItemChecker> checker;
    if (check_items) options.item_checker = &checker.emplace(before.items);
    // The setup program's run ends with it: a window left waiting is no
    // success of an installation.
    options.up_ends_run = false;
    options.program = command.value();
    options.observers.push_back(&recorder);
    // The live progress goes to a terminal only.
    options.progress_line = isatty(STDERR_FILENO) != 0;
    // The line shows the whole installation, by what the install script
    // says each group installs.
    if (options.progress_line)
        options.progress_plan = machine::progress_plan_of(machine::install_script_text(*media));
    // The page tells the installation's outcome, as the summary does, once
    // it is known: not the end of the setup program's run before it.
    if (live) expect_outcome(*live);
    auto report = machine::run_on_machine(options);
    // The outcome is told and written before the page lingers: ending
    // lvsetup while a page is open loses nothing.
    LiveEnding ending;
    const int exit_code = [&] {
        if (!report) {
            std::fprintf(stderr, "lvsetup: %s\n", report.error().message.c_str());
            ending = {false, report.error().message, ""};
            return 1;
        }
        std::optional<std::string> failure;
        if (!report->ok) failure = report->message;

        auto after_spec = machine::load_machine(options.machine_dir);
        auto after = after_spec ? win16::Machine::create(after_spec.value()) : win16::Result<std::unique_ptr<win16::Machine>>(after_spec.error());
        if (!after) {
            std::fprintf(stderr, "lvsetup: %s\n", after.error().message.c_str());
            ending = {false, after.error().message, ""};
            return 1;
        }
        machine::InstallSummary summary = machine::summarize_install(recorder, *after.value(), before, failure);
        if (checker) machine::add_item_starts(summary, checker->starts());
        summary.unused_answers = report->unused_answers;
        ending = {summary.completed(), summary.reason, summary.outcome};
        std::fputs(machine::summary_text(summary).c_str(), stdout);
        std::fflush(stdout);
        if (!report_file.empty()) {
            if (auto written = write_file(report_file, machine::summary_json(summary)); !written) {
                std::fprintf(stderr, "lvsetup: the report cannot be written: %s\n", written.error().message.c_str());
                ending = {false, "the report cannot be written: " + written.error().message, ""};
                return 1;
            }
        }
        // What the answers file said that no window took is told, with its
        // line: a misspelt section is otherwise silently a default taken.
        for (const auto& unused : report->unused_answers) std::fprintf(stderr, "lvsetup: %s\n", unused.c_str());
        if (silent.strict_answers && !report->unused_answers.empty()) {
            std::fprintf(stderr, "lvsetup: --strict-answers: %zu answer%s answered no window\n",
                         report->unused_answers.size(), report->unused_answers.size() == 1 ? "" : "s");
            return 2;
        }
        if (!summary.completed()) {
            std::fprintf(stderr, "lvsetup: installation %s: %s\n", summary.outcome.c_str(), summary.reason.c_str());
            return summary.outcome == "cancelled" ? kExitCancelled : 1;
        }
        return 0;
    }();
    if (live) finish_live_screen(*live, ending);
    return exit_code;
}

}  // namespace lvsetup
