// How the install engine scales with the number of files and with their
// size, in one run: a group of small files (1 KB, every other one imploded)
// installed by installGROUP_files under the status window, as the setup
// program installs a group, from C:\DIST into one directory (C:\LUMIVEX)
// or spread over 20 (C:\LUMIVEX\D00 to D19), for 200, 2,000 and 20,000
// files; then 200 files of 1 KB, 16 KB and 256 KB into one directory; and,
// as the floor, the same small files copied or expanded bare on the host
// (stdio and EXPLODE into one host directory, nothing else).
//
// At the end the ratios are printed: one directory against the same files
// spread over 20 (goal: at most 1.3 at 2,000 files), 20,000 files against
// 2,000 (goal: at most 11, as a linear cost would be), and the install
// against the bare floor. Run with --benchmark_repetitions=5 on a shared
// machine and read the medians; the machine lies in the temporary directory
// (TMPDIR). Each pass starts with the last pass's files deleted and the
// host's writing of them finished, outside the measured time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bare_copy.h"
#include "dist/payload_bytes.h"
#include "engine/group.h"
#include "engine/transfer.h"
#include "inside_setup.h"
#include "machine/machine_file.h"
#include "machine/new_machine.h"
#include "median_reporter.h"
#include "progress/status.h"
#include "win16/dcl.h"
#include "win16/dcl_buffers.h"
#include "win16/dosrt.h"
#include "win16/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMostFiles = 20000;
constexpr int kSpreadOver = 20;
constexpr size_t kSmall = 1024;
const int kCounts[] = {200, 2000, kMostFiles};
const size_t kSizes[] = {kSmall, 16 * 1024, 256 * 1024};
constexpr int kSizedFiles = 200;

fs::path g_machine;  // the machine's directory
fs::path g_host_c;   // its drive C:

// The distribution's files of one size: F00001.DA_ (imploded), F00002.DAT
// (stored), ... in C:\DIST for the small ones, C:\DIST<KB>K for the others.
std::string dist_dir(size_t size) { return size == kSmall ? "DIST" : "DIST" + std::to_string(size / 1024) + "K"; }
std::string file_name(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.DAT", n);
    return name;
}
std::string subdirectory(int d) {
    char name[8];
    std::snprintf(name, sizeof name, "D%02d", d);
    return name;
}
bool imploded(int n) { return n % 2 == 1; }
std::string stored_name(int n) {
    std::string name = file_name(n);
    if (imploded(n)) name.back() = '_';
    return name;
}

void make_dist(size_t size, int count) {
    for (int n = 1; n <= count; ++n) {
        payload::Generator generator(7000 + uint64_t(n));
        const payload::Bytes data = generator.mixed(size, 0.3);
        const fs::path path = g_host_c / dist_dir(size) / stored_name(n);
        if (imploded(n)) {
            const auto stream = win16::dcl::implode(data, win16::dcl::LiteralMode::binary, 4096);
            write_host(path, stream.data(), stream.size());
        } else {
            write_host(path, data.data(), data.size());
        }
    }
}

void make_machine(const fs::path& dir) {
    g_host_c = make_setup_machine(dir, 4096ull << 20);
    g_machine = g_host_c.parent_path();
    make_dist(kSmall, kMostFiles);
    for (size_t size : kSizes)
        if (size != kSmall) make_dist(size, kSizedFiles);
    fs::create_directories(g_host_c / "LUMIVEX");
    for (int d = 0; d < kSpreadOver; ++d) fs::create_directories(g_host_c / "LUMIVEX" / subdirectory(d));
}

// ---- The program's surroundings ---------------------------------------------

KVINSTALL t_record;

// ---- One group of files -----------------------------------------------------

struct Group {
    size_t size;
    int count;
    bool spread;
};

// The directory, below C:\LUMIVEX, that file n of a group goes into.
std::string target_subdirectory(const Group& g, int n) { return g.spread ? subdirectory(n % kSpreadOver) : ""; }

// The install script of a group, written on the host, and read once by the
// profile functions before the pass is timed.
Group g_scripted{0, 0, false};

void write_script(const Group& g) {
    std::string script = "[SampleArt]\r\nGroupTotalBytes=" + std::to_string(g.size * size_t(g.count)) + "\r\n";
    for (int n = 1; n <= g.count; ++n) {
        const std::string sub = target_subdirectory(g, n);
        script += std::to_string(n) + "=1," + file_name(n) + "," + std::to_string(g.size) + "," +
                  (imploded(n) ? "A" : "N") + "," + (sub.empty() ? "." : ".\\" + sub) + "\r\n";
    }
    write_host(g_host_c / "TEMP" / "KLUNPACK.INI", script.data(), script.size());
    char value[16];
    GetPrivateProfileString("SampleArt", "GroupTotalBytes", "", value, sizeof value, "C:\\TEMP\\KLUNPACK.INI");
    g_scripted = g;
}

