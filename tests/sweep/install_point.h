// One point of a sweep: a whole installation of the sample distribution on a
// fresh machine, played as an unattended user plays it, with one fault put
// at a chosen point of the run; and the promise checked afterwards: the run
// ended (no hang), every failure was told to the user in a message box or
// the run completed with the very result of a run without the fault, every
// profile and group file is well formed and holds its old text or a text
// the installation writes, and nothing changed outside the machine.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "machine/install_record.h"
#include "support/setup_run.h"
#include "win16/faults.h"

namespace sweep {

namespace fs = std::filesystem;

// The source path dialog, the prompt for a disk, by its template.
inline constexpr const char* kDiskPrompt = "DAZEVUV.2";

// What the machine holds before the run: a fresh one, or one on which the
// sample was installed before, every file of that installation changed
// into an earlier version of itself (its name, time stamp and attributes
// kept), so that what a faulted reinstall leaves shows whether it is the
// old file or the new one.
enum class Case { fresh, reinstall };

// A directory tree as it stands: relative path -> content (directories as
// a marker), or for trees left alone, sizes and times.
using Tree = std::map<std::string, std::string>;
Tree read_tree(const fs::path& root, bool with_content);

// The profile files (*.INI) and group files (*.GRP) of drive C: with
// their content, by DOS-ish relative path in upper case.
std::map<std::string, std::string> settings_files(const fs::path& drive_root);

// The files of drive C: that the setup program writes (its copies in the
// temporary directory too, but neither settings files, nor the font
// manager's own, which its setup program copies), with their content, by
// relative path.
Tree installed_files(const fs::path& drive_root);

// What a run without faults does: how many points of each kind it passes,
// every text each settings file has had, and the machine it leaves.
struct Reference {
    win16::FaultCounts counts;
    std::map<std::string, std::set<std::string>> versions;  // file -> texts
    Tree drive_c;                                           // the end, with content
    std::string outcome;
    std::set<std::string> messages;  // the texts of its message boxes
    int disk_prompts = 0;             // source path dialogs shown
    int floppies = 0;                 // the disks of drive A:
    // Points where faults were once found, always among those tried: the
    // change after which SYSTEM.INI is aside while the profile editor
    // replaces it, the one before the state file first says Reboot=3, and
    // the write just before the first group file is there.
    std::vector<uint64_t> marked_changes, marked_writes;
    Tree files_before, installed;  // installed_files before the run and at its end
};
// Made once per process and case, on first use.
const Reference& reference(Case kind = Case::fresh);

struct Install {
    std::unique_ptr<lvtest::SetupRun> run;
    win16::Session::RunResult result;
    machine::InstallSummary summary;
    std::map<std::string, std::string> settings_before;
    Tree files_before;  // installed_files before the run
    Tree media_before, around_before;
    win16::FaultCounts counts;  // at the end of the run
    Case kind = Case::fresh;
};

// The answers of an unattended user, with the test's own first. The user is
// patient, but not endlessly: a window that asks a third time (a dialog
// that a message sent back to, a disk prompt that is never satisfied) is
// cancelled.
using Answer = std::function<bool(lvtest::SetupRun&, const win16::WindowView&, win16::UserInput&)>;

// Runs one installation with `plan`. `before_run` may change the machine
// first. In two steps: the machine made, then the run.
Install prepare(const Answer& answer = {}, const std::function<void(lvtest::SetupRun&)>& before_run = {},
                Case kind = Case::fresh);
void run_prepared(Install& done, win16::FaultPlan plan);
Install install(win16::FaultPlan plan, const Answer& answer = {},
                const std::function<void(lvtest::SetupRun&)>& before_run = {}, Case kind = Case::fresh);

// Whether the user saw a message that the reference run does not show,
// other than the end's "not installed completely".
bool told(const Install& done);

// Everything wrong with an installation, by the promise; empty when kept.
std::vector<std::string> broken_promises(Install& done);
// The part of it that holds however the run ended: the settings files not
// torn (`versions`: made of what the reference run writes; else only well
// formed), the installed files not torn (with `versions`), the media and
// the host beside the machine untouched.
std::vector<std::string> broken_outside(Install& done, std::vector<std::string> broken, bool versions = true);
// The settings files' part alone: each well formed and its old text or one
// that the reference run wrote (`exact`: the run went the reference run's
// way until it stopped), or else made of lines (a group file: items) that
// the reference run wrote; none of `before` gone that the reference keeps.
// `whole`: every line of `before` that the reference keeps is still there.
std::vector<std::string> torn_settings(const std::map<std::string, std::string>& before,
                                       const std::map<std::string, std::string>& after, bool exact, bool whole,
                                       Case kind = Case::fresh);

// The installed files' part alone. Each file the installation writes is
// absent as it was before, the old file of `before`, or the whole new one
// of the reference run (the viewer with its stamp, or part of it, or none);
// nothing else is left under those names, nor anything of the transfer's
// own. `crashed`: as a crash left them, when a file may also be away
// between the two renames of its replacement, if the note of it names a
// whole copy to put back, and the transfer's spares may be there. `whole`:
// each is the new one (the run completed).
// `note`: the text of the replacement note (WINDOWS/~ILREPL.INI), or none.
std::vector<std::string> torn_files(const Tree& before, const Tree& after, const std::string& note,
                                    const Reference& ref, bool crashed, bool whole);

// The points of a sweep one test case takes: chunk `chunk` of `chunks`
// (points chunk, chunk + chunks, ...), all of them when LV_SWEEP_FULL is
// set in the environment, else a spread of about one in `stride`, with the
// first few (the first start, where faults were found) and `marked`.
std::vector<uint64_t> points_of(uint64_t total, int chunk, int chunks, uint64_t stride,
                                const std::vector<uint64_t>& marked = {});
bool full_sweep();

// Runs the points of one chunk of a sweep, each an installation with the
// plan `plan_for` makes; a point that breaks the promise fails the test
// with what it broke. Tallies the chunk.
void sweep_chunk(const std::string& sweep, uint64_t total, uint64_t stride, int chunk, int chunks,
                 const std::function<win16::FaultPlan(uint64_t point)>& plan_for,
                 const std::vector<uint64_t>& marked = {}, Case kind = Case::fresh);

// Tells the tally of a chunk: to the test's output, and when LV_SWEEP_TALLY
// names a directory, to a file there that scripts/sweep adds up.
void tally(const std::string& sweep, int chunk, uint64_t tried, uint64_t passed);

}  // namespace sweep
