#include "machine/serve/live_screen.h"

namespace machine::serve {

win16::Result<std::unique_ptr<LiveScreen>> LiveScreen::start(const ServeAddress& address) {
    std::unique_ptr<LiveScreen> live(new LiveScreen());
    std::string token = make_token();
    auto server = LiveServer::start(address, live->state_, token);
    if (!server) return server.error();
    live->server_ = std::move(server.value());
    live->url_ = page_url(address.host, live->server_->port(), token);
    return live;
}

LiveScreen::~LiveScreen() {
    server_.reset();  // before the state its threads read
}

void LiveScreen::run_ended(bool ok, const std::string& message) {
    driver_.run_ended(ok, message);
    driver_.set_session(nullptr);
}

void LiveScreen::finish(bool ok, const std::string& detail, const std::string& outcome) {
    RunState ended;
    ended.phase = Phase::ended;
    ended.detail = detail;
    ended.ok = ok;
    ended.outcome = outcome;
    state_.publish_state(std::move(ended));
}

void LiveScreen::linger(std::chrono::milliseconds grace) { state_.wait_until_unwatched(grace); }

}  // namespace machine::serve