void clear_targets(const Group& g) {
    char path[KV_PATH_SIZE];
    for (int n = 1; n <= g.count; ++n) {
        const std::string sub = target_subdirectory(g, n);
        wsprintf(path, "C:\\LUMIVEX\\%s%s%s", sub.c_str(), sub.empty() ? "" : "\\", file_name(n).c_str());
        _unlink(path);
    }
    ::sync();
}

void install_group(benchmark::State& state, Group g) {
    DLGPROC status = putStatUp(&t_record);
    lstrcpy(t_record.szSrcPath, ("C:\\" + dist_dir(g.size) + "\\").c_str());
    for (auto _ : state) {
        state.PauseTiming();
        if (g_scripted.size != g.size || g_scripted.count != g.count || g_scripted.spread != g.spread)
            write_script(g);
        clear_targets(g);
        state.ResumeTiming();
        if (!installGROUP_files(&t_record, GROUP_SAMPLEART)) state.SkipWithError("the group failed");
    }
    clear_targets(g);
    dropStat(status, TRUE);
    state.counters["files"] = double(g.count);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g.size) * g.count);
}

// ---- The floor ---------------------------------------------------------------

void bare_copy(benchmark::State& state, int count) {
    const fs::path out = g_machine.parent_path() / "bare";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        ::sync();
        state.ResumeTiming();
        for (int n = 1; n <= count; ++n) {
            if (!copy_or_expand_bare(g_host_c / dist_dir(kSmall) / stored_name(n), out / file_name(n), imploded(n))) {
                state.SkipWithError("cannot copy or expand a file");
                return;
            }
        }
    }
    state.counters["files"] = double(count);
}

// ---- The ratios ----------------------------------------------------------------

class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        MedianReporter::Finalize();
        const auto& t = times();
        auto at = [&](const std::string& name) { return t.count(name) ? t.at(name) : 0.0; };
        auto ratio = [&](const char* what, const std::string& a, const std::string& b, const char* goal) {
            if (at(a) <= 0 || at(b) <= 0) return;
            std::printf("%s: %.2f%s\n", what, at(a) / at(b), goal);
        };
        std::printf("\n");
        for (int count : kCounts) {
            const std::string n = std::to_string(count);
            const std::string line = n + " files, one directory / spread over 20";
            ratio(line.c_str(), "files/one_directory/" + n, "files/spread_over_20/" + n,
                  count == 2000 ? " (goal: at most 1.3)" : "");
        }
        ratio("20000 / 2000 files, one directory", "files/one_directory/20000", "files/one_directory/2000",
              " (goal: at most 11)");
        ratio("20000 / 2000 files, spread over 20", "files/spread_over_20/20000", "files/spread_over_20/2000",
              " (goal: at most 11)");
        for (int count : kCounts) {
            const std::string n = std::to_string(count);
            const std::string line = n + " files, one directory / bare";
            ratio(line.c_str(), "files/one_directory/" + n, "bare/one_directory/" + n, "");
        }
        for (size_t size : kSizes) {
            const std::string name = "bytes/one_directory/" + std::to_string(size);
            if (at(name) > 0)
                std::printf("%d files of %zu bytes: %.1f ms, %.1f us a file, %.1f MB/s\n", kSizedFiles, size,
                            1e3 * at(name), 1e6 * at(name) / kSizedFiles,
                            double(size) * kSizedFiles / at(name) / 1e6);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (int count : kCounts) {
        const std::string n = std::to_string(count);
        benchmark::RegisterBenchmark(("files/one_directory/" + n).c_str(), install_group, Group{kSmall, count, false})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("files/spread_over_20/" + n).c_str(), install_group, Group{kSmall, count, true})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("bare/one_directory/" + n).c_str(), bare_copy, count)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (size_t size : kSizes)
        benchmark::RegisterBenchmark(("bytes/one_directory/" + std::to_string(size)).c_str(), install_group,
                                     Group{size, kSizedFiles, false})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // The benchmarks run inside the setup program, as the engine does.
    return run_inside_setup("files_bench", [](const fs::path& dir) {
        make_machine(dir);
        return g_machine;
    }, [] {
        setup_program(t_record);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    });
}
