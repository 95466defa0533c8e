// The progress bar's repaint next to the work it reports, in one run: the
// drawing calls the setup's status window makes for a 300 x 20 bar control
// after every block it writes (frame, blue bar, white rest, and the
// percentage in white and blue on either side of the bar's end), against
// EXPLODE of 4096 bytes of compressed data.
//
// The compressed data is real: C headers from /usr/include (text) and this
// program's own executable (binary), imploded in binary mode with a
// 4096-byte dictionary, cut so that the stream is at most 4096 bytes.
//
// The repaint is measured twice: as the status window makes it, getting a
// display context for the bar, releasing it and getting a fresh one between
// the two colours of text (here with open_display_dc and close_display_dc,
// what GetDC and ReleaseDC come down to), and the drawing calls alone on one
// context kept open, its exclusion dropped with SaveDC and RestoreDC.
//
// After the run the ratio of each repaint to each EXPLODE is printed; the
// repaint should cost less than 5% of it. Run with
// --benchmark_repetitions=5 on a shared machine and read the medians.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gdi/display.h"
#include "median_reporter.h"
#include "machine/new_machine.h"
#include "win16/dcl.h"
#include "win16/dcl_buffers.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/platform.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kBlock = 4096;

// ---- The compressed data ---------------------------------------------------

Bytes read_file(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > limit) bytes.resize(limit);
    return bytes;
}

Bytes header_text(size_t limit) {
    std::vector<std::string> names;
    if (DIR* dir = opendir("/usr/include")) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() > 2 && name.ends_with(".h")) names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    Bytes text;
    for (const auto& name : names) {
        const Bytes file = read_file("/usr/include/" + name, limit);
        text.insert(text.end(), file.begin(), file.end());
        if (text.size() >= limit) break;
    }
    text.resize(std::min(text.size(), limit));
    return text;
}

