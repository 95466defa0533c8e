// The benchmarks that run inside the setup program, on a machine of their
// own, as the engine runs there.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/group.h"
#include "engine/transfer.h"
#include "machine/machine_file.h"
#include "machine/new_machine.h"
#include "progress/status.h"
#include "support/setup_window.h"
#include "win16/platform.h"

inline std::string read_host(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return bytes.str();
}

inline void write_host(const std::filesystem::path& path, const void* data, size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}

// A machine in `dir`/machine whose drive C: holds `c_capacity` bytes, with the
// setup program's module and its language library in C:\TEMP; its drive
// C:'s host directory.
inline std::filesystem::path make_setup_machine(const std::filesystem::path& dir, uint64_t c_capacity) {
    machine::NewMachineOptions options;
    options.c_capacity = c_capacity;
    if (auto made = machine::create_machine((dir / "machine").string(), options); !made)
        throw std::runtime_error(made.error().message);
    const std::filesystem::path c = dir / "machine" / "drive_c";
    for (const char* file : {"KLBSETUP.EXE", "DAZEVUV.DLL"}) {
        const std::string bytes = read_host(std::string(LV_RES_DIR "/") + file);
        write_host(c / "TEMP" / file, bytes.data(), bytes.size());
    }
    return c;
}

// In the setup program's task: its globals as its start-up leaves them (the
// language library loaded, its main window, the work buffer, the
// directories), with `record` as its install record.
inline void setup_program(KVINSTALL& record) {
    lvtest::make_setup_window(record, "Lumivex Setup");
    if (g_hLibrary < 32) throw std::runtime_error("no language library");
    g_WorkBuff = static_cast<char*>(GlobalLock(GlobalAlloc(GMEM_FIXED, WORK_BUFFER_SIZE)));
    lvtest::set_setup_directories();
    s_nDisk = 1;
    g_eLanguage = 1;
}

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
