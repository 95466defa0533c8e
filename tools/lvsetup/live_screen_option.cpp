// --serve [ADDR:]PORT: a run played by a person on the live screen, in a
// web browser.
#include <cstdio>

#include "commands.h"
#include "machine/serve/live_screen.h"

namespace lvsetup {

// A page being reloaded reconnects within this.
constexpr auto kLingerGrace = std::chrono::seconds(3);

std::unique_ptr<machine::FrontEnd> start_live_screen(const std::string& address_text, const std::string& command,
                                                     int& exit_code) {
    auto address = machine::serve::parse_serve_address(address_text);
    if (!address) {
        exit_code = usage_error(address.error().message, command);
        return nullptr;
    }
    auto live = machine::serve::LiveScreen::start(address.value());
    if (!live) {
        // The address asked for cannot be had: the command line's fault, as
        // much as an address that is none.
        std::fprintf(stderr, "lvsetup: --serve: %s\n", live.error().message.c_str());
        exit_code = 2;
        return nullptr;
    }
    std::fprintf(stderr, "lvsetup: the run is served at %s\n", live.value()->url().c_str());
    std::fflush(stderr);
    return std::move(live.value());
}

void expect_outcome(machine::FrontEnd& front_end) { static_cast<machine::serve::LiveScreen&>(front_end).expect_outcome(); }

void finish_live_screen(machine::FrontEnd& front_end, const LiveEnding& ending) {
    auto& live = static_cast<machine::serve::LiveScreen&>(front_end);
    live.finish(ending.ok, ending.detail, ending.outcome);
    std::fprintf(stderr, "lvsetup: the run has ended; its page shows it until the page is closed\n");
    std::fflush(stderr);
    live.linger(kLingerGrace);
}

}  // namespace lvsetup
