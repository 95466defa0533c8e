// What an installation did, as its user and the machine saw it: the
// windows shown and how they were answered, the files it created, the
// profile lines it added, the Program Manager items, the font manager's
// outcome and the Windows restarts; and, from these, whether it completed,
// failed or was cancelled, and where. Printed as a summary or as JSON.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "win16/platform.h"
#include "win16/session_io.h"

namespace machine {

// The profile files of a machine's Windows directory (and any others
// named), section by section, as lines.
struct ProfileSnapshot {
    // file (DOS path) -> section -> lines ("key=value"), in order
    std::map<std::string, std::map<std::string, std::vector<std::string>>> files;
};
ProfileSnapshot snapshot_profiles(win16::Machine& machine, const std::vector<std::string>& more_files = {});

struct ShownWindow {
    HWND hwnd = 0;
    std::string key;  // "DAZEVUV.3-0" or "MessageBox-2", as answers files name it
    std::string caption;
    std::string text;  // a message box's text
    // A dialog's texts as it appeared (its static texts and edit fields),
    // by control id: each once, however often the user clicked there.
    std::vector<std::pair<int, std::string>> texts;
    // What the user did in it, each control named by its kind and id (its
    // text too, when short).
    std::vector<std::string> input;
    std::vector<std::string> notes;  // what the driver said about it
    // A dialog's check boxes and edit fields as it was left, in the terms
    // of answers files ("Check.101" -> "1", "Edit.8" -> "Ada Lovelace").
    std::vector<std::pair<std::string, std::string>> answers;
    int result = 0;                  // what it returned
    int command = 0;                 // the button that closed it
    bool closed = false;

    const std::string* text_of(int control) const;
};

// The viewer's components and the font manager, as the user accepted them.
struct Components {
    bool viewer_program = false;
    bool sample_documents = false;
    bool printer_driver = false;
    bool font_manager = false;
};

// Watches every session of an installation.
class InstallRecorder : public win16::Observer {
public:
    void on_event(const win16::Event& e) override;

    std::vector<ShownWindow> windows;
    // In order, each once: made by the run, or installed by its transfer
    // over an older file; an empty name is one that went again.
    std::vector<std::string> files_created;
    std::vector<std::string> programs_started;
    int restarts = 0;
    // How many windows had been shown at each Windows restart.
    std::vector<size_t> restarted_after;
    // The window the user's cancel last went to, by index into `windows`.
    std::optional<size_t> cancelled_in;
    // The last closing state of the module choice's font manager box, and
    // whether the module choice proposed it (ticked it as it opened: it
    // does not when a current font manager runs).
    std::optional<bool> font_manager_chosen;
    std::optional<bool> font_manager_proposed;
    // The module choice and the options as last accepted.
    std::optional<bool> viewer_wanted;
    std::optional<Components> options;
    // The target directory the options dialog was last left with.
    std::string target_directory;

private:
    std::vector<size_t> open_;  // windows shown and not yet closed
    std::set<std::string> stepped_aside_;  // names whose older file was renamed away
    std::map<std::string, int> occurrences_;
    std::unordered_map<std::string, size_t> created_at_;  // where each name is in files_created
};

struct InstallSummary {
    std::string outcome;  // "completed", "failed" or "cancelled"
    std::string reason;   // what ended it, and where
    // Where the viewer went; a run that did not complete names it only
    // when it put a file there.
    std::string target_directory;
    // The target again, when this run replaced files that were there before
    // it (or kept newer ones) in it: a reinstall.
    std::string already_installed_in;
    Components components;
    struct File {
        std::string path;
        uint64_t bytes = 0;
        bool replaced = false;  // a file was there under its name before the run
    };
    // What the installation put on the machine for the product.
    std::vector<File> files;
    // Newer files the user kept at the replace question.
    std::vector<File> kept;
    struct ProfileLine {
        std::string file, section, line;
    };
    std::vector<ProfileLine> profile_lines;
    // The setup program's own: its copies in the temporary directory, the
    // file that lists them and its state file, with the state file's lines.
    std::vector<File> working_files;
    std::vector<ProfileLine> working_profile_lines;
    struct Item {
        std::string group, title, command;
    };
    std::vector<Item> items;
    std::string font_manager;  // its outcome, in words
    // The same as a word: "installed", "set_up_before", "already_installed",
    // "unreported", "not_installed", "not_started" or "not_chosen".
    std::string font_manager_state;
    // QFM.INI's font directories after the run, when it names them.
    struct FontDirectories {
        std::string pfb, pfm;
    };
    std::optional<FontDirectories> font_directories;
    int restarts = 0;
    // The font manager was installed, and Windows was not restarted since.
    bool restart_pending = false;
    std::vector<ShownWindow> windows;
    // An item the installation added, started on the machine at rest.
    struct ItemStart {
        std::string title, command;
        bool started = false;            // it came up in a window of its own
        std::string window;              // that window's caption
        std::vector<std::string> shows;  // the texts in it
        std::string error;               // what it told in a message box, or why it did not start
        std::string error_key;           // the message box, as answers files name it
    };
    std::optional<std::vector<ItemStart>> items_started;  // when they were checked
    // The answers file's sections no window took, each "FILE:LINE: [KEY-N]
    // answered no window".
    std::vector<std::string> unused_answers;

    bool completed() const { return outcome == "completed"; }
};

// The machine before the run, to tell what the run changed.
struct MachineBefore {
    ProfileSnapshot profiles;
    std::vector<InstallSummary::Item> items;
    std::set<std::string> files;  // every file of its fixed drives, by DOS path in upper case
};
MachineBefore machine_before(win16::Machine& machine);

// Everything after the run: the recorder, the machine as it is now and as
// it was before, and the runner's own verdict (an error when the run could
// not go on).
InstallSummary summarize_install(const InstallRecorder& recorder, win16::Machine& machine, const MachineBefore& before,
                                 const std::optional<std::string>& run_failure);

// The items of every Program Manager group of the machine; the same in the
// session the calling thread works in; those of `after` not in `before`.
std::vector<InstallSummary::Item> program_manager_items(win16::Machine& machine);
std::vector<InstallSummary::Item> program_manager_items_here();
std::vector<InstallSummary::Item> items_added(const std::vector<InstallSummary::Item>& before,
                                              const std::vector<InstallSummary::Item>& after);

// The items started on the machine at rest (install --check-items): the
// summary lists them, and one that did not start, or told an error, fails
// an installation that had completed.
void add_item_starts(InstallSummary& summary, std::vector<InstallSummary::ItemStart> starts);

std::string summary_text(const InstallSummary& summary);
// The report (docs/report.schema.json describes it).
std::string summary_json(const InstallSummary& summary);

}  // namespace machine
