// Crash testing: the host process ends abruptly after one change to the
// machine's drives, at every change of an installation in turn (a spread
// sample here, every one with LV_SWEEP_FULL=1), on a fresh machine and over
// an earlier installation. Each point runs in a child process; afterwards
// every profile and group file holds its old text or a text the
// installation wrote in full, every installed file is the old one or the
// whole new one, machine.ini reads, and a second installation on the same
// machine completes, with every installed file the new one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "machine/machine_file.h"
#include "sweep/install_point.h"

using fs_path = std::filesystem::path;

namespace {

constexpr int kChunks = 4;
constexpr int kCrashed = 86;

// Runs the installation in a child that ends after change `point`; how the
// child ended, or a note when it had to be stopped.
std::string crash_at(sweep::Install& done, uint64_t point) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        win16::FaultPlan plan;
        plan.after_change = [point](uint64_t change) {
            if (change == point) _exit(kCrashed);
        };
        sweep::run_prepared(done, std::move(plan));
        _exit(0);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return "the run did not reach the change within a minute";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCrashed) return "";
    if (WIFEXITED(status)) return "the run ended (status " + std::to_string(WEXITSTATUS(status)) + ") before the change";
    return "the run died of signal " + std::to_string(WTERMSIG(status));
}

std::vector<std::string> after_crash(sweep::Install& done, uint64_t point) {
    std::vector<std::string> broken;
    if (std::string how = crash_at(done, point); !how.empty()) broken.push_back(how);
    const fs_path drive_c = done.run->machine().host_path("C:\\");
    const std::map<std::string, std::string> original = done.settings_before;
    // As the crash left them: each file that is there holds a text that the
    // run had written in full. One that is not there (a replacement cut off
    // between its renames) must be back once the setup program next starts.
    std::map<std::string, std::string> now = sweep::settings_files(drive_c);
    std::map<std::string, std::string> there;
    for (const auto& [name, text] : original)
        if (now.count(name)) there[name] = text;
    for (auto& fault : sweep::torn_settings(there, now, true, false, done.kind)) broken.push_back(fault);
    // An installed file, too, may be away between its two renames; its note
    // must name a whole copy for the next start to put back.
    const sweep::Reference& ref = sweep::reference(done.kind);
    const sweep::Tree files_before = done.files_before;
    auto note = now.find("WINDOWS/~ILREPL.INI");
    for (auto& fault : sweep::torn_files(files_before, sweep::installed_files(drive_c),
                                         note == now.end() ? std::string() : note->second, ref, true, false))
        broken.push_back(fault);
    auto spec = machine::load_machine((done.run->machine().dir() / "machine").string());
    if (!spec) broken.push_back("machine.ini: " + spec.error().message);

    // The machine is switched on again and the user installs once more.
    done.run->log.events.clear();
    done.run->seen.clear();
    done.settings_before = now;
    done.files_before = sweep::installed_files(drive_c);
    sweep::run_prepared(done, {});
    if (!done.summary.completed())
        broken.push_back("the second installation " + done.summary.outcome + ": " + done.summary.reason);
    for (auto& fault : sweep::torn_settings(original, sweep::settings_files(drive_c), false, true, done.kind))
        broken.push_back("after the second installation: " + fault);
    for (auto& fault : sweep::torn_files(files_before, sweep::installed_files(drive_c), "", ref, false, true))
        broken.push_back("after the second installation: " + fault);
    done.settings_before = original;
    done.files_before = files_before;
    return sweep::broken_outside(done, broken);
}

void crash_chunk(const std::string& name, sweep::Case kind, int chunk) {
    const sweep::Reference& ref = sweep::reference(kind);
    ASSERT_GT(ref.counts.changes, 0u);
    std::vector<uint64_t> points = sweep::points_of(ref.counts.changes, chunk, kChunks, 8, ref.marked_changes);
    uint64_t passed = 0;
    for (uint64_t point : points) {
        sweep::Install done = sweep::prepare({}, {}, kind);
        std::vector<std::string> broken = after_crash(done, point);
        if (broken.empty()) {
            ++passed;
            continue;
        }
        std::string what;
        for (const auto& b : broken) what += "\n  " + b;
        ADD_FAILURE() << name << " after change " << point << " of " << ref.counts.changes << ":" << what;
    }
    sweep::tally(name, chunk, points.size(), passed);
}

class CrashSweep : public ::testing::TestWithParam<int> {};

TEST_P(CrashSweep, TheHostProcessEndsAfterEachChangeInTurn) { crash_chunk("crash", sweep::Case::fresh, GetParam()); }
INSTANTIATE_TEST_SUITE_P(Chunk, CrashSweep, ::testing::Range(0, kChunks));

// Over an earlier installation: each file replaced steps aside for a moment.
class ReinstallCrashSweep : public ::testing::TestWithParam<int> {};

TEST_P(ReinstallCrashSweep, TheHostProcessEndsAfterEachChangeInTurn) {
    crash_chunk("crash, reinstall", sweep::Case::reinstall, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Chunk, ReinstallCrashSweep, ::testing::Range(0, kChunks));

}  // namespace