// The stream of the longest prefix of `data` that implodes into at most
// kBlock bytes, and that prefix's length.
std::pair<Bytes, size_t> block_of(const Bytes& data) {
    size_t low = 1, high = data.size();
    Bytes best;
    size_t best_length = 0;
    while (low <= high) {
        const size_t mid = low + (high - low) / 2;
        Bytes stream = win16::dcl::implode(std::span(data.data(), mid), win16::dcl::LiteralMode::binary, 4096);
        if (stream.size() <= kBlock) {
            best = std::move(stream);
            best_length = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    if (best.empty()) throw std::runtime_error("no block of compressed data");
    return {best, best_length};
}

struct Transfer {
    const Bytes* input = nullptr;
    size_t next = 0;
    Bytes output;
    size_t written = 0;
};
Transfer* t_transfer = nullptr;

UINT read_proc(char* buf, UINT* size) {
    Transfer& t = *t_transfer;
    const size_t count = std::min<size_t>(*size, t.input->size() - t.next);
    std::memcpy(buf, t.input->data() + t.next, count);
    t.next += count;
    return UINT(count);
}

UINT write_proc(char* buf, UINT* size) {
    Transfer& t = *t_transfer;
    const size_t count = std::min<size_t>(*size, t.output.size() - t.written);
    std::memcpy(t.output.data() + t.written, buf, count);
    t.written += count;
    return *size;
}

void explode_block(benchmark::State& state, Bytes data) {
    const auto [stream, expanded] = block_of(data);
    Transfer transfer;
    transfer.input = &stream;
    transfer.output.resize(expanded + 1024);
    std::vector<char> work(DCL_WORK_BUFFER_SIZE);
    t_transfer = &transfer;
    for (auto _ : state) {
        transfer.next = 0;
        transfer.written = 0;
        const UINT result = EXPLODE(read_proc, write_proc, work.data());
        if (result != DCL_OK || transfer.written != expanded) state.SkipWithError("EXPLODE failed");
        benchmark::DoNotOptimize(transfer.output.data());
    }
    state.counters["compressed"] = double(stream.size());
    state.counters["expanded"] = double(expanded);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

// ---- The repaint --------------------------------------------------------------

// A session on a fresh machine in a temporary directory, for GDI.
class Machine {
public:
    Machine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gdi-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        dir_ = pattern;
        auto machine_spec = machine::create_machine((dir_ / "machine").string(), {});
        if (!machine_spec) throw std::runtime_error(machine_spec.error().message);
        auto made = win16::Machine::create(machine_spec.value());
        if (!made) throw std::runtime_error(made.error().message);
        machine_ = std::move(made.value());
        session_ = std::make_unique<win16::Session>(*machine_);
        binding_ = std::make_unique<win16::SessionBinding>(*session_);
    }
    ~Machine() {
        binding_.reset();
        session_.reset();
        machine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<win16::Machine> machine_;
    std::unique_ptr<win16::Session> session_;
    std::unique_ptr<win16::SessionBinding> binding_;
};

constexpr int kBarLeft = 170, kBarTop = 240, kBarWidth = 300, kBarHeight = 20;

HDC bar_dc() {
    static const RECT bar{kBarLeft, kBarTop, kBarLeft + kBarWidth, kBarTop + kBarHeight};
    return win16::gdi::open_display_dc(POINT{kBarLeft, kBarTop}, std::span(&bar, 1));
}

// How the bar's context is had: from the window manager for each pass, or
// one kept open.
class BarContext {
public:
    explicit BarContext(bool exchange) : exchange_(exchange) {
        if (!exchange_) kept_ = bar_dc();
    }
    ~BarContext() {
        if (kept_) win16::gdi::close_display_dc(kept_);
    }
    HDC get() {
        if (exchange_) return bar_dc();
        level_ = SaveDC(kept_);
        return kept_;
    }
    void release(HDC hdc) {
        if (exchange_)
            win16::gdi::close_display_dc(hdc);
        else
            RestoreDC(hdc, level_);
    }

private:
    bool exchange_;
    HDC kept_ = 0;
    INT16 level_ = 0;
};

// The status window's drawing for `done` of `total` bytes.
void paint_bar(BarContext& context, LONG done, LONG total) {
    const LONG percent = total == 0 ? 0 : std::min<LONG>(100, done * 100 / total);
    char text[16];
    wsprintf(text, "%ld%%", percent);
    HDC hdc = context.get();
    const DWORD extent = GetTextExtent(hdc, text, lstrlen(text));
    const int w = LOWORD(extent), h = HIWORD(extent);
    RECT rc{0, 0, kBarWidth, kBarHeight};
    const int x = ((rc.right - rc.left) - w) / 2;
    const int y = h > (rc.bottom - rc.top) ? 2 : ((rc.bottom - rc.top) - h) / 2;
    FrameRect(hdc, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
    const int xbar = total == 0 ? 0 : std::min<int>(rc.right, int(done * (rc.right - rc.left) / total));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(hdc, blue);
    Rectangle(hdc, rc.left, rc.top, INT16(xbar), rc.bottom);
    PatBlt(hdc, INT16(xbar + 1), INT16(rc.top + 1), INT16(rc.right - xbar - 2), INT16((rc.bottom - rc.top) - 2),
           WHITENESS);
    SelectObject(hdc, old);
    DeleteObject(blue);
    if (xbar >= x) {
        SetBkMode(hdc, TRANSPARENT);
        ExcludeClipRect(hdc, INT16(xbar), rc.top, rc.right, rc.bottom);
        const COLORREF previous = SetTextColor(hdc, RGB(255, 255, 255));
        TextOut(hdc, INT16(x), INT16(y), text, lstrlen(text));
        SetTextColor(hdc, previous);
        context.release(hdc);
        hdc = context.get();
    }
    if (x + w >= xbar) {
        SetBkMode(hdc, TRANSPARENT);
        ExcludeClipRect(hdc, rc.left, rc.top, INT16(xbar), rc.bottom);
        const COLORREF previous = SetTextColor(hdc, RGB(0, 0, 255));
        TextOut(hdc, INT16(x), INT16(y), text, lstrlen(text));
        SetTextColor(hdc, previous);
    }
    context.release(hdc);
}

// Every percentage in turn, so that the three cases (text on the white part,
// split, on the blue part) all count.
void repaint_progress_bar(benchmark::State& state, bool exchange) {
    Machine machine;
    BarContext context(exchange);
    LONG done = 0;
    paint_bar(context, 0, 100);  // the fonts' glyphs are rendered once, as in a long run
    for (auto _ : state) {
        paint_bar(context, done, 100);
        done = done == 100 ? 0 : done + 1;
    }
    benchmark::DoNotOptimize(win16::gdi::screen().pixels.data());
}

// ---- The ratio ------------------------------------------------------------------

class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [repaint, repaint_time] : times()) {
            if (!repaint.starts_with("repaint/")) continue;
            for (const auto& [name, time] : times())
                if (name.starts_with("explode/"))
                    std::printf("%s / %s = %.2f%%\n", repaint.c_str(), name.c_str(), 100.0 * repaint_time / time);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("repaint/progress_bar_300x20", repaint_progress_bar, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("repaint/drawing_calls_only", repaint_progress_bar, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("explode/4096_bytes_text", explode_block, header_text(1 << 20))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("explode/4096_bytes_binary", explode_block, read_file("/proc/self/exe", 1 << 20))
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
