#include "machine/runner.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "machine/answers.h"
#include "machine/front_end.h"
#include "machine/machine_file.h"
#include "machine/programs.h"
#include "machine/screenshots.h"
#include "machine/script_driver.h"
#include "machine/transcript.h"
#include "win16/platform.h"
#include <windows.h>

namespace machine {
namespace {

std::string module_of(const std::string& program) {
    size_t slash = program.find_last_of("\\/:");
    std::string base = program.substr(slash == std::string::npos ? 0 : slash + 1);
    return base.substr(0, base.find('.'));
}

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
    std::vector<std::string> startup;
    {
        win16::SessionBinding bind(session);
        char text[256];
        GetPrivateProfileString("boot", "shell", "progman.exe", text, sizeof text, "SYSTEM.INI");
        shell = text;
        for (const char* key : {"load", "run"}) {
            GetProfileString("windows", key, "", text, sizeof text);
            for (auto& w : words(text)) startup.push_back(w);
        }
    }
    std::string missing;
    auto start = [&](const std::string& program, bool resident) {
        if (!win16::find_program(module_of(program))) {
            missing += (missing.empty() ? "" : ", ") + program;
            return;
        }
        if (!session.start_program(module_of(program), "", SW_SHOWNORMAL, resident))
            missing += (missing.empty() ? "" : ", ") + program;
    };
    start(shell, true);
    for (const auto& p : startup) start(p, false);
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
    std::ofstream transcript_file;
    std::ostream* transcript_stream = nullptr;
    if (options.transcript_file == "-") {
        transcript_stream = &std::cout;
    } else if (!options.transcript_file.empty()) {
        transcript_file.open(options.transcript_file, std::ios::binary);
        if (!transcript_file) return win16::make_error(options.transcript_file + ": cannot be written");
        transcript_stream = &transcript_file;
    }
    std::unique_ptr<Transcript> transcript;
    if (transcript_stream) transcript = std::make_unique<Transcript>(*transcript_stream);
    AnswerRecorder recorder(*machine.value());
    ScriptDriver script(answers.get(), nullptr);
    FrontEnd* front = options.front_end;
    win16::Driver& player = front ? front->driver() : static_cast<win16::Driver&>(script);
    std::unique_ptr<ScreenshotDriver> shots;
    if (!options.shots_dir.empty()) shots = std::make_unique<ScreenshotDriver>(player, options.shots_dir);
    win16::Driver& driver = shots ? static_cast<win16::Driver&>(*shots) : player;
    auto note = [&](uint64_t time_ms, const std::string& text) {
        if (transcript) transcript->note(time_ms, text);
        if (front) front->note(time_ms, text);
    };

    RunReport report;
    bool program_started = false;
    for (;;) {
        auto session = std::make_unique<win16::Session>(*machine.value());
        ++report.sessions;
        session->set_simulated_time(!options.real_time && !front);
        session->set_driver(&driver);
        script.set_session(session.get());
        if (shots) shots->set_session(session.get());
        if (transcript) session->add_observer(transcript.get());
        if (!options.record_file.empty()) session->add_observer(&recorder);
        if (front) {
            session->add_observer(&front->observer());
            front->session_started(*session);
        }
        std::string missing = boot_programs(*session);
        if (!missing.empty()) note(0, "not started at boot (unknown to the platform): " + missing);
        if (!program_started) {
            program_started = true;
            auto started = session->start_program(module_of(options.program), options.arguments);
            if (!started) {
                if (front) front->run_ended(false, started.error().message);
                return started.error();
            }
        }
        win16::Session::RunResult result = session->run(options.time_limit_ms);
        uint64_t end_time = session->now_ms();
        if (result.end == win16::Session::End::restart) {
            note(end_time, "Windows restarts");
            continue;
        }
        if (result.end == win16::Session::End::stuck || result.end == win16::Session::End::limit) {
            report.ok = false;
            report.message = script.error() ? *script.error() : result.message;
        }
        if (shots) shots->final_shot();
        note(end_time, report.ok ? "run ended" : "run failed: " + report.message);
        if (front) front->run_ended(report.ok, report.message);
        break;
    }
    if (!options.record_file.empty()) {
        auto written = recorder.write(options.record_file);
        if (!written) return written.error();
    }
    return report;
}

}  // namespace machine
