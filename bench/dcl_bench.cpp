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
// compare medians of the pairs.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

void implode_benchmark(benchmark::State& state, Coder coder, std::string item, unsigned mode,
                       unsigned dictionary) {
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
    state.counters["ratio"] = static_cast<double>(transfer.written) / static_cast<double>(original.size());
}

const char* coder_name(Coder coder) { return coder == Coder::ours ? "ours" : "stormlib"; }
const char* mode_name(unsigned mode) { return mode == DCL_ASCII ? "ascii" : "binary"; }

void register_benchmarks() {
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
                                                 mode, dictionary)
                        ->Unit(benchmark::kMillisecond);
                }
}

}  // namespace

int main(int argc, char** argv) {
    register_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
