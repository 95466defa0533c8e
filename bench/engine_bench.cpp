// The install engine against the bare transfer of the same data, in one run:
// a group of about 50 MB (stored and imploded files, from the sample
// payload's generator) installed by installGROUP_files under the status
// window, with its message pumping after every block and the bar repainted
// after every block written, next to the same files expanded with EXPLODE
// or copied in 4096-byte blocks through the same platform file calls with
// nothing else (no status window, no polling, no bar).
//
// The engine also runs without its status window, which shows what the bar's
// repaints cost where they happen, between the blocks. engine/paired_with_bare
// runs the two sides in turn, pass by pass, and keeps each pair's ratio: on a
// shared machine, whose load changes between repetitions, the median of
// those ratios is the steadier figure.
//
// Both run inside the setup program's task on one machine, from C:\DIST to
// C:\ (the engine into C:\LUMIVEX, the bare transfer into C:\BARE). After
// the run the ratios engine / bare are printed, and the share of the engine's
// time spent in its message pump, in its bar repaints and in the path
// look-ups it makes beyond the bare transfer's, each measured alone over as
// many calls as the install makes. The goal: the engine costs
// at most 5% more than the bare transfer. Run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true on a
// shared machine and read the medians. The machine lies in the temporary
// directory (TMPDIR): the faster the host's file system, the larger the
// share of the per-block costs (on tmpfs the bare transfer takes about half
// the time it takes on a disk, and the ratio grows accordingly).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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

constexpr size_t kFileSize = 2u << 20;  // 2 MB
constexpr int kFiles = 24;              // 48 MB, half of it imploded

struct DistFile {
    std::string name;  // installed name
    bool compressed;
    size_t size;
};
std::vector<DistFile> g_files;
int64_t g_total_bytes = 0;

// The machine, its drive C: holding the distribution and the setup
// program's module and library in C:\TEMP, and the install script.
fs::path make_machine(const fs::path& dir) {
    const fs::path c = make_setup_machine(dir, 400ull << 20);

    std::string script = "[SampleArt]\r\nGroupTotalBytes=" + std::to_string(kFiles * kFileSize) + "\r\n";
    for (int i = 0; i < kFiles; ++i) {
        payload::Generator generator(1000 + uint64_t(i));
        const payload::Bytes data = generator.mixed(kFileSize, 0.3);
        DistFile f{"FILE" + std::to_string(i + 1) + ".DAT", i % 2 == 1, kFileSize};
        std::string stored = f.name;
        if (f.compressed) {
            stored.back() = '_';
            const auto stream = win16::dcl::implode(data, win16::dcl::LiteralMode::binary, 4096);
            write_host(c / "DIST" / stored, stream.data(), stream.size());
        } else {
            write_host(c / "DIST" / stored, data.data(), data.size());
        }
        script += std::to_string(i + 1) + "=1," + f.name + "," + std::to_string(f.size) + "," +
                  (f.compressed ? "A" : "N") + ",.\r\n";
        g_files.push_back(f);
        g_total_bytes += int64_t(f.size);
    }
    write_host(c / "TEMP" / "KLUNPACK.INI", script.data(), script.size());
    fs::create_directories(c / "LUMIVEX");
    fs::create_directories(c / "BARE");
    return dir / "machine";
}

// ---- The program's surroundings ---------------------------------------------

KVINSTALL t_record;

// The setup program's globals, the distribution in C:\DIST.
void setup_for_dist() {
    setup_program(t_record);
    lstrcpy(t_record.szSrcPath, "C:\\DIST\\");
}

// ---- The two transfers ---------------------------------------------------------

// Each pass starts alike: the targets of the last pass deleted and the
// host's writing of them finished, so that neither side pays for the
// other's (or its own) earlier pass.
void clear_targets(const char* dir) {
    char path[KV_PATH_SIZE];
    for (const DistFile& f : g_files) {
        wsprintf(path, "%s\\%s", dir, f.name.c_str());
        _unlink(path);
    }
    ::sync();
}

void start_afresh(benchmark::State& state, const char* dir) {
    state.PauseTiming();
    clear_targets(dir);
    state.ResumeTiming();
}

// One pass of each side; false when it failed.
bool engine_pass() { return installGROUP_files(&t_record, GROUP_SAMPLEART); }

