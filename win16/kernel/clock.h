// The session's clock, in milliseconds since boot. Simulated time (the
// default) moves only when the scheduler moves it: to the next due timer
// when every task waits, a little at every poll. Real time follows the wall.
#pragma once

#include <cstdint>

namespace win16::kernel {

class Clock {
public:
    bool simulated() const { return simulated_; }
    void set_simulated(bool simulated);
    uint64_t now() const;
    void advance_to(uint64_t ms);
    void advance_by(uint64_t ms) { advance_to(now() + ms); }

private:
    bool simulated_ = true;
    uint64_t simulated_ms_ = 0;
    uint64_t real_origin_ms_ = 0;
};

}  // namespace win16::kernel
