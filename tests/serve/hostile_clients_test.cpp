// The live screen stays its user's with hostile clients on the machine,
// ones without the token: drippers of header lines, idle connections by
// the hundred, a flood of header lines. The page with its token is still
// answered, the flood is cut off, and lvsetup still ends after its run.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "machine/serve/live_screen.h"
#include "serve/hostile_clients.h"
#include "support/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// More drippers than a pool of 12 threads could serve; idle connections well
// beyond its cap, yet few enough to keep this process's descriptors low.
constexpr int kDrippers = 16;
constexpr int kIdle = 600;
// Without a cap, 3 million header lines took a server 326 MB.
constexpr size_t kFloodLines = 3'000'000;

struct Served {
    std::unique_ptr<machine::serve::LiveScreen> live;
    int port = 0;
    std::string token;
};

Served serve() {
    Served s;
    auto live = machine::serve::LiveScreen::start(machine::serve::ServeAddress{});
    EXPECT_TRUE(live) << (live ? "" : live.error().message);
    if (!live) return s;
    s.live = std::move(live.value());
    const std::string& url = s.live->url();
    s.token = url.substr(url.find("token=") + 6);
    size_t port_at = url.rfind(':') + 1;
    s.port = std::stoi(url.substr(port_at, url.find('/', port_at) - port_at));
    return s;
}

// The page, as the browser asks for it; generous limits, for a loaded machine.
httplib::Result load_page(int port, const std::string& token, const std::string& path = "/") {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(10, 0);
    client.set_read_timeout(10, 0);
    return client.Get((path + "?token=" + token).c_str());
}

TEST(ServeHostileClients, ThePageIsAnsweredWithDrippersIdleConnectionsAndAFloodAround) {
    Served s = serve();
    ASSERT_TRUE(s.live);
    lvtest::Drippers drippers(s.port, kDrippers);
    ASSERT_TRUE(drippers.wait_until_connected(10s));
    std::vector<lvtest::Socket> idle = lvtest::idle_connections(s.port, kIdle);
    EXPECT_EQ(idle.size(), size_t(kIdle));
    std::jthread flood([&] { lvtest::flood_headers(s.port, kFloodLines); });

    auto page = load_page(s.port, s.token);
    ASSERT_TRUE(page) << "no answer for the page: " << httplib::to_string(page.error());
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("app.js?token=" + s.token), std::string::npos);
    auto script = load_page(s.port, s.token, "/app.js");
    ASSERT_TRUE(script) << httplib::to_string(script.error());
    EXPECT_EQ(script->status, 200);
    // Its stream starts too.
    httplib::Client events("127.0.0.1", s.port);
    events.set_connection_timeout(10, 0);
    events.set_read_timeout(10, 0);
    std::string text;
    events.Get(("/events?token=" + s.token).c_str(), [&](const char* data, size_t n) {
        text.append(data, n);
        return text.find("event: state") == std::string::npos;
    });
    EXPECT_NE(text.find("event: state"), std::string::npos);

}

TEST(ServeHostileClients, AFloodOfHeaderLinesIsCutOffAtTheCap) {
    Served s = serve();
    ASSERT_TRUE(s.live);
    size_t peak_before = lvtest::peak_resident_bytes();
    lvtest::Flood flood = lvtest::flood_headers(s.port, kFloodLines);
    // The server stopped taking the lines long before their end (what it
    // took beyond its cap are the sockets' buffers), and said why if the
    // close let the answer through.
    EXPECT_LT(flood.sent, flood.size / 2) << "the server took " << flood.sent << " of " << flood.size << " bytes";
    if (!flood.reply.empty()) {
        EXPECT_EQ(flood.reply.rfind("HTTP/1.1 431 ", 0), 0u) << flood.reply.substr(0, 200);
    }
    // What it had read is gone, not kept: this process grew by far less than the flood.
    EXPECT_LT(lvtest::peak_resident_bytes() - peak_before, size_t(32) << 20);
    auto page = load_page(s.port, s.token);
    ASSERT_TRUE(page) << httplib::to_string(page.error());
    EXPECT_EQ(page->status, 200);
}