HFILE t_in, t_out;
UINT bare_read(char* buff, UINT* size) {
    UINT n = _lread(t_in, buff, *size);
    return n == UINT(HFILE_ERROR) ? 0 : n;
}
UINT bare_write(char* buff, UINT* size) { return _lwrite(t_out, buff, *size); }

bool bare_pass() {
    char from[KV_PATH_SIZE], to[KV_PATH_SIZE];
    bool good = true;
    for (const DistFile& f : g_files) {
        std::string stored = f.name;
        if (f.compressed) stored.back() = '_';
        wsprintf(from, "C:\\DIST\\%s", stored.c_str());
        wsprintf(to, "C:\\BARE\\%s", f.name.c_str());
        OFSTRUCT of_in, of_out;
        t_in = OpenFile(from, &of_in, OF_READ);
        t_out = OpenFile(to, &of_out, OF_CREATE | OF_READWRITE);
        if (t_in == HFILE_ERROR || t_out == HFILE_ERROR) {
            if (t_in != HFILE_ERROR) _lclose(t_in);
            if (t_out != HFILE_ERROR) _lclose(t_out);
            return false;
        }
        if (f.compressed) {
            good = good && EXPLODE(bare_read, bare_write, g_WorkBuff) == DCL_OK;
        } else {
            for (;;) {
                UINT n = _lread(t_in, g_WorkBuff, 4096);
                if (n == 0 || n == UINT(HFILE_ERROR)) break;
                good = good && _lwrite(t_out, g_WorkBuff, n) == n;
            }
        }
        UINT date, time;
        _dos_getftime(t_in, &date, &time);
        _dos_setftime(t_out, date, time);
        _lclose(t_out);
        _lclose(t_in);
    }
    return good;
}

void engine_install(benchmark::State& state) {
    DLGPROC status = putStatUp(&t_record);
    for (auto _ : state) {
        start_afresh(state, "C:\\LUMIVEX");
        if (!engine_pass()) state.SkipWithError("the group failed");
    }
    dropStat(status, TRUE);
    state.SetBytesProcessed(int64_t(state.iterations()) * g_total_bytes);
}

