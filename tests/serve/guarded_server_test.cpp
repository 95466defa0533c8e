// The server under the live screen with small limits of its own, spoken to
// over raw sockets on loopback: the request's deadline, the caps on its
// head, the cap on connections (the one idle longest makes room; a stream
// is never taken), and the end of every connection when serving stops;
// requests one after another on one connection still work as HTTP says.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "machine/serve/guarded_server.h"
#include "machine/serve/request_head.h"
#include "serve/hostile_clients.h"

namespace {

using namespace std::chrono_literals;
using machine::serve::GuardedServer;
using machine::serve::ServerLimits;
using Clock = std::chrono::steady_clock;

constexpr int kTicks = 20;

class ServeGuardedServer : public ::testing::Test {
protected:
    void start(ServerLimits limits) {
        server_ = std::make_unique<GuardedServer>(limits);
        server_->Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server_->Post("/echo", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
        // A stream of ticks, one each 50 ms; `forever`: until the client goes.
        server_->Get("/ticks", [](const httplib::Request& req, httplib::Response& res) {
            bool forever = req.has_param("forever");
            res.set_chunked_content_provider("text/plain", [forever, n = 0](size_t, httplib::DataSink& sink) mutable {
                if (!forever && n == kTicks) {
                    sink.done();
                    return true;
                }
                if (n++ > 0) std::this_thread::sleep_for(50ms);
                return sink.write("tick\n", 5);
            });
        });
        port_ = server_->bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        for (auto until = Clock::now() + 10s; !server_->is_running() && Clock::now() < until;)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_->is_running());
    }
    void TearDown() override {
        if (!server_) return;
        server_->close_connections();
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    // Waits until the server holds `n` connections.
    bool wait_for_connections(size_t n) {
        for (auto until = Clock::now() + 10s; Clock::now() < until; std::this_thread::sleep_for(1ms))
            if (server_->open_connections() == n) return true;
        return false;
    }
    // The status line of the server's answer to `request`, sent whole (or
    // as much of it as the server takes).
    std::string status_of(const std::string& request) {
        lvtest::Socket s = lvtest::connect_loopback(port_);
        lvtest::send_all(s.fd(), request);
        std::string reply = lvtest::read_until_closed(s.fd(), 10s);
        return reply.substr(0, reply.find("\r\n"));
    }

    std::unique_ptr<GuardedServer> server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(ServeGuardedServer, ARequestThatDripsPastItsDeadlineIsRefused) {
    ServerLimits limits;
    limits.request_deadline = 300ms;
    start(limits);
    lvtest::Socket s = lvtest::connect_loopback(port_);
    ASSERT_TRUE(lvtest::send_all(s.fd(), "GET /hello HTTP/1.1\r\n"));
    // A header line every 50 ms, each well within any read's timeout, for
    // up to 10 s: without the deadline the server would wait all along.
    std::string reply;
    for (int line = 0; line < 200 && reply.empty(); ++line) {
        if (!lvtest::send_all(s.fd(), "X-Drip: " + std::to_string(line) + "\r\n")) break;
        reply = lvtest::read_until_closed(s.fd(), 50ms);
    }
    reply += lvtest::read_until_closed(s.fd(), 10s);
    EXPECT_EQ(reply.rfind("HTTP/1.1 408 ", 0), 0u) << reply;
    // A request that comes whole is answered.
    EXPECT_EQ(status_of("GET /hello HTTP/1.1\r\nConnection: close\r\n\r\n"), "HTTP/1.1 200 OK");
}

TEST_F(ServeGuardedServer, HeadsBeyondTheCapsAreRefused) {
    ServerLimits limits;
    limits.head = {1024, 8};
    start(limits);
    const std::string start = "GET /hello HTTP/1.1\r\n", end = "Connection: close\r\n\r\n";
    auto lines = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "X-" + std::to_string(i) + ": 1\r\n";
        return text;
    };
    // A head of exactly `size` bytes, in one long header.
    auto sized = [&](size_t size) {
        std::string name = "X-Long: ";
        return start + name + std::string(size - start.size() - name.size() - 2 - end.size(), 'a') + "\r\n" + end;
    };
    const struct {
        std::string request;
        const char* status;
    } cases[] = {
        {start + lines(7) + end, "HTTP/1.1 200 OK"},                        // 8 lines with Connection
        {start + lines(8) + end, "HTTP/1.1 431 Request Header Fields Too Large"},
        {sized(1024), "HTTP/1.1 200 OK"},
        {sized(1025), "HTTP/1.1 431 Request Header Fields Too Large"},
        {start + lines(5000), "HTTP/1.1 431 Request Header Fields Too Large"},  // never ends
    };
    for (const auto& c : cases) EXPECT_EQ(status_of(c.request), c.status) << c.request.substr(0, 300);
}

// The head's scan, given the bytes as a client spreads them: however thin the
// pieces (the blank line split between them too), the outcome is the whole
// head's.
TEST(ServeHeadScanner, PiecesOfAnySizeGiveTheWholeHeadsOutcome) {
    using machine::serve::HeadScanner;
    const std::string start = "GET / HTTP/1.1\r\n", end = "\r\n";
    const struct {
        std::string head;
        HeadScanner::Outcome outcome;
    } cases[] = {
        {start + "A: 1\r\nB: 2\r\n" + end, HeadScanner::complete},
        {start + end, HeadScanner::complete},
        {start + "A: 1\r\nB: 2\r\nC: 3\r\n" + end, HeadScanner::too_large},  // 3 lines
        {start + "A: " + std::string(41, 'a') + "\r\n" + end, HeadScanner::too_large},  // 64 bytes
        {start + "A: " + std::string(40, 'a') + "\r\n" + end, HeadScanner::complete},   // 63
        {start + "A: 1\r\n", HeadScanner::incomplete},
    };
    for (const auto& c : cases)
        for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(5), c.head.size()}) {
            HeadScanner scanner({63, 2});
            HeadScanner::Outcome outcome = HeadScanner::incomplete;
            for (size_t have = std::min(piece, c.head.size());; have = std::min(have + piece, c.head.size())) {
                outcome = scanner.scan(std::string_view(c.head).substr(0, have));
                if (outcome != HeadScanner::incomplete || have == c.head.size()) break;
            }
            EXPECT_EQ(outcome, c.outcome) << "pieces of " << piece << ": " << c.head;
        }
}

