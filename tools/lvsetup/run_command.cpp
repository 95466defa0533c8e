#include <cstdio>
#include <string>

#include "commands.h"
#include "machine/machine_file.h"
#include "machine/front_end.h"
#include "machine/runner.h"

namespace lvsetup {
namespace {

const char* const kRunHelp = R"(usage: lvsetup run --machine DIR [options] PROGRAM [ARGS...]

Boots the machine in DIR and runs PROGRAM (a program the platform knows, by
its module name or its file name, for example LVDEMO) until it ends, through
Windows restarts. PROGRAM may be a document (C:\LUMIVEX\SAMPLES\WELCOME.LVD):
it is opened as File Manager opens it, by the program that WIN.INI
[Extensions] associates with its extension. A program that comes up in its
own window and waits there for its user, with nothing left to answer, has
started as it should: the run ends there. The user is played by a driver:
  --answers FILE     answer dialogs and message boxes from FILE (an answers
                     file); a dialog the file does not answer takes its
                     default button, and the transcript says so
  --unattended       take every dialog's default button
  --record FILE      write the answers given in this run to FILE
  --transcript FILE  write the transcript of the run to FILE ('-': stdout)
  --shots DIR        a PNG screenshot in DIR each time a dialog or message box
                     appears, and one when the run ends (001-..., 002-...)
  --real-time        let the clock follow the wall clock (default: simulated
                     time, where waiting costs nothing)
  --time-limit SEC   stop a run whose clock passes SEC seconds (default 14400,
                     at most 604800)
  --serve [ADDR:]PORT
                     a person plays the run in a web browser, in real time:
                     serves the screen, the drives and the transcript at the
                     printed address (loopback unless ADDR is given; port 0
                     picks a free one), whose token the page needs
Exit status: 0 when the program ran to its end (or is up in its window,
waiting for its user), 1 when the run failed (a session that could make no
progress, an answers file that does not fit, a document no program is
associated with, an output that could not be written in full), 2 for a
usage error.
)";

}  // namespace

int run_command(const Args& args) {
    RunChoices choices;
    machine::RunOptions& options = choices.options;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kRunHelp, stdout);
            return 0;
        }
        RunOptionResult r = take_run_option(args, i, choices, "run");
        if (r == RunOptionResult::refused) return choices.exit_code;
        if (r == RunOptionResult::taken) continue;
        if (a.rfind("--", 0) == 0) return usage_error("unknown option " + a, "run");
        break;
    }
    if (int bad = check_run_choices(choices, "run")) return bad;
    if (i >= args.size()) return usage_error("run needs a PROGRAM", "run");
    options.program = args[i++];
    for (; i < args.size(); ++i) options.arguments += (options.arguments.empty() ? "" : " ") + args[i];
    const std::string& serve = choices.serve;
    std::unique_ptr<machine::FrontEnd> live;
    if (!serve.empty()) {
        int exit_code = 0;
        if (!(live = start_live_screen(serve, "run", exit_code))) return exit_code;
        options.front_end = live.get();
    }
    auto report = machine::run_on_machine(options);
    // The outcome is told before the page lingers.
    const std::string failure = !report ? report.error().message : !report->ok ? report->message : "";
    if (!failure.empty()) std::fprintf(stderr, "lvsetup: %s\n", failure.c_str());
    if (failure.empty() && !report->up.empty()) std::printf("%s, waiting for its user\n", report->up.c_str());
    std::fflush(stderr);
    if (live) finish_live_screen(*live, {failure.empty(), failure.empty() ? "the program ran to its end" : failure, ""});
    return failure.empty() ? 0 : 1;
}

}  // namespace lvsetup