// The same without a status window: the bar is never drawn, the pump still
// runs. The difference to the above is what the repaints cost in place.
void engine_install_unseen(benchmark::State& state) {
    for (auto _ : state) {
        start_afresh(state, "C:\\LUMIVEX");
        if (!engine_pass()) state.SkipWithError("the group failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_total_bytes);
}

void bare_transfer(benchmark::State& state) {
    for (auto _ : state) {
        start_afresh(state, "C:\\BARE");
        if (!bare_pass()) state.SkipWithError("the bare transfer failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_total_bytes);
}

// Both sides in turn, each pass timed alone, the engine first in every other
// pair: a change in the machine's load between repetitions then falls on
// both sides alike. The median of the pairs' ratios is the figure to read;
// a pair with a failed pass is not kept.
std::vector<double> g_pair_ratios, g_engine_seconds, g_bare_seconds;
size_t g_pairs_run = 0;

double seconds_of(bool (*pass)(), const char* dir, bool& good) {
    clear_targets(dir);
    const auto started = std::chrono::steady_clock::now();
    good = pass() && good;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void engine_paired_with_bare(benchmark::State& state) {
    DLGPROC status = putStatUp(&t_record);
    for (auto _ : state) {
        bool good = true;
        double engine, bare;
        if (g_pairs_run++ % 2 == 0) {
            engine = seconds_of(engine_pass, "C:\\LUMIVEX", good);
            bare = seconds_of(bare_pass, "C:\\BARE", good);
        } else {
            bare = seconds_of(bare_pass, "C:\\BARE", good);
            engine = seconds_of(engine_pass, "C:\\LUMIVEX", good);
        }
        if (!good) {
            state.SkipWithError("a pass failed");
            break;
        }
        g_pair_ratios.push_back(engine / bare);
        g_engine_seconds.push_back(engine);
        g_bare_seconds.push_back(bare);
        state.SetIterationTime(engine + bare);
    }
    dropStat(status, TRUE);
}

// ---- Where the engine's extra time goes -----------------------------------------

// The calls the install makes per pass over the data: a poll per block read
// and per block written, and a repaint per block written. Plain copies move
// 4096 bytes a block; EXPLODE reads 4096 and writes about 20 KB.
int64_t g_polls_per_pass = 0;
int64_t g_repaints_per_pass = 0;
// Path look-ups beyond the bare transfer's two opens: the source's mode and
// attributes, the target's mode, and its attributes set at the end.
int64_t g_lookups_per_pass = 4 * kFiles;

void count_calls() {
    for (const DistFile& f : g_files) {
        const int64_t blocks = int64_t((f.size + 4095) / 4096);
        if (f.compressed) {
            const int64_t writes = int64_t((f.size + 20479) / 20480);
            g_polls_per_pass += blocks / 2 + writes;  // its input is about half its size
            g_repaints_per_pass += writes;
        } else {
            g_polls_per_pass += 2 * blocks + 1;
            g_repaints_per_pass += blocks;
        }
    }
}

void message_pump(benchmark::State& state) {
    DLGPROC status = putStatUp(&t_record);
    for (auto _ : state) benchmark::DoNotOptimize(checkForAborts());
    dropStat(status, TRUE);
}

// A path the DOS services look up in the distribution's directory, as the
// engine's checks of source and target do.
void path_lookup(benchmark::State& state) {
    UINT attributes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(_dos_getfileattr("C:\\DIST\\FILE12.DAT", &attributes));
}

void bar_repaint(benchmark::State& state) {
    DLGPROC status = putStatUp(&t_record);
    g_ltotalbytes = 100;
    g_ldone = 0;
    for (auto _ : state) {
        setStatus(g_ldone, g_ltotalbytes);
        g_ldone = g_ldone == 100 ? 0 : g_ldone + 1;
    }
    dropStat(status, TRUE);
}

// ---- The ratio --------------------------------------------------------------------

class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (!g_pair_ratios.empty()) {
            auto median = [](std::vector<double> v) {
                std::sort(v.begin(), v.end());
                return v[v.size() / 2];
            };
            std::vector<double> r = g_pair_ratios;
            std::sort(r.begin(), r.end());
            std::printf("engine / bare, pass by pass: %.3f, the median of %zu pairs (quartiles %.3f to %.3f; goal: at most 1.05)\n",
                        r[r.size() / 2], r.size(), r[r.size() / 4], r[r.size() * 3 / 4]);
            std::printf("  median passes: engine %.1f ms, bare %.1f ms\n", 1e3 * median(g_engine_seconds),
                        1e3 * median(g_bare_seconds));
        }
        const auto& t = times();
        if (!t.count("engine/install_group") || !t.count("bare/explode_and_copy")) return;
        const double bare = t.at("bare/explode_and_copy");
        std::printf("engine / bare = %.3f (goal: at most 1.05)\n", t.at("engine/install_group") / bare);
        if (t.count("engine/install_group_without_status_window"))
            std::printf("engine without its status window / bare = %.3f\n",
                        t.at("engine/install_group_without_status_window") / bare);
        // Each part's cost over as many calls as a pass makes, as a share of the bare transfer.
        const struct {
            const char* name;
            const char* what;
            int64_t calls;
        } parts[] = {{"part/message_pump", "message pump: %lld polls a pass", g_polls_per_pass},
                     {"part/path_lookup", "path look-ups: %lld more a pass", g_lookups_per_pass},
                     {"part/bar_repaint", "bar repaints: %lld a pass", g_repaints_per_pass}};
        for (const auto& part : parts) {
            if (!t.count(part.name)) continue;
            std::printf(part.what, (long long)part.calls);
            std::printf(", %.1f%% of the bare transfer\n", 100.0 * t.at(part.name) * double(part.calls) / bare);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("engine/install_group", engine_install)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("engine/install_group_without_status_window", engine_install_unseen)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("bare/explode_and_copy", bare_transfer)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("engine/paired_with_bare", engine_paired_with_bare)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(6);
    benchmark::RegisterBenchmark("part/message_pump", message_pump)->Unit(benchmark::kNanosecond)->UseRealTime();
    benchmark::RegisterBenchmark("part/bar_repaint", bar_repaint)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("part/path_lookup", path_lookup)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // The benchmarks run inside the setup program, as the engine does.
    return run_inside_setup("engine_bench", [](const fs::path& dir) {
        const fs::path machine_dir = make_machine(dir);
        count_calls();
        return machine_dir;
    }, [] {
        setup_for_dist();
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    });
}
