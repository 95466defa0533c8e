#include "kernel/clock.h"

#include <chrono>

namespace win16::kernel {
namespace {

uint64_t wall_ms() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

}  // namespace

void Clock::set_simulated(bool simulated) {
    if (simulated == simulated_) return;
    uint64_t now_ms = now();
    simulated_ = simulated;
    if (simulated)
        simulated_ms_ = now_ms;
    else
        real_origin_ms_ = wall_ms() - now_ms;
}

uint64_t Clock::now() const { return simulated_ ? simulated_ms_ : wall_ms() - real_origin_ms_; }

void Clock::advance_to(uint64_t ms) {
    if (simulated_ && ms > simulated_ms_) simulated_ms_ = ms;
}

}  // namespace win16::kernel