// lvsetup itself, as a person starts it: it ends after the run and its
// grace, whatever a dripper connected to it does.
class ServedLvsetup : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("LV_BIN_DIR");
        tool_ = fs::path(bin ? bin : LV_BUILD_BIN_DIR) / "lvsetup";
        if (!fs::is_regular_file(tool_)) GTEST_SKIP() << "lvsetup is not built";
    }
    void TearDown() override {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    // Starts lvsetup with `args`, its standard error to a file.
    void start(std::vector<std::string> args) {
        std::string err = (dir_.path() / "stderr").string();
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            std::FILE* f = std::freopen(err.c_str(), "w", stderr);
            (void)f;
            std::vector<char*> argv{const_cast<char*>(tool_.c_str())};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(tool_.c_str(), argv.data());
            _exit(127);
        }
    }
    // What lvsetup said so far.
    std::string said() const {
        std::ifstream in(dir_.path() / "stderr");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The served address's port and token, once lvsetup printed them.
    bool wait_for_address(std::chrono::milliseconds limit) {
        for (auto until = Clock::now() + limit; Clock::now() < until; std::this_thread::sleep_for(20ms)) {
            std::string text = said();
            size_t at = text.find("served at http://127.0.0.1:");
            size_t end = text.find('\n', at);
            if (at == std::string::npos || end == std::string::npos) continue;
            std::string url = text.substr(at + 10, end - at - 10);
            size_t port_at = url.rfind(':') + 1;
            port_ = std::stoi(url.substr(port_at, url.find('/', port_at) - port_at));
            token_ = url.substr(url.find("token=") + 6);
            return true;
        }
        return false;
    }
    // Its exit status, once it exits within `limit`.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit) {
        for (auto until = Clock::now() + limit; Clock::now() < until; std::this_thread::sleep_for(20ms)) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return std::nullopt;
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(10, 0);
        c.set_read_timeout(10, 0);
        return c;
    }
    // The stream's text from its start until it holds `wanted` (or 30 s pass).
    std::string read_events_until(const std::string& wanted) {
        std::string text;
        auto until = Clock::now() + 30s;
        client().Get(("/events?token=" + token_).c_str(), [&](const char* data, size_t n) {
            text.append(data, n);
            return text.find(wanted) == std::string::npos && Clock::now() < until;
        });
        return text;
    }
    int post_input(const std::string& lines) {
        auto reply = client().Post(("/input?token=" + token_).c_str(), lines, "text/plain");
        return reply ? reply->status : -1;
    }

    lvtest::TempDir dir_;
    fs::path tool_;
    pid_t child_ = -1;
    int port_ = 0;
    std::string token_;
};

TEST_F(ServedLvsetup, EndsAfterTheRunAndItsGraceWithADripperConnected) {
    std::string pc = (dir_.path() / "pc").string();
    ASSERT_EQ(std::system((tool_.string() + " machine new " + pc + " >/dev/null 2>&1").c_str()), 0);
    start({"run", "--machine", pc, "--serve", "0", "LVDEMO"});
    ASSERT_TRUE(wait_for_address(30s)) << said();
    lvtest::Drippers dripper(port_, 1);
    ASSERT_TRUE(dripper.wait_until_connected(10s));

    read_events_until("\"phase\":\"waiting\"");
    ASSERT_EQ(post_input("key A shift\nkey D\nkey A\nkey G alt\nkey Enter"), 204);
    std::string boxed = read_events_until("A very warm welcome, Ada!");
    ASSERT_NE(boxed.find("A very warm welcome, Ada!"), std::string::npos);
    ASSERT_EQ(post_input("key Enter"), 204);

    // The page went with its stream: the grace (3 s) and the dripper's
    // request are all that is left, and the grace ends it.
    std::optional<int> status = wait_for_exit(30s);
    ASSERT_TRUE(status) << "lvsetup still runs 30 s after the run: " << said();
    EXPECT_EQ(*status, 0) << said();
    EXPECT_NE(said().find("the run has ended"), std::string::npos) << said();
}

}  // namespace
