#include "machine/serve/live_server.h"

#include <httplib.h>

#include <thread>

#include "machine/serve/guarded_server.h"
#include "machine/serve/page_assets.h"
#include "machine/serve/page_events.h"

namespace machine::serve {
namespace {

// Each open page holds a connection, and its thread, for its stream: well
// below the server's cap on connections.
constexpr int kMostPages = 8;
// How long a stream waits for news before it checks the page is still there.
constexpr auto kStreamPing = std::chrono::seconds(2);
constexpr size_t kLongestInput = 64 * 1024;

const PageAsset* asset(const std::string& name) {
    for (const PageAsset& a : page_assets())
        if (a.name == name) return &a;
    return nullptr;
}

void refuse(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content(why + "\n", "text/plain; charset=utf-8");
}

// Counts a page as open for as long as its stream lasts.
class OpenPage {
public:
    explicit OpenPage(LiveState& state) : state_(state) { state_.page_opened(); }
    ~OpenPage() { state_.page_closed(); }
    OpenPage(const OpenPage&) = delete;
    OpenPage& operator=(const OpenPage&) = delete;

private:
    LiveState& state_;
};

}  // namespace

struct LiveServer::Impl {
    LiveState& state;
    std::string token;
    GuardedServer server;
    std::thread thread;
    int port = 0;
    std::atomic<int> streams{0};

    Impl(LiveState& s, std::string t) : state(s), token(std::move(t)) {}
    void routes();
    void stream(httplib::Response& res);
};

void LiveServer::Impl::routes() {
    server.set_payload_max_length(kLongestInput);
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Referrer-Policy", "no-referrer");
        res.set_header("X-Frame-Options", "DENY");
        if (!same_token(req.get_param_value("token"), token)) {
            refuse(res, 403, "Forbidden: open the address lvsetup printed, with its token.");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
        const PageAsset* page = asset("index.html");
        std::string html = page->body;
        for (size_t at; (at = html.find("__TOKEN__")) != std::string::npos;) html.replace(at, 9, token);
        res.set_header("Content-Security-Policy",
                       "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                       "connect-src 'self'; base-uri 'none'; form-action 'none'");
        res.set_content(html, page->content_type.c_str());
    });
    server.Get(R"(/(app\.js|app\.css))", [](const httplib::Request& req, httplib::Response& res) {
        const PageAsset* file = asset(req.matches[1]);
        res.set_content(file->body, file->content_type.c_str());
    });
    server.Get("/events", [this](const httplib::Request&, httplib::Response& res) { stream(res); });
    server.Post("/input", [this](const httplib::Request& req, httplib::Response& res) {
        auto inputs = parse_input_lines(req.body);
        if (!inputs) return refuse(res, 400, inputs.error().message);
        switch (state.queue_input(inputs.value())) {
        case Queued::taken: res.status = 204; return;
        case Queued::ended: return refuse(res, 409, "The run has ended: it takes no more input.");
        case Queued::full:
            return refuse(res, 503, "Too much input is waiting for the busy program: this input was not taken.");
        }
    });
    server.Get("/screen.png", [this](const httplib::Request&, httplib::Response& res) {
        std::vector<uint8_t> png = state.screen_png();
        if (png.empty()) return refuse(res, 503, "The screen is not there yet.");
        res.set_header("Content-Disposition", "attachment; filename=\"lumivex-screen.png\"");
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
}

void LiveServer::Impl::stream(httplib::Response& res) {
    if (streams.fetch_add(1) >= kMostPages) {
        streams.fetch_sub(1);
        return refuse(res, 503, "Too many pages are open on this run: close one, then reload this page.");
    }
    struct Stream {
        Impl& server;
        OpenPage open;
        PageCursor cursor;
        Stream(Impl& s) : server(s), open(s.state) {}
        ~Stream() { server.streams.fetch_sub(1); }
    };
    auto s = std::make_shared<Stream>(*this);
    res.set_header("X-Accel-Buffering", "no");
    // Exactly "text/event-stream": the server compresses other text types.
    res.set_chunked_content_provider("text/event-stream", [s](size_t, httplib::DataSink& sink) {
        PageUpdate update;
        if (!s->server.state.next_update(s->cursor, update, kStreamPing)) {
            sink.done();
            return true;
        }
        std::string text = page_events(update);
        // A comment when there is no news: a page that went away shows here.
        if (text.empty()) text = ": still here\n\n";
        return sink.write(text.data(), text.size());
    });
}

LiveServer::LiveServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

win16::Result<std::unique_ptr<LiveServer>> LiveServer::start(const ServeAddress& address, LiveState& state,
                                                             std::string token) {
    auto impl = std::make_unique<Impl>(state, std::move(token));
    impl->routes();
    impl->port = impl->server.bind(address.host, address.port);
    if (impl->port <= 0)
        return win16::make_error("cannot listen on " + address_text(address.host, address.port) + ": " +
                                 listen_fault(address));
    Impl* raw = impl.get();
    raw->thread = std::thread([raw] { raw->server.listen_after_bind(); });
    // Until the server runs, stop() would not reach it.
    for (int i = 0; i < 500 && !raw->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return std::unique_ptr<LiveServer>(new LiveServer(std::move(impl)));
}

LiveServer::~LiveServer() {
    impl_->state.stop();
    // Whatever its clients do (one may be sending a request a byte at a
    // time), every connection ends now.
    impl_->server.close_connections();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int LiveServer::port() const { return impl_->port; }

}  // namespace machine::serve
