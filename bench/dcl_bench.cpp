// Our EXPLODE and IMPLODE side by side with StormLib's explode and implode,
// in one run, on the same data and through the same kind of read and write
// procedures (memory to memory, no allocation inside the timed loop).
//
// The corpus is real data found on any machine that builds this: C headers
// from /usr/include as text, and this program's own executable and the
// StormLib shared object as binaries. "mixed" is all of them in one stream.
//
// Throughput is counted in uncompressed bytes for both directions. The
// implode benchmarks also report the output size as "ratio" (compressed /
// original). Run with --benchmark_repetitions=5 and
// --benchmark_enable_random_interleaving=true on a shared machine, and
// compare medians of the pairs; the ratios of the pairs' medians are
// printed at the end.
//
// The "process" pair times whole processes expanding a 32 MiB file into a
// new file: the dcl command, and this binary run as a StormLib-based
// equivalent (dcl_bench --stormlib-explode IN OUT, buffered stdio), with each
// one's peak memory ("peak_MB", measured through a small launcher,
// dcl_bench --peak-memory COMMAND..., since a child started straight from
// this large process would count its memory too).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "median_reporter.h"
#include "stormlib.h"
#include "win16/dcl.h"
#include "win16/dcl_buffers.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr std::size_t kItemLimit = 1 << 20;

Bytes read_file(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > limit) bytes.resize(limit);
    return bytes;
}

Bytes header_text() {
    std::vector<std::string> names;
    if (DIR* dir = opendir("/usr/include")) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name.size() > 2 && name.ends_with(".h")) names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    Bytes text;
    for (const auto& name : names) {
        const Bytes file = read_file("/usr/include/" + name, kItemLimit);
        text.insert(text.end(), file.begin(), file.end());
        if (text.size() >= kItemLimit) break;
    }
    text.resize(std::min(text.size(), kItemLimit));
    return text;
}

std::string stormlib_path() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&::explode), &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

struct Corpus {
    std::map<std::string, Bytes> items;
    Corpus() {
        items["text"] = header_text();
        Bytes binary = read_file("/proc/self/exe", kItemLimit);
        const Bytes library = read_file(stormlib_path(), kItemLimit);
        binary.insert(binary.end(), library.begin(), library.end());
        items["binary"] = binary;
        Bytes mixed = items["text"];
        mixed.insert(mixed.end(), binary.begin(), binary.end());
        items["mixed"] = mixed;
        for (const auto& [name, bytes] : items)
            if (bytes.empty()) throw std::runtime_error("corpus item " + name + " is empty");
    }
};

const Corpus& corpus() {
    static const Corpus instance;
    return instance;
}

// The memory-to-memory transfer behind both libraries' procedures.
struct Transfer {
    const Bytes* input = nullptr;
    std::size_t next = 0;
    Bytes output;  // sized once; `written` counts what is used
    std::size_t written = 0;

    void start(const Bytes& in, std::size_t output_room) {
        input = &in;
        next = 0;
        if (output.size() < output_room) output.resize(output_room);
        written = 0;
    }
    unsigned take(char* buf, unsigned size) {
        const std::size_t count = std::min<std::size_t>(size, input->size() - next);
        std::memcpy(buf, input->data() + next, count);
        next += count;
        return static_cast<unsigned>(count);
    }
    void give(const char* buf, unsigned size) {
        if (written + size > output.size()) throw std::runtime_error("output room exceeded");
        std::memcpy(output.data() + written, buf, size);
        written += size;
    }
};

thread_local Transfer* ours_transfer = nullptr;
UINT ours_read(char* buf, UINT* size) { return static_cast<UINT>(ours_transfer->take(buf, *size)); }
UINT ours_write(char* buf, UINT* size) {
    ours_transfer->give(buf, *size);
    return *size;
}
unsigned int storm_read(char* buf, unsigned int* size, void* param) {
    return static_cast<Transfer*>(param)->take(buf, *size);
}
void storm_write(char* buf, unsigned int* size, void* param) { static_cast<Transfer*>(param)->give(buf, *size); }

enum class Coder { ours, stormlib };
constexpr std::size_t kStormWorkSize = 1 << 17;

