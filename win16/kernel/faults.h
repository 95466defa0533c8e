// The machine's fault plan at work (win16/faults.h): counts the points a run
// passes and says where a planned fault strikes. Tests only; without a plan
// every question is a count and a comparison.
#pragma once

#include <cstdint>

#include "win16/faults.h"

namespace win16::kernel {

class FaultInjector {
public:
    void set(FaultPlan plan);
    const FaultCounts& counts() const { return counts_; }

    // Whether this global allocation fails.
    bool allocation_fails();
    // Whether the drive must fill up before this write of it.
    bool fills_before_write(char drive);
    enum class ReadFault { none, error, eject };
    ReadFault before_read(char drive);
    // A change made to a drive.
    void changed();

private:
    FaultPlan plan_;
    FaultCounts counts_;
};

// The injector of the calling thread's machine.
FaultInjector& faults();

}  // namespace win16::kernel