TEST_F(ServeGuardedServer, TheConnectionIdleLongestMakesRoomButAStreamIsKept) {
    ServerLimits limits;
    limits.most_connections = 3;
    limits.keep_alive = 60s;  // no idle connection ends of itself here
    limits.request_deadline = 200ms;
    start(limits);
    // A stream that outlasts the request's deadline many times over.
    lvtest::Socket stream = lvtest::connect_loopback(port_);
    ASSERT_TRUE(lvtest::send_all(stream.fd(), "GET /ticks HTTP/1.1\r\nConnection: close\r\n\r\n"));
    // Answering, so busy: no longer the one idle longest.
    std::string ticks = lvtest::read_until_text(stream.fd(), "tick\n", 10s);
    ASSERT_NE(ticks.find("tick\n"), std::string::npos) << ticks;
    lvtest::Socket oldest = lvtest::connect_loopback(port_);
    ASSERT_TRUE(wait_for_connections(2));
    lvtest::Socket newer = lvtest::connect_loopback(port_);
    ASSERT_TRUE(wait_for_connections(3));

    // A fourth is answered; the oldest idle one was closed for it.
    EXPECT_EQ(status_of("GET /hello HTTP/1.1\r\nConnection: close\r\n\r\n"), "HTTP/1.1 200 OK");
    EXPECT_TRUE(lvtest::closed_by_peer(oldest.fd(), 10s));
    EXPECT_FALSE(lvtest::closed_by_peer(newer.fd(), 0ms));
    // The newer one still works, and so does the stream, to its end.
    ASSERT_TRUE(lvtest::send_all(newer.fd(), "GET /hello HTTP/1.1\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(lvtest::read_until_closed(newer.fd(), 10s).rfind("HTTP/1.1 200 OK", 0), 0u);
    ticks += lvtest::read_until_closed(stream.fd(), 30s);
    size_t count = 0;
    for (size_t at = 0; (at = ticks.find("tick\n", at)) != std::string::npos; at += 5) ++count;
    EXPECT_EQ(count, size_t(kTicks)) << ticks;
}

TEST_F(ServeGuardedServer, RequestsOneAfterAnotherOnAConnectionAndABodyInPieces) {
    start({});
    lvtest::Socket s = lvtest::connect_loopback(port_);
    // The body's start and a second request come with the first head.
    ASSERT_TRUE(lvtest::send_all(s.fd(), "POST /echo HTTP/1.1\r\nContent-Length: 10\r\n\r\nhello"));
    std::this_thread::sleep_for(20ms);  // so that the rest comes apart (no state to wait for)
    ASSERT_TRUE(lvtest::send_all(s.fd(), " you!GET /hello HTTP/1.1\r\nConnection: close\r\n\r\n"));
    std::string replies = lvtest::read_until_closed(s.fd(), 10s);
    size_t first = replies.find("\r\n\r\nhello you!");
    EXPECT_NE(first, std::string::npos) << replies;
    EXPECT_NE(replies.find("HTTP/1.1 200 OK", first), std::string::npos) << replies;
    EXPECT_EQ(replies.substr(replies.size() - 5), "hello") << replies;
}

TEST_F(ServeGuardedServer, ClosingTheConnectionsEndsDrippersAndStreamsAlike) {
    start({});
    lvtest::Socket stream = lvtest::connect_loopback(port_);
    ASSERT_TRUE(lvtest::send_all(stream.fd(), "GET /ticks?forever HTTP/1.1\r\n\r\n"));
    lvtest::Socket dripper = lvtest::connect_loopback(port_);
    ASSERT_TRUE(lvtest::send_all(dripper.fd(), "GET /hello HTTP/1.1\r\nX-Drip: 1\r\n"));
    ASSERT_TRUE(wait_for_connections(2));
    server_->close_connections();
    EXPECT_TRUE(lvtest::closed_by_peer(stream.fd(), 10s));
    EXPECT_TRUE(lvtest::closed_by_peer(dripper.fd(), 10s));
    EXPECT_TRUE(wait_for_connections(0));
    // And none is served after.
    lvtest::Socket late = lvtest::connect_loopback(port_);
    EXPECT_TRUE(lvtest::closed_by_peer(late.fd(), 10s));
}

}  // namespace
