// The sweeps over a whole installation: one fault at every point of the run
// in turn (a spread sample of the points here, every point with
// LV_SWEEP_FULL=1, as scripts/sweep runs them), each point a run of its own
// that must keep the promise (sweep/install_point.h).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>

#include "sweep/install_point.h"

namespace {

constexpr int kChunks = 4;

std::string folded(std::string s) {
    for (char& c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

class Sweep : public ::testing::TestWithParam<int> {
protected:
    const sweep::Reference& ref(sweep::Case kind = sweep::Case::fresh) { return sweep::reference(kind); }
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
win16::FaultPlan disk_full(uint64_t point) {
    win16::FaultPlan plan;
    plan.write_drive = 'C';
    plan.full_at_write = point;
    return plan;
}

class DiskFullSweep : public Sweep {};
TEST_P(DiskFullSweep, TheTargetFillsUpAtEachWriteInTurn) {
    sweep::sweep_chunk("disk full", ref().counts.writes, 4, chunk(), kChunks, disk_full, ref().marked_writes);
}
INSTANTIATE_TEST_SUITE_P(Chunk, DiskFullSweep, ::testing::Range(0, kChunks));

// The same over an earlier installation, whose files each new one replaces.
class ReinstallDiskFullSweep : public Sweep {};
TEST_P(ReinstallDiskFullSweep, TheTargetFillsUpAtEachWriteInTurn) {
    const sweep::Reference& r = ref(sweep::Case::reinstall);
    sweep::sweep_chunk("disk full, reinstall", r.counts.writes, 4, chunk(), kChunks, disk_full, r.marked_writes,
                       sweep::Case::reinstall);
}
INSTANTIATE_TEST_SUITE_P(Chunk, ReinstallDiskFullSweep, ::testing::Range(0, kChunks));

// A read of the floppies that fails, or before which the disk is taken out.
win16::FaultPlan reading_fault(uint64_t point, bool eject) {
    win16::FaultPlan plan;
    plan.read_drive = 'A';
    (eject ? plan.eject_at_read : plan.read_error_at) = point;
    return plan;
}

// One read of the floppies fails with a read fault.
class ReadErrorSweep : public Sweep {};
TEST_P(ReadErrorSweep, EachReadOfTheFloppiesFailsInTurn) {
    sweep::sweep_chunk("read error", ref().counts.reads, 8, chunk(), kChunks,
                       [](uint64_t point) { return reading_fault(point, false); });
}
INSTANTIATE_TEST_SUITE_P(Chunk, ReadErrorSweep, ::testing::Range(0, kChunks));

class ReinstallReadErrorSweep : public Sweep {};
TEST_P(ReinstallReadErrorSweep, EachReadOfTheFloppiesFailsInTurn) {
    sweep::sweep_chunk(
        "read error, reinstall", ref(sweep::Case::reinstall).counts.reads, 8, chunk(), kChunks,
        [](uint64_t point) { return reading_fault(point, false); }, {}, sweep::Case::reinstall);
}
INSTANTIATE_TEST_SUITE_P(Chunk, ReinstallReadErrorSweep, ::testing::Range(0, kChunks));

// The floppy is taken out of drive A: just before one of its reads, in the
// middle of a file or between two.
class DiskOutSweep : public Sweep {};
TEST_P(DiskOutSweep, TheFloppyIsTakenOutAtEachReadInTurn) {
    sweep::sweep_chunk("disk taken out", ref().counts.reads, 8, chunk(), kChunks,
                       [](uint64_t point) { return reading_fault(point, true); });
}
INSTANTIATE_TEST_SUITE_P(Chunk, DiskOutSweep, ::testing::Range(0, kChunks));

}  // namespace

namespace {

// At one disk prompt of the run, the user first puts in a disk that is not
// the one asked for (another of the set, or none) and chooses OK; then
// answers as ever. The program must say so and carry on to the end.
class WrongDiskSweep : public Sweep {};
TEST_P(WrongDiskSweep, EachPromptIsFirstGivenAWrongDisk) {
    const int floppies = ref().floppies;
    const uint64_t total = uint64_t(ref().disk_prompts) * uint64_t(floppies);
    ASSERT_GT(total, 0u);
    std::vector<uint64_t> points = sweep::points_of(total, chunk(), kChunks, 1);
    uint64_t passed = 0;
    for (uint64_t point : points) {
        const int prompt = int(point) / floppies, choice = int(point) % floppies;
        auto prompts = std::make_shared<std::vector<std::pair<const win16::Session*, HWND>>>();
        auto answer = [=](lvtest::SetupRun& run, const win16::WindowView& w, win16::UserInput& in) {
            if (w.dialog_key != sweep::kDiskPrompt) return false;
            std::pair<const win16::Session*, HWND> id{run.session, w.hwnd};
            if (std::find(prompts->begin(), prompts->end(), id) != prompts->end()) return false;
            prompts->push_back(id);
            if (int(prompts->size()) - 1 != prompt) return false;
            // The disk it names, by its label; the wrong ones are the others.
            int named = -1;
            for (int d = 0; d < floppies; ++d) {
                std::string label = d + 1 == floppies ? lvtest::kQfmDiskLabel : lvtest::distribution_disk_label(d + 1);
                for (const auto& c : w.controls)
                    if (folded(c.text).find(folded(label)) != std::string::npos) named = d;
            }
            int wrong = -1;  // no disk
            for (int d = 0, n = 0; d < floppies; ++d)
                if (d != named && n++ == choice) wrong = d;
            run.session->note("the user puts in the wrong disk");
            in.insert_disk('A', wrong);
            return lvtest::click_button(w, in, IDOK);
        };
        sweep::Install done = sweep::install({}, answer);
        std::vector<std::string> broken = sweep::broken_promises(done);
        if (!done.summary.completed()) broken.push_back("the installation " + done.summary.outcome + ": " + done.summary.reason);
        if (!sweep::told(done)) {
            std::string seen;
            for (const auto& w : done.run->seen) seen += "\n    " + w.substr(0, 100);
            broken.push_back("the wrong disk went unnoticed; the user saw:" + seen);
        }
        if (broken.empty()) {
            ++passed;
            continue;
        }
        std::string what;
        for (const auto& b : broken) what += "\n  " + b;
        ADD_FAILURE() << "wrong disk at prompt " << prompt << ", choice " << choice << ":" << what;
    }
    sweep::tally("wrong disk", chunk(), points.size(), passed);
}
INSTANTIATE_TEST_SUITE_P(Chunk, WrongDiskSweep, ::testing::Range(0, kChunks));

}  // namespace
