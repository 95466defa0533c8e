// The live screen's page with its token, asked for on a new connection as
// a browser first loads it, on a quiet machine and with hostile clients
// around (none of them with the token): 16 that each drip a header line a
// second into a request they never end, 1,800 idle connections (those the
// server closes are opened again, every 100 ms), and one flood of header
// lines after another (3 million lines each). The goal: under a second
// for each load, the worst included (the `worst_ms` counter).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "machine/serve/live_screen.h"
#include "serve/hostile_clients.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kDrippers = 16;
constexpr int kIdle = 1800;
constexpr size_t kFloodLines = 3'000'000;

// The idle connections, kept at their number.
void keep_idle(int port, const std::atomic<bool>& stop) {
    std::vector<lvtest::Socket> idle = lvtest::idle_connections(port, kIdle);
    while (!stop) {
        std::this_thread::sleep_for(100ms);
        std::vector<pollfd> fds;
        for (const lvtest::Socket& s : idle) fds.push_back({s.fd(), POLLIN, 0});
        ::poll(fds.data(), fds.size(), 0);
        for (size_t i = 0; i < idle.size(); ++i)
            if (fds[i].revents) idle[i] = lvtest::connect_loopback(port);
    }
}

void BM_PageLoad(benchmark::State& state) {
    const bool hostile = state.range(0) != 0;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    auto live = machine::serve::LiveScreen::start(machine::serve::ServeAddress{});
    if (!live) throw std::runtime_error(live.error().message);
    const std::string& url = live.value()->url();
    const std::string token = url.substr(url.find("token=") + 6);
    size_t port_at = url.rfind(':') + 1;
    const int port = std::stoi(url.substr(port_at, url.find('/', port_at) - port_at));

    std::atomic<bool> stop{false};
    std::vector<std::jthread> crowd;
    std::unique_ptr<lvtest::Drippers> drippers;
    if (hostile) {
        drippers = std::make_unique<lvtest::Drippers>(port, kDrippers);
        drippers->wait_until_connected(10s);
        crowd.emplace_back([&] { keep_idle(port, stop); });
        crowd.emplace_back([&] {
            while (!stop) lvtest::flood_headers(port, kFloodLines);
        });
        std::this_thread::sleep_for(500ms);  // the crowd in place
    }

    double worst = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(30, 0);
        client.set_read_timeout(30, 0);
        auto page = client.Get(("/?token=" + token).c_str());
        if (!page || page->status != 200) {
            state.SkipWithError("the page was not answered");
            break;
        }
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["worst_ms"] = worst;
    stop = true;
    crowd.clear();
    drippers.reset();
}

BENCHMARK(BM_PageLoad)->ArgName("hostile")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
