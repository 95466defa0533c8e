#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "kernel/drive.h"
#include "kernel/faults.h"
#include "kernel/spare_files.h"
#include "win16/platform.h"

namespace win16 {

struct Machine::Impl {
    MachineSpec spec;
    std::array<std::unique_ptr<kernel::Drive>, 26> drives;
    // Seconds since the epoch, UTC; the session's clock replaces it.
    std::function<int64_t()> now;
    kernel::FaultInjector faults;  // tests only
    kernel::SpareFiles spares;

    kernel::Drive* drive(char letter);
};

}  // namespace win16
