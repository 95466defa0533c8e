// A front end through which a person plays a run as it happens (the live
// screen in a browser): the session's driver and an onlooker of its events,
// told when Windows boots and when the run is over.
#pragma once

#include <cstdint>
#include <string>

#include "win16/session_io.h"

namespace win16 {
class Session;
}

namespace machine {

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    virtual win16::Driver& driver() = 0;
    virtual win16::Observer& observer() = 0;
    // A boot of Windows: the first, or the one after a restart.
    virtual void session_started(win16::Session& session) = 0;
    // A remark of the run itself ("Windows restarts", ...).
    virtual void note(uint64_t time_ms, const std::string& text) = 0;
    // The run is over; the last session, when there is one, still stands.
    virtual void run_ended(bool ok, const std::string& message) = 0;
};

}  // namespace machine
