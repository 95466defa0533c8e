// Keeping a thread on one processor. The tasks of a session take turns with
// one baton and never run at once, so one processor is all they can use; on
// one processor a turn handed on is a switch on that processor, with its
// caches warm, where on two it wakes the other one first (an interrupt
// between processors, on a virtual machine an exit to its host as well).
#pragma once

#include <sched.h>

#include <optional>

namespace win16::host {

// The processor the calling thread runs on now, if the host tells.
std::optional<int> current_processor();

// Puts the calling thread on `processor` alone; false where the host
// refuses (the processor is not among those the thread may use).
bool keep_on_processor(int processor);

// The calling thread on one processor while it lives; the processors it
// could use before are its own again at the end.
class ProcessorPin {
public:
    explicit ProcessorPin(int processor);
    ~ProcessorPin();
    ProcessorPin(const ProcessorPin&) = delete;
    ProcessorPin& operator=(const ProcessorPin&) = delete;
    bool held() const { return held_; }

private:
    cpu_set_t before_{};
    bool held_ = false;
};

}  // namespace win16::host
