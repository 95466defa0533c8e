/*
 * Plays a whole run: it loads the machine, stacks the drivers that act as the user, and then boots
 * one session after another until one ends without a restart. The machine and the drivers outlive
 * the sessions, so the loop gives each new session to every driver that needs it before booting.
 * The named program is started in the first session only; after a restart just the boot programs
 * are started. What went wrong in the run itself goes into the report, while failed preparations
 * and lost output files come back as errors.
 */
#include "machine/runner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "machine/answers.h"
#include "machine/front_end.h"
#include "machine/item_check.h"
#include "machine/up_and_waiting.h"
#include "machine/machine_file.h"
#include "machine/programs.h"
#include "machine/progress_line.h"
#include "text/printable.h"
#include "machine/screenshots.h"
#include "machine/script_driver.h"
#include "machine/start_named.h"
#include "machine/transcript.h"
#include "win16/platform.h"
#include <windows.h>

namespace machine {

std::optional<win16::Error> output_place_error(const std::string& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return win16::make_error(file + ": cannot be written (it is a directory)");
    // Made absolute first, so that a bare file name has a parent to look at: the current
    // directory.
    std::filesystem::path parent = std::filesystem::absolute(file, ec).parent_path();
    if (!ec && std::filesystem::is_directory(parent, ec)) return std::nullopt;
    return win16::make_error(file + ": cannot be written (no directory " + parent.string() + ")");
}

namespace {

// A run that restarts Windows this often is taken to loop.
constexpr int kMaxRestarts = 50;

// Splits a load= or run= line at blanks, commas and tabs. Separators in a row make no empty word:
// "a.exe, b.exe" gives two words.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string w;
    for (char c : line) {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

}  // namespace

std::string boot_programs(win16::Session& session) {
    std::string shell;
    std::vector<std::string> load, run;
    {
        // The profile calls run with the session bound, and the binding ends with this block,
        // before the programs are started. The buffer takes 255 characters and a zero, so a longer
        // line is cut there.
        win16::SessionBinding bind(session);
        char text[256];
        GetPrivateProfileString("boot", "shell", "progman.exe", text, sizeof text, "SYSTEM.INI");
        shell = text;
        GetProfileString("windows", "load", "", text, sizeof text);
        load = words(text);
        GetProfileString("windows", "run", "", text, sizeof text);
        run = words(text);
    }
    std::string missing;
    // As Windows starts them: from their files (or, for a bare name, a
    // program the platform knows by that name). The shell and the load=
    // programs stay in the background; the run= programs are the session's
    // work, which a run follows to its end.
    auto start = [&](const std::string& program, int16_t show, bool resident) {
        if (!session.start_program_file(program, show, resident))
            missing += (missing.empty() ? "" : ", ") + program;
    };
    start(shell, SW_SHOWNORMAL, true);
    for (const auto& p : load) start(p, SW_SHOWMINNOACTIVE, true);
    for (const auto& p : run) start(p, SW_SHOWNORMAL, false);
    return missing;
}

win16::Result<RunReport> run_on_machine(const RunOptions& options) {
    register_builtin_programs();
    auto spec = load_machine(options.machine_dir);
    if (!spec) return spec.error();
    auto machine = win16::Machine::create(spec.value());
    if (!machine) return machine.error();

    std::unique_ptr<AnswersFile> answers;
    if (!options.answers_file.empty()) {
        auto read = read_answers(options.answers_file);
        if (!read) return read.error();
        answers = std::make_unique<AnswersFile>(std::move(read.value()));
    }
    // Standing answers need no file: an empty AnswersFile is made to carry them. This has to come
    // before the script driver is built, as it gets the pointer then.
    if (!options.standing_answers.empty()) {
        if (!answers) answers = std::make_unique<AnswersFile>();
        answers->standing = options.standing_answers;
    }
    // The recording is written only after the run, so its place is checked now, before hours of
    // work depend on it.
    if (!options.record_file.empty())
        if (auto err = output_place_error(options.record_file)) return *err;
    std::ofstream transcript_file;
    std::ostream* transcript_stream = nullptr;
    if (options.transcript_file == "-") {
        transcript_stream = &std::cout;
    } else if (!options.transcript_file.empty()) {
        transcript_file.open(options.transcript_file, std::ios::binary);
        if (!transcript_file)
            return win16::make_error(options.transcript_file + ": cannot be written (" + std::strerror(errno) + ")");
        transcript_stream = &transcript_file;
    }
    std::unique_ptr<Transcript> transcript;
    if (transcript_stream) transcript = std::make_unique<Transcript>(*transcript_stream);
    AnswerRecorder recorder(*machine.value());
    ScriptDriver script(answers.get(), nullptr);
    FrontEnd* front = options.front_end;
    // The drivers wrap one another from here on: the front end or the script innermost, then the
    // item checker, UpAndWaiting, the screenshots and the progress line. The session sees only the
    // outermost. Each wrapper made here is declared after what it wraps and so is destroyed before
    // it.
    win16::Driver* played = front ? &front->driver() : static_cast<win16::Driver*>(&script);
    if (options.item_checker) {
        options.item_checker->set_inner(*played);
        played = options.item_checker;
    }
    std::unique_ptr<UpAndWaiting> up;
    if (options.up_ends_run) played = (up = std::make_unique<UpAndWaiting>(*played)).get();
    win16::Driver& player = *played;
    std::unique_ptr<ScreenshotDriver> shots;
    if (!options.shots_dir.empty()) shots = std::make_unique<ScreenshotDriver>(player, options.shots_dir);
    if (shots && shots->failure()) return win16::make_error(*shots->failure());
    win16::Driver& shown = shots ? static_cast<win16::Driver&>(*shots) : player;
    std::unique_ptr<ProgressLine> progress;
    if (options.progress_line) progress = std::make_unique<ProgressLine>(shown, stderr, options.progress_plan);
    win16::Driver& driver = progress ? static_cast<win16::Driver&>(*progress) : shown;
    auto note = [&](uint64_t time_ms, const std::string& text) {
        if (transcript) transcript->note(time_ms, text);
        if (front) front->note(time_ms, text);
    };

    RunReport report;
    bool program_started = false;
    uint64_t used_ms = 0;  // of the sessions' clocks, the boots before this one
    for (;;) {
        // The session of the boot before is already gone here, so any pointer to it is stale until
        // the set_session calls below replace it.
        auto session = std::make_unique<win16::Session>(*machine.value());
        ++report.sessions;
        // A person at a front end needs the real clock, even if real_time was not asked for.
        session->set_simulated_time(!options.real_time && !front);
        session->set_driver(&driver);
        script.set_session(session.get());
        if (options.item_checker) options.item_checker->set_session(session.get());
        if (shots) shots->set_session(session.get());
        if (progress) progress->set_session(session.get());
        // Observers are added before boot_programs, so that they are there when the shell and the
        // load= and run= programs start.
        if (transcript) session->add_observer(transcript.get());
        if (!options.record_file.empty()) session->add_observer(&recorder);
        for (win16::Observer* o : options.observers) session->add_observer(o);
        if (front) {
            session->add_observer(&front->observer());
            front->session_started(*session);
        }
        std::string missing = boot_programs(*session);
        if (!missing.empty()) note(0, "not started at boot (unknown to the platform): " + missing);
        if (!program_started) {
            program_started = true;
            auto started = start_named(*session, options.program, options.arguments);
            if (!started) {
                if (front) front->run_ended(false, started.error().message);
                return started.error();
            }
        }
        // The limit holds for the whole run, however often Windows restarts.
        win16::Session::RunResult result = session->run(options.time_limit_ms - used_ms);
        uint64_t end_time = session->now_ms();
        // Held to the limit so that the unsigned subtraction above cannot wrap round. With a limit
        // of 14400000 ms and a first boot that ended at 60000, the second gets 14340000.
        used_ms = std::min(options.time_limit_ms, used_ms + end_time);
        if (result.end == win16::Session::End::restart) {
            note(end_time, "Windows restarts");
            // Sessions 1 to 50 may each end in a restart. If the 51st does too, its result is
            // turned into a limit, which the branch below reports as a failure.
            if (report.sessions <= kMaxRestarts) continue;
            result = {win16::Session::End::limit,
                      "Windows restarted " + std::to_string(kMaxRestarts) + " times and the run has not ended"};
        }
        // A stuck session counts as success only if UpAndWaiting found a program up in its window.
        // For the other stuck or limit ends the script's own error, if it has one, is preferred to
        // the session's message.
        if (result.end == win16::Session::End::stuck && up && up->up()) {
            report.up = *up->up();
        } else if (result.end == win16::Session::End::stuck || result.end == win16::Session::End::limit) {
            report.ok = false;
            report.message = script.error() ? *script.error() : result.message;
        }
        // Has to come before the break, which destroys the session that the picture is taken from.
        if (shots) shots->final_shot();
        note(end_time, !report.ok ? "run failed: " + report.message : report.up.empty() ? "run ended" : "run ended: " + report.up);
        if (front) front->run_ended(report.ok, report.message);
        break;
    }
    if (progress) progress->finish();
    // Answers that no window took are only listed; they do not make the run a failure.
    for (const Answer* a : script.unused())
        report.unused_answers.push_back(answers->file + ":" + std::to_string(a->line) + ": [" +
                                        win16::text::printable(a->section) + "] answered no window");
    // Nothing asked for may be lost without a word.
    if (!options.record_file.empty()) {
        // Written for a failed run as well, since report.ok is not asked here.
        auto written = recorder.write(options.record_file);
        if (!written) return written.error();
    }
    if (transcript && transcript->failure()) {
        std::string name = options.transcript_file == "-" ? "standard output" : options.transcript_file;
        return win16::make_error(name + ": the transcript could not be written in full (" + *transcript->failure() + ")");
    }
    // Asked again because a picture may have failed during the run or while final_shot() finished
    // the writing.
    if (shots && shots->failure()) return win16::make_error(*shots->failure());
    return report;
}

}  // namespace machine
