// Fault injection, for tests only: faults put at chosen points of a run on a
// machine (an allocation that fails, a disk that fills up, a floppy that
// cannot be read or is taken out, the host process ending mid-run), so that
// the sweeps can try every point of a whole installation in turn. Points are
// counted over every session on the machine, from when the plan is set.
// Nothing of this is part of Windows; a machine without a plan has none.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace win16 {

struct FaultPlan {
    // Global allocations, counted from 0: this one fails, every other one
    // succeeds.
    std::optional<uint64_t> fail_allocation;

    // Writes to `write_drive` (data written to a file, a whole profile file
    // written, a directory made), counted from 0: just before this one the
    // drive fills up, as if someone else had taken all its free space.
    // Space freed afterwards (a file deleted) is free again.
    char write_drive = 'C';
    std::optional<uint64_t> full_at_write;

    // Reads from `read_drive`, counted from 0: this one fails with a read
    // fault (once; the next read succeeds), or just before this one the disk
    // is taken out of the drive.
    char read_drive = 'A';
    std::optional<uint64_t> read_error_at;
    std::optional<uint64_t> eject_at_read;

    // Called after every change made to any drive (a write, a profile file
    // replaced, a file created or deleted, a directory made or removed, a
    // rename, attributes or a time set), with its count from 0. The crash
    // test ends the host process here, in a child process.
    std::function<void(uint64_t change)> after_change;
};

// What the run has done so far, counted as the plan counts.
struct FaultCounts {
    uint64_t allocations = 0;
    uint64_t writes = 0;   // on the plan's write drive
    uint64_t reads = 0;    // on the plan's read drive
    uint64_t changes = 0;  // on every drive
};

}  // namespace win16