void explode_benchmark(benchmark::State& state, Coder coder, std::string item, unsigned mode) {
    const Bytes& original = corpus().items.at(item);
    const auto made = stormlib::implode(original, mode, 4096);
    if (made.result != 0) throw std::runtime_error("stormlib implode failed");
    const Bytes& stream = made.bytes;
    Transfer transfer;
    auto work = std::make_unique<char[]>(kStormWorkSize);
    for (auto _ : state) {
        transfer.start(stream, original.size() + 1024);
        unsigned result;
        if (coder == Coder::ours) {
            ours_transfer = &transfer;
            result = EXPLODE(ours_read, ours_write, work.get());
        } else {
            result = ::explode(storm_read, storm_write, work.get(), &transfer);
        }
        if (result != 0 || transfer.written != original.size()) state.SkipWithError("explode failed");
        benchmark::DoNotOptimize(transfer.output.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * original.size()));
}

// The size ratio of each implode benchmark's last run, for the summary.
std::map<std::string, double>& size_ratios() {
    static std::map<std::string, double> ratios;
    return ratios;
}

void implode_benchmark(benchmark::State& state, Coder coder, std::string item, unsigned mode,
                       unsigned dictionary, std::string name) {
    const Bytes& original = corpus().items.at(item);
    Transfer transfer;
    auto work = std::make_unique<char[]>(std::max<std::size_t>(kStormWorkSize, DCL_IMPLODE_WORK_SIZE));
    for (auto _ : state) {
        transfer.start(original, original.size() * 2 + 1024);
        unsigned result;
        if (coder == Coder::ours) {
            ours_transfer = &transfer;
            result = IMPLODE(ours_read, ours_write, work.get(), static_cast<UINT>(mode),
                             static_cast<UINT>(dictionary));
        } else {
            unsigned type = mode, size = dictionary;
            result = ::implode(storm_read, storm_write, work.get(), &transfer, &type, &size);
        }
        if (result != 0) state.SkipWithError("implode failed");
        benchmark::DoNotOptimize(transfer.output.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * original.size()));
    const double ratio = static_cast<double>(transfer.written) / static_cast<double>(original.size());
    state.counters["ratio"] = ratio;
    size_ratios()[name] = ratio;
}

// --- Whole processes -------------------------------------------------------

namespace fs = std::filesystem;

std::string own_directory() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

// StormLib's explode as a command would use it: buffered stdio both ways.
int stormlib_explode_command(const char* in_path, const char* out_path) {
    FILE* in = std::fopen(in_path, "rb");
    FILE* out = std::fopen(out_path, "wb");
    if (!in || !out) return 1;
    std::vector<char> in_buffer(1 << 16), out_buffer(1 << 16);
    std::setvbuf(in, in_buffer.data(), _IOFBF, in_buffer.size());
    std::setvbuf(out, out_buffer.data(), _IOFBF, out_buffer.size());
    struct Files {
        FILE* in;
        FILE* out;
        bool failed = false;
    } files{in, out};
    const auto read = [](char* buf, unsigned int* size, void* param) -> unsigned int {
        return static_cast<unsigned int>(std::fread(buf, 1, *size, static_cast<Files*>(param)->in));
    };
    const auto write = [](char* buf, unsigned int* size, void* param) {
        auto* f = static_cast<Files*>(param);
        if (std::fwrite(buf, 1, *size, f->out) != *size) f->failed = true;
    };
    auto work = std::make_unique<char[]>(kStormWorkSize);
    const unsigned result = ::explode(read, write, work.get(), &files);
    const bool closed = std::fclose(out) == 0;
    std::fclose(in);
    return result == 0 && closed && !files.failed ? 0 : 1;
}

// A new directory under the temporary directory (TMPDIR), removed with
// everything in it when this goes.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "dcl-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// 32 MiB of the mixed corpus, repeated, imploded by StormLib into a file.
// The directory goes also when making the file fails.
struct ProcessFiles {
    ScratchDir scratch;
    fs::path dir = scratch.path, stream, output;
    std::size_t original_size = 0;
    ProcessFiles() {
        stream = dir / "big.dcl";
        output = dir / "big.out";
        const Bytes& mixed = corpus().items.at("mixed");
        Bytes original;
        while (original.size() < (std::size_t{32} << 20)) original.insert(original.end(), mixed.begin(), mixed.end());
        original.resize(std::size_t{32} << 20);
        original_size = original.size();
        const auto made = stormlib::implode(original, DCL_BINARY, 4096);
        if (made.result != 0) throw std::runtime_error("stormlib implode failed");
        std::ofstream(stream, std::ios::binary)
            .write(reinterpret_cast<const char*>(made.bytes.data()), static_cast<std::streamsize>(made.bytes.size()));
    }
};

const ProcessFiles& process_files() {
    static const ProcessFiles instance;
    return instance;
}

