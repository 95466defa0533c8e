// The whole main job against the bare work on the same bytes, in one run:
// `lvsetup install` of the sample distribution from its floppies, as the
// command does it (a fresh machine, the floppies in drive A:, the setup
// program's copy in C:\TEMP, every dialog answered from dist/answers.ini,
// the disks changed as the prompts ask, the font manager's setup, the
// Windows restart at the end; the session's clock simulated, no
// screenshots), next to copying the stored files of the same floppies and
// expanding the imploded ones with EXPLODE into a host directory, with
// nothing else. Making the machine is outside the measured time; booting
// it and the restart are inside. The ratio install / bare is printed at
// the end; the goal is at most 1.8. The same installation from the disks'
// FAT12 images is measured beside it (goal: at most 1.1 times the floppies). Run with --benchmark_repetitions=5 and
// read the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bare_copy.h"
#include "machine/machine_file.h"
#include "machine/media.h"
#include "machine/new_machine.h"
#include "machine/runner.h"
#include "median_reporter.h"
#include "startup.h"
#include "win16/dcl.h"
#include "win16/platform.h"

namespace {

namespace fs = std::filesystem;

fs::path media_root(const char* layout = "floppy") { return fs::path(LV_BUILD_DIR) / "dist" / layout; }

fs::path scratch() {
    static fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "lvbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        return fs::path(pattern);
    }();
    return dir;
}

// A fresh machine with the floppies (directories, or their images) in
// drive A:, as lvsetup install makes it.
std::string fresh_machine(const char* layout = "floppy") {
    fs::path dir = scratch() / "machine";
    fs::remove_all(dir);
    auto made = machine::create_machine(dir.string(), {});
    if (!made) throw std::runtime_error(made.error().message);
    auto media = machine::read_media(media_root(layout).string());
    if (!media) throw std::runtime_error(media.error().message);
    win16::MachineSpec spec = made.value();
    if (!machine::mount_media(spec, media.value())) throw std::runtime_error("cannot mount the floppies");
    std::ofstream(dir / machine::kMachineFile, std::ios::binary) << machine::machine_file_text(spec, dir.string());
    return dir.string();
}

void install_from(benchmark::State& state, const char* layout) {
    win16::register_program("KLBSETUP", WinMain);
    for (auto _ : state) {
        state.PauseTiming();
        machine::RunOptions options;
        options.machine_dir = fresh_machine(layout);
        options.program = "A:\\SETUP.EXE";
        options.answers_file = (fs::path(LV_SOURCE_DIR) / "dist" / "answers.ini").string();
        state.ResumeTiming();
        auto report = machine::run_on_machine(options);
        if (!report || !report->ok) state.SkipWithError("the installation did not complete");
    }
}

void BM_Install(benchmark::State& state) { install_from(state, "floppy"); }
// The same disks as FAT12 images: read by the platform itself.
void BM_InstallFromImages(benchmark::State& state) { install_from(state, "images"); }

// The bare work: every file of the floppies copied or expanded.
void BM_Bare(benchmark::State& state) {
    std::vector<fs::path> files;
    for (const auto& disk : fs::directory_iterator(media_root()))
        for (const auto& f : fs::directory_iterator(disk.path())) files.push_back(f.path());
    for (auto _ : state) {
        state.PauseTiming();
        fs::path out = scratch() / "bare";
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        int n = 0;
        for (const auto& f : files) {
            std::string name = f.filename().string();
            if (!copy_or_expand_bare(f, out / (std::to_string(n++) + name), name.back() == '_')) {
                state.SkipWithError("cannot copy or expand a file");
                return;
            }
        }
    }
}

BENCHMARK(BM_Install)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_InstallFromImages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Bare)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        MedianReporter::Finalize();
        auto install = times().find("BM_Install");
        auto bare = times().find("BM_Bare");
        if (install == times().end() || bare == times().end() || bare->second <= 0) return;
        std::printf("\ninstall / bare: %.2f (goal: at most 1.8)\n", install->second / bare->second);
        auto images = times().find("BM_InstallFromImages");
        if (images != times().end() && install->second > 0)
            std::printf("install from images / from the floppies' directories: %.2f (goal: at most 1.1)\n",
                        images->second / install->second);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}
