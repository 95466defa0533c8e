/*
 * Hand-run probes that print to standard output what an installation did; each is skipped unless
 * its environment variable is set. One plays a run with a single fault, one cuts a run short in a
 * child process and runs again over what is left, and one lists the reference run's marked points
 * and totals.
 */
#include <gtest/gtest.h>
#include <iostream>
#include <cstdlib>
#include "sweep/install_point.h"
TEST(Probe, One) {
    const char* kind = std::getenv("P_KIND");
    if (!kind) GTEST_SKIP();
    // P_N must be set whenever P_KIND is. A kind that matches none of the four below leaves the
    // plan without a fault.
    uint64_t n = std::strtoull(std::getenv("P_N"), nullptr, 10);
    win16::FaultPlan plan;
    std::string k = kind;
    if (k == "alloc") plan.fail_allocation = n;
    if (k == "full") plan.full_at_write = n;
    if (k == "read") plan.read_error_at = n;
    if (k == "eject") plan.eject_at_read = n;
    auto d = sweep::install(plan);
    for (auto& e : d.run->log.events) std::cout << e.time_ms << " " << win16::event_kind_name(e.kind) << " " << e.text << (e.window ? " [" + e.window->caption + "] " + e.window->message_text : "") << "\n";
    std::cout << "outcome " << d.summary.outcome << " " << d.summary.reason << " end " << int(d.result.end) << " " << d.result.message << "\n";
    for (auto& b : sweep::broken_promises(d)) std::cout << "BROKEN " << b << "\n";
}
#include <sys/wait.h>
#include <unistd.h>
TEST(Probe, Crash) {
    const char* n_s = std::getenv("P_CRASH");
    if (!n_s) GTEST_SKIP();
    uint64_t n = std::strtoull(n_s, nullptr, 10);
    // Made once per process, so building it before the fork leaves it ready in parent and child
    // alike.
    sweep::reference();
    auto d = sweep::prepare();
    // Output still buffered at the fork would be copied into the child and could appear twice.
    std::fflush(nullptr);
    pid_t c = fork();
    if (c == 0) {
        win16::FaultPlan plan;
        // With P_CRASH=5 the child ends right after change 5, with status 86; status 0 means the
        // run returned first.
        plan.after_change = [n](uint64_t k) { if (k == n) _exit(86); };
        sweep::run_prepared(d, plan);
        _exit(0);
    }
    int st; waitpid(c, &st, 0);
    std::cout << "child " << WEXITSTATUS(st) << "\n";
    for (auto& [f, c] : sweep::settings_files(d.run->machine().host_path("C:\\"))) std::cout << "FILE " << f << " " << c.size() << "\n";
    system(("ls -la " + d.run->machine().host_path("C:\\WINDOWS").string() + " " + d.run->machine().host_path("C:\\TEMP").string()).c_str());
    std::cout << "WIN.INI:\n" << d.run->machine().read("C:\\WINDOWS\\WIN.INI") << "\nSTATE:\n" << d.run->machine().read("C:\\WINDOWS\\KLUNPACK.INI") << "\n";
    d.run->log.events.clear(); d.run->seen.clear();
    // The child ran on its own copy of memory, so here `d` has not run yet; it starts on the files
    // the child left on disk.
    sweep::run_prepared(d, {});
    for (auto& e : d.run->log.events) std::cout << e.time_ms << " " << win16::event_kind_name(e.kind) << " " << e.text << (e.window ? " [" + e.window->caption + "] " + e.window->message_text : "") << "\n";
    std::cout << "outcome " << d.summary.outcome << " " << d.summary.reason << "\n";
}
TEST(Probe, Marks) {
    if (!std::getenv("P_MARKS")) GTEST_SKIP();
    const auto& r = sweep::reference();
    for (auto m : r.marked_changes) std::cout << "change " << m << "\n";
    for (auto m : r.marked_writes) std::cout << "write " << m << "\n";
    std::cout << r.counts.changes << " " << r.counts.writes << " prompts " << r.disk_prompts << " floppies " << r.floppies << "\n";
}
