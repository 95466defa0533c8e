// The benchmarks that run inside the setup program, on a machine of their
// own, as the engine runs there.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "machine/machine_file.h"
#include "win16/platform.h"

// Makes a temporary directory named after `tool`, the machine in it
// (`make_machine` returns the machine's directory), boots it and runs
// `benchmarks` in the setup program's task; the directory goes at the end.
// The exit status of the benchmark program.
inline int run_inside_setup(const char* tool,
                            const std::function<std::filesystem::path(const std::filesystem::path&)>& make_machine,
                            std::function<void()> benchmarks) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (std::string(tool) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path dir = pattern;
    int status = 0;
    try {
        const fs::path machine_dir = make_machine(dir);
        auto spec = machine::load_machine(machine_dir.string());
        if (!spec) throw std::runtime_error(spec.error().message);
        auto made = win16::Machine::create(spec.value());
        if (!made) throw std::runtime_error(made.error().message);
        auto pc = std::move(made.value());
        {
            win16::Session session(*pc);
            win16::register_program("KLBSETUP", [benchmarks](uint16_t, uint16_t, char*, int16_t) -> int16_t {
                benchmarks();
                return 0;
            });
            auto started = session.start_program_file("C:\\TEMP\\KLBSETUP.EXE");
            if (!started) throw std::runtime_error(started.error().message);
            auto result = session.run();
            if (result.end != win16::Session::End::finished) throw std::runtime_error(result.message);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        status = 1;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    benchmark::Shutdown();
    return status;
}
