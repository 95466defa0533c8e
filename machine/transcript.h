// The transcript of a run: every user-visible event and everything that
// touched the disk, one line each, stamped with the session's clock.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "win16/session_io.h"

namespace machine {

std::string describe_event(const win16::Event& e);
// The clock stamp each line starts with: "[      1.250] ".
std::string transcript_stamp(uint64_t time_ms);

class Transcript : public win16::Observer {
public:
    explicit Transcript(std::ostream& out) : out_(out) {}
    void on_event(const win16::Event& e) override;
    // A remark of the front end itself (the run's end, a driver's error).
    void note(uint64_t time_ms, const std::string& text);
    // Why the first line that did not reach the stream failed, if one did.
    const std::optional<std::string>& failure() const { return failure_; }

private:
    void line(uint64_t time_ms, const std::string& text);
    std::ostream& out_;
    std::optional<std::string> failure_;
};

}  // namespace machine
