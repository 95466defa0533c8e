// The sweeps over a whole installation: one fault at every point of the run
// in turn (a spread sample of the points here, every point with
// LV_SWEEP_FULL=1, as scripts/sweep runs them), each point a run of its own
// that must keep the promise (sweep/install_point.h).
#include <gtest/gtest.h>

#include "sweep/install_point.h"

namespace {

constexpr int kChunks = 4;

class Sweep : public ::testing::TestWithParam<int> {
protected:
    const sweep::Reference& ref() { return sweep::reference(); }
    int chunk() const { return GetParam(); }
};

// Exactly one global allocation fails, the others succeed.
class AllocationSweep : public Sweep {};
TEST_P(AllocationSweep, EachAllocationFailsInTurn) {
    sweep::sweep_chunk("allocation", ref().counts.allocations, 1, chunk(), kChunks, [](uint64_t point) {
        win16::FaultPlan plan;
        plan.fail_allocation = point;
        return plan;
    });
}
INSTANTIATE_TEST_SUITE_P(Chunk, AllocationSweep, ::testing::Range(0, kChunks));

// Drive C: fills up just before one of its writes (file blocks, profile
// files written back, group files, directories made).
class DiskFullSweep : public Sweep {};
TEST_P(DiskFullSweep, TheTargetFillsUpAtEachWriteInTurn) {
    sweep::sweep_chunk(
        "disk full", ref().counts.writes, 4, chunk(), kChunks,
        [](uint64_t point) {
            win16::FaultPlan plan;
            plan.write_drive = 'C';
            plan.full_at_write = point;
            return plan;
        },
        ref().marked_writes);
}
INSTANTIATE_TEST_SUITE_P(Chunk, DiskFullSweep, ::testing::Range(0, kChunks));

// One read of the floppies fails with a read fault.
class ReadErrorSweep : public Sweep {};
TEST_P(ReadErrorSweep, EachReadOfTheFloppiesFailsInTurn) {
    sweep::sweep_chunk("read error", ref().counts.reads, 8, chunk(), kChunks, [](uint64_t point) {
        win16::FaultPlan plan;
        plan.read_drive = 'A';
        plan.read_error_at = point;
        return plan;
    });
}
INSTANTIATE_TEST_SUITE_P(Chunk, ReadErrorSweep, ::testing::Range(0, kChunks));

// The floppy is taken out of drive A: just before one of its reads, in the
// middle of a file or between two.
class DiskOutSweep : public Sweep {};
TEST_P(DiskOutSweep, TheFloppyIsTakenOutAtEachReadInTurn) {
    sweep::sweep_chunk("disk taken out", ref().counts.reads, 8, chunk(), kChunks, [](uint64_t point) {
        win16::FaultPlan plan;
        plan.read_drive = 'A';
        plan.eject_at_read = point;
        return plan;
    });
}
INSTANTIATE_TEST_SUITE_P(Chunk, DiskOutSweep, ::testing::Range(0, kChunks));

}  // namespace
