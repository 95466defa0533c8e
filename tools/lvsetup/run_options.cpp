// The options that every run of a program on a machine takes (lvsetup run
// and lvsetup install): how the user is played, what is written, the clock.
#include "commands.h"

#include <cstdio>

#include "machine/machine_file.h"
#include "machine/runner.h"
#include "machine/serve/address.h"

namespace lvsetup {

RunOptionResult take_run_option(const Args& args, size_t& i, RunChoices& choices, const std::string& command) {
    std::string v;
    const std::string& a = args[i];
    machine::RunOptions& o = choices.options;
    if (take_option(args, i, "--machine", v)) o.machine_dir = v;
    else if (take_option(args, i, "--answers", v)) o.answers_file = v;
    else if (take_option(args, i, "--record", v)) o.record_file = v;
    else if (take_option(args, i, "--transcript", v)) o.transcript_file = v;
    else if (take_option(args, i, "--shots", v)) o.shots_dir = v;
    else if (take_option(args, i, "--serve", v)) choices.serve = v;
    else if (take_option(args, i, "--time-limit", v)) {
        uint64_t seconds = 0;
        if (!machine::parse_number(v, kMaxTimeLimit, seconds) || seconds == 0) {
            choices.exit_code = usage_error("--time-limit takes a number of seconds from 1 to 604800 (a week)", command);
            return RunOptionResult::refused;
        }
        o.time_limit_ms = seconds * 1000;
    } else if (a == "--unattended") o.unattended = true;
    else if (a == "--real-time") o.real_time = true;
    else return RunOptionResult::not_mine;
    return RunOptionResult::taken;
}

int check_run_choices(const RunChoices& choices, const std::string& command) {
    const machine::RunOptions& o = choices.options;
    if (o.machine_dir.empty()) return usage_error(command + " needs --machine DIR", command);
    if (o.unattended && !o.answers_file.empty())
        return usage_error("--answers and --unattended exclude each other", command);
    if (!choices.serve.empty() && (o.unattended || !o.answers_file.empty()))
        return usage_error("--serve is played by a person: no --answers or --unattended with it", command);
    if (!choices.serve.empty())
        if (auto address = machine::serve::parse_serve_address(choices.serve); !address)
            return usage_error(address.error().message, command);
    // An output that cannot be written is told before the run, not after it.
    for (const std::string* file : {&o.record_file, &o.transcript_file}) {
        if (file->empty() || *file == "-") continue;
        if (auto error = machine::output_place_error(*file)) {
            std::fprintf(stderr, "lvsetup: %s\n", error->message.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace lvsetup
