// A real run of LVDEMO on the live screen, spoken to over HTTP as the page
// speaks: nothing without the token, the stream of updates, input lines, a
// page that goes and comes back, and a session that idles while it waits.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "machine/new_machine.h"
#include "machine/runner.h"
#include "machine/serve/live_screen.h"
#include "support/temp_machine.h"

namespace {

using namespace std::chrono_literals;

class LiveRun : public ::testing::Test {
protected:
    LiveRun() {
        machine::NewMachineOptions options;
        auto disk = dir_.path() / "DISK1";
        std::filesystem::create_directories(disk);
        options.floppies = {disk.string()};
        auto made = machine::create_machine(machine_dir().string(), options);
        EXPECT_TRUE(made) << (made ? "" : made.error().message);
        auto live = machine::serve::LiveScreen::start(machine::serve::ServeAddress{});
        EXPECT_TRUE(live) << (live ? "" : live.error().message);
        live_ = std::move(live.value());
        std::string url = live_->url();
        token_ = url.substr(url.find("token=") + 6);
        size_t port_at = url.rfind(':') + 1;
        port_ = std::stoi(url.substr(port_at, url.find('/', port_at) - port_at));
    }
    ~LiveRun() override {
        live_.reset();
        if (run_.joinable()) run_.join();
    }

    std::filesystem::path machine_dir() const { return dir_.path() / "machine"; }
    void start_run() {
        run_ = std::thread([this] {
            machine::RunOptions options;
            options.machine_dir = machine_dir().string();
            options.program = "LVDEMO";
            options.front_end = live_.get();
            options.time_limit_ms = 120000;
            auto report = machine::run_on_machine(options);
            run_ok_ = report && report->ok;
        });
    }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(10, 0);
        return c;
    }
    std::string with_token(const std::string& path) const { return path + "?token=" + token_; }
    // The stream's text from its start until `enough` holds (or 20 s pass).
    std::string read_events(const std::function<bool(const std::string&)>& enough) {
        std::string text;
        auto until = std::chrono::steady_clock::now() + 20s;
        client().Get(with_token("/events").c_str(), [&](const char* data, size_t n) {
            text.append(data, n);
            return !enough(text) && std::chrono::steady_clock::now() < until;
        });
        return text;
    }
    std::string read_events_until(const std::string& wanted) {
        return read_events([&](const std::string& t) { return t.find(wanted) != std::string::npos; });
    }
    int post_input(const std::string& lines, const std::string& token) {
        auto reply = client().Post(("/input?token=" + token).c_str(), lines, "text/plain");
        return reply ? reply->status : -1;
    }
    // The data of the first event `name` in a stream's text.
    static std::string event_data(const std::string& text, const std::string& name) {
        size_t at = text.find("event: " + name + "\ndata: ");
        if (at == std::string::npos) return "";
        at = text.find("data: ", at) + 6;
        return text.substr(at, text.find('\n', at) - at);
    }

    lvtest::TempDir dir_;
    std::unique_ptr<machine::serve::LiveScreen> live_;
    std::string token_;
    int port_ = 0;
    std::thread run_;
    bool run_ok_ = false;
};

TEST_F(LiveRun, NothingIsServedWithoutTheToken) {
    start_run();
    std::string wrong(token_.size(), '0');
    for (const char* path : {"/", "/app.js", "/app.css", "/events", "/screen.png", "/nothing"}) {
        for (const std::string& query : {std::string(""), "?token=" + wrong, std::string("?token=")}) {
            auto reply = client().Get((path + query).c_str());
            ASSERT_TRUE(reply) << path;
            EXPECT_EQ(reply->status, 403) << path << query;
        }
    }
    EXPECT_EQ(post_input("key Escape", wrong), 403);
    EXPECT_EQ(post_input("key Escape", ""), 403);
    // The dialog is still there, waiting: the refused Escape reached nothing.
    std::string text = read_events_until("\"phase\":\"waiting\"");
    EXPECT_NE(text.find("Lumivex Demo"), std::string::npos);
    EXPECT_EQ(text.find("key Escape"), std::string::npos);

    auto page = client().Get(with_token("/").c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("app.js?token=" + token_), std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    auto script = client().Get(with_token("/app.js").c_str());
    ASSERT_TRUE(script);
    EXPECT_EQ(script->get_header_value("Content-Type").rfind("text/javascript", 0), 0u);
    EXPECT_EQ(client().Get(with_token("/nothing").c_str())->status, 404);
    EXPECT_EQ(post_input("key Escape", token_), 204);
    run_.join();
}

TEST_F(LiveRun, APersonTypesAndClicksTheRunThroughAndTheStreamShowsIt) {
    start_run();
    std::string first = read_events_until("\"phase\":\"waiting\"");
    EXPECT_NE(event_data(first, "hello"), "");
    EXPECT_NE(event_data(first, "drives").find("\"letter\":\"A\",\"kind\":\"removable\",\"label\":\"\",\"disks\":[\"DISK1\"],\"inserted\":-1"),
              std::string::npos);

    // Waiting for the person costs no processor time to speak of.
    std::clock_t cpu = std::clock();
    std::this_thread::sleep_for(600ms);
    EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 0.3);

    // The page went away and came back: the same screen, whole.
    std::string again = read_events_until("\"phase\":\"waiting\"");
    EXPECT_EQ(event_data(again, "screen"), event_data(first, "screen"));
    EXPECT_NE(event_data(first, "screen"), "");

    EXPECT_EQ(post_input("disk A 1\nkey A shift\nkey D\nkey A\nkey G alt\nkey Enter", token_), 204);
    EXPECT_EQ(post_input("key Nowhere", token_), 400);
    std::string boxed = read_events_until("A very warm welcome, Ada!");
    EXPECT_NE(boxed.find("input: insert disk 1 into A:"), std::string::npos);
    EXPECT_NE(boxed.find("\"inserted\":0"), std::string::npos);
    EXPECT_EQ(post_input("key Enter", token_), 204);
    run_.join();
    EXPECT_TRUE(run_ok_);
    // Read until the whole state event is in: it may arrive in pieces.
    std::string ended = read_events_until("\"phase\":\"ended\",\"detail\":\"the program ran to its end\",\"ok\":true");
    EXPECT_NE(ended.find("\"ok\":true"), std::string::npos);
    EXPECT_NE(ended.find("profile written: C:\\\\WINDOWS\\\\LVDEMO.INI [Demo] LastName=Ada"), std::string::npos);
    EXPECT_EQ(post_input("key Enter", token_), 409);
    // The last screen is still there to save.
    auto shot = client().Get(with_token("/screen.png").c_str());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->status, 200);
    EXPECT_EQ(shot->body.substr(1, 3), "PNG");
}

}  // namespace