// Runs a command and returns its exit status (-1 if it did not exit); its
// standard output goes to `out` if given.
int run_process(std::vector<std::string> args, std::string* out = nullptr) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipe_fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        if (pipe(pipe_fds) != 0) return -1;
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        close(pipe_fds[1]);
        char buffer[256];
        ssize_t n;
        while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) out->append(buffer, static_cast<std::size_t>(n));
        close(pipe_fds[0]);
    }
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The launcher: runs the command as its own child, a fresh process forked
// from this small one, and prints the child's peak resident memory in KiB.
int peak_memory_command(char** command) {
    const pid_t pid = fork();
    if (pid == 0) {
        execv(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void process_benchmark(benchmark::State& state, Coder coder) {
    const ProcessFiles* made = nullptr;
    try {
        made = &process_files();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const ProcessFiles& files = *made;
    const std::string dir = own_directory();
    std::vector<std::string> args =
        coder == Coder::ours
            ? std::vector<std::string>{dir + "/dcl", "explode", files.stream.string(), files.output.string()}
            : std::vector<std::string>{dir + "/dcl_bench", "--stormlib-explode", files.stream.string(),
                                       files.output.string()};
    for (auto _ : state) {
        // Each run makes a new file, as a user's would; replacing the last
        // run's output, still being written back, would time the disk.
        state.PauseTiming();
        fs::remove(files.output);
        state.ResumeTiming();
        if (run_process(args) != 0) {
            state.SkipWithError("the process failed");
            break;
        }
    }
    if (state.error_occurred()) return;
    std::error_code ec;
    if (fs::file_size(files.output, ec) != files.original_size || ec) {
        state.SkipWithError("wrong output size");
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.original_size));
    std::vector<std::string> measured = {dir + "/dcl_bench", "--peak-memory"};
    measured.insert(measured.end(), args.begin(), args.end());
    std::string peak_kb;
    if (run_process(measured, &peak_kb) == 0) state.counters["peak_MB"] = std::stod(peak_kb) / 1024.0;
}

// Speed ratios ours / StormLib from the pairs' medians, and the size ratios.
class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-36s %8s %8s\n", "ours / stormlib", "speed", "size");
        for (const auto& [name, time] : times()) {
            if (!name.ends_with("/ours")) continue;
            const std::string pair = name.substr(0, name.size() - 4);
            const auto theirs = times().find(pair + "stormlib");
            if (theirs == times().end()) continue;
            std::printf("%-36s %8.2f", pair.c_str(), theirs->second / time);
            const auto ours_size = size_ratios().find(name);
            const auto their_size = size_ratios().find(pair + "stormlib");
            if (ours_size != size_ratios().end() && their_size != size_ratios().end())
                std::printf(" %8.3f", ours_size->second / their_size->second);
            std::printf("\n");
        }
    }
};

const char* coder_name(Coder coder) { return coder == Coder::ours ? "ours" : "stormlib"; }
const char* mode_name(unsigned mode) { return mode == DCL_ASCII ? "ascii" : "binary"; }

void register_benchmarks() {
    for (Coder coder : {Coder::ours, Coder::stormlib})
        benchmark::RegisterBenchmark((std::string("process/explode_32M/") + coder_name(coder)).c_str(),
                                     process_benchmark, coder)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (const char* item : {"mixed", "text", "binary"})
        for (unsigned mode : {DCL_BINARY, DCL_ASCII})
            for (Coder coder : {Coder::ours, Coder::stormlib}) {
                const std::string name = std::string("explode/") + item + "/" + mode_name(mode) + "/" +
                                         coder_name(coder);
                benchmark::RegisterBenchmark(name.c_str(), explode_benchmark, coder, std::string(item), mode)
                    ->Unit(benchmark::kMillisecond);
            }
    for (const char* item : {"mixed", "text", "binary"})
        for (unsigned mode : {DCL_BINARY, DCL_ASCII})
            for (unsigned dictionary : {1024u, 2048u, 4096u})
                for (Coder coder : {Coder::ours, Coder::stormlib}) {
                    const std::string name = std::string("implode/") + item + "/" + mode_name(mode) + "/" +
                                             std::to_string(dictionary) + "/" + coder_name(coder);
                    benchmark::RegisterBenchmark(name.c_str(), implode_benchmark, coder, std::string(item),
                                                 mode, dictionary, name)
                        ->Unit(benchmark::kMillisecond);
                }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--stormlib-explode") == 0) return stormlib_explode_command(argv[2], argv[3]);
    if (argc > 2 && std::strcmp(argv[1], "--peak-memory") == 0) return peak_memory_command(argv + 2);
    register_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
