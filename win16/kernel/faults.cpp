#include "kernel/faults.h"

#include "kernel/session_impl.h"

namespace win16::kernel {
namespace {

bool same_drive(char a, char b) { return (a & ~0x20) == (b & ~0x20); }

}  // namespace

void FaultInjector::set(FaultPlan plan) {
    plan_ = std::move(plan);
    counts_ = {};
}

bool FaultInjector::allocation_fails() {
    return counts_.allocations++ == plan_.fail_allocation;
}

bool FaultInjector::fills_before_write(char drive) {
    if (!same_drive(drive, plan_.write_drive)) return false;
    return counts_.writes++ == plan_.full_at_write;
}

FaultInjector::ReadFault FaultInjector::before_read(char drive) {
    if (!same_drive(drive, plan_.read_drive)) return ReadFault::none;
    uint64_t n = counts_.reads++;
    if (n == plan_.eject_at_read) return ReadFault::eject;
    if (n == plan_.read_error_at) return ReadFault::error;
    return ReadFault::none;
}

void FaultInjector::changed() {
    uint64_t n = counts_.changes++;
    if (plan_.after_change) plan_.after_change(n);
}

FaultInjector& faults() { return session().machine.impl().faults; }

}  // namespace win16::kernel

namespace win16 {

void Machine::set_fault_plan(FaultPlan plan) { impl_->faults.set(std::move(plan)); }
FaultCounts Machine::fault_counts() const { return impl_->faults.counts(); }

}  // namespace win16
