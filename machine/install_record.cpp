// The recorder of an installation and the machine as it was before it.
#include "machine/install_record.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_map>

#include <windows.h>
#include "machine/install_helpers.h"
#include "res/resource_ids.h"
#include "text/profile_text.h"
#include <win16/dosrt.h>

namespace machine {
namespace {

// A control's text longer than this is cut from the input that names the
// control: the dialog's texts hold it once (a licence runs to kilobytes).
constexpr size_t kLongControlText = 40;

// A profile file's text, through the platform, as lines by section.
std::map<std::string, std::vector<std::string>> read_profile(const std::string& dos_path) {
    std::map<std::string, std::vector<std::string>> sections;
    OFSTRUCT of;
    HFILE f = OpenFile(dos_path.c_str(), &of, OF_READ);
    if (f == HFILE_ERROR) return sections;
    std::string text;
    char block[4096];
    for (UINT n; (n = _lread(f, block, sizeof block)) != 0 && n != UINT(HFILE_ERROR);) text.append(block, n);
    _lclose(f);
    // A section's lines go under the first spelling of its name: profiles
    // take names in any case.
    std::unordered_map<std::string, std::string> spelling;  // upper case -> first spelling
    std::string section;
    for (const auto& line : win16::text::parse_profile(text).lines) {
        using win16::text::LineKind;
        if (line.kind == LineKind::section) {
            section = spelling.try_emplace(upper(line.name), line.name).first->second;
        } else if (line.kind == LineKind::key) {
            sections[section].push_back(line.name + "=" + line.value);
        } else if (line.kind == LineKind::other) {
            std::string text = line.raw;
            text.erase(0, text.find_first_not_of(" \t"));
            text.erase(text.find_last_not_of(" \t") + 1);
            sections[section].push_back(text);
        }
    }
    return sections;
}

// Every file below a directory ("C:\" or "C:\SUB\"), into `files`.
void collect_files(const std::string& dir, std::set<std::string>& files, int depth) {
    // DOS paths end at 66 characters of directory; deeper is a loop of links.
    if (depth > 32) return;
    struct find_t found;
    std::vector<std::string> subdirs;
    const UINT all = _A_NORMAL | _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH | _A_SUBDIR;
    for (UINT r = _dos_findfirst((dir + "*.*").c_str(), all, &found); r == 0; r = _dos_findnext(&found)) {
        const std::string name = found.name;
        if (name == "." || name == "..") continue;
        if (found.attrib & _A_SUBDIR) subdirs.push_back(dir + name + "\\");
        else files.insert(upper(dir + name));
    }
    for (const auto& sub : subdirs) collect_files(sub, files, depth + 1);
}

// What a mouse press or release at a point reached: "button 2 \"Cancel\""
// of "mouse up at 373,388 on button 2 \"Cancel\"", or "".
std::string mouse_target(const std::string& input, const char* action) {
    if (input.rfind(action, 0) != 0) return "";
    size_t on = input.find(" on ");
    return on == std::string::npos ? "" : input.substr(on + 4);
}

// The user's cancel, as the driver gives it: a click on a button with id 2
// (the script's, or a person's press and release on it with the mouse),
// Escape, or the Close command (the driver's, Alt+F4 or the system menu's).
// `before` is the input in the window just before.
bool is_cancel_input(const std::string& input, const std::string* before) {
    if (const std::string released = mouse_target(input, "mouse up at ");
        released.rfind("button 2 ", 0) == 0 && before && mouse_target(*before, "mouse down at ") == released)
        return true;
    return input.rfind("click button 2 ", 0) == 0 || input == "key Escape" || input.rfind("close ", 0) == 0 ||
           input == "key alt+F4" || input.rfind("menu chosen: \"Close\" of the system menu", 0) == 0;
}

// A control id as the platform writes it: digits, perhaps after a minus.
bool all_digits(const std::string& s, size_t from, size_t to) {
    if (from < to && s[from] == '-') ++from;
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (!std::isdigit((unsigned char)s[i])) return false;
    return true;
}

// An input as the platform tells it names its control last: its class, its
// id and its text in quotes ("click edit 10 \"KORVO END-USER ...\"",
// "type \"Ada\" into edit 8 \"\""). A long text is cut away, and given back
// with the control's id.
std::string shortened_input(const std::string& input, std::optional<std::pair<int, std::string>>& cut) {
    if (input.empty() || input.back() != '"') return input;
    for (size_t quote = input.find(" \""); quote != std::string::npos; quote = input.find(" \"", quote + 1)) {
        // "<class> <id>" just before the quote.
        const size_t id_at = input.rfind(' ', quote - 1);
        if (id_at == std::string::npos || !all_digits(input, id_at + 1, quote)) continue;
        if (id_at == 0 || !std::isalpha((unsigned char)input[id_at - 1])) continue;
        const std::string text = input.substr(quote + 2, input.size() - quote - 3);
        if (text.size() <= kLongControlText && text.find('\n') == std::string::npos) return input;
        cut.emplace(int16_t(std::stoi(input.substr(id_at + 1, quote - id_at - 1))), text);
        return input.substr(0, quote);
    }
    return input;
}

// A control's id is 16 bits: the texts without an id of their own are -1,
// as resource scripts write them.
int control_id(const win16::ControlView& c) { return int16_t(c.id); }

bool is_template(const win16::WindowView& w, int id) { return w.dialog_key == setup_template_key(id); }

const win16::ControlView* control(const win16::WindowView& w, int id) {
    for (const auto& c : w.controls)
        if (c.id == id) return &c;
    return nullptr;
}

bool checked(const win16::WindowView& w, int id) {
    const win16::ControlView* c = control(w, id);
    return c && c->check == 1 && (c->style & WS_VISIBLE);
}

}  // namespace

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

std::string setup_template_key(int id) { return "DAZEVUV." + std::to_string(id); }

const std::string* ShownWindow::text_of(int control) const {
    for (const auto& [id, text] : texts)
        if (id == control) return &text;
    return nullptr;
}

ProfileSnapshot snapshot_profiles(win16::Machine& machine, const std::vector<std::string>& more_files) {
    ProfileSnapshot snapshot;
    win16::Session session(machine);
    win16::SessionBinding bind(session);
    char windows_dir[260];
    GetWindowsDirectory(windows_dir, sizeof windows_dir);
    std::set<std::string> files;
    struct find_t found;
    std::string pattern = std::string(windows_dir) + "\\*.INI";
    for (UINT r = _dos_findfirst(pattern.c_str(), _A_NORMAL | _A_RDONLY | _A_HIDDEN | _A_ARCH, &found); r == 0;
         r = _dos_findnext(&found))
        files.insert(std::string(windows_dir) + "\\" + found.name);
    for (const auto& f : more_files) files.insert(upper(f));
    for (const auto& f : files) snapshot.files[f] = read_profile(f);
    return snapshot;
}

MachineBefore machine_before(win16::Machine& machine) {
    MachineBefore before;
    before.profiles = snapshot_profiles(machine);
    before.items = program_manager_items(machine);
    win16::Session session(machine);
    win16::SessionBinding bind(session);
    // The drives an installation goes to; the media are only read.
    for (INT16 drive = 2; drive < 26; ++drive)
        if (GetDriveType(drive) == DRIVE_FIXED) collect_files(std::string(1, char('A' + drive)) + ":\\", before.files, 0);
    return before;
}

void InstallRecorder::on_event(const win16::Event& e) {
    using win16::EventKind;
    switch (e.kind) {
    case EventKind::dialog_shown:
    case EventKind::message_box_shown: {
        if (!e.window) return;
        ShownWindow w;
        std::string key = e.kind == EventKind::message_box_shown
                              ? "MessageBox"
                              : (e.window->dialog_key.empty() ? e.window->caption : e.window->dialog_key);
        w.key = key + "-" + std::to_string(occurrences_[key]++);
        w.hwnd = e.window->hwnd;
        w.caption = e.window->caption;
        w.text = e.window->message_text;
        if (e.kind == EventKind::dialog_shown)
            for (const auto& c : e.window->controls)
                if (c.visible && !c.text.empty() && (c.kind == "text" || c.class_name == "edit"))
                    w.texts.emplace_back(control_id(c), c.text);
        // The module choice ticks the font manager's box as it opens unless
        // a current font manager runs.
        if (is_template(*e.window, IDD_MODULE_CHOICE))
            if (const win16::ControlView* c = control(*e.window, IDC_MODULE_QFM)) font_manager_proposed = c->check == 1;
        windows.push_back(std::move(w));
        open_.push_back(windows.size() - 1);
        return;
    }
    case EventKind::dialog_closed:
    case EventKind::message_box_closed: {
        // A dialog that accepted itself before it was ever shown was not seen.
        auto open = std::find_if(open_.rbegin(), open_.rend(),
                                 [&](size_t i) { return e.window && windows[i].hwnd == e.window->hwnd; });
        if (open == open_.rend()) return;
        ShownWindow& w = windows[*open];
        w.closed = true;
        w.result = e.result;
        w.command = e.command;
        if (e.window && e.kind == EventKind::dialog_closed)
            for (const auto& c : e.window->controls) {
                // The dialog is hidden by now: what counts is the control's own style.
                if (!(c.style & WS_VISIBLE) || !c.enabled) continue;
                const std::string id = std::to_string(control_id(c));
                if (c.check >= 0) w.answers.emplace_back("Check." + id, std::to_string(c.check));
                if (c.class_name == "edit" && !(c.style & ES_READONLY)) w.answers.emplace_back("Edit." + id, c.text);
            }
        // The module choice and the options, as the user left them.
        if (e.window && is_template(*e.window, IDD_MODULE_CHOICE)) {
            font_manager_chosen = checked(*e.window, IDC_MODULE_QFM) && e.command == IDOK;
            if (e.command == IDOK) viewer_wanted = checked(*e.window, IDC_MODULE_VIEWER);
        }
        if (e.window && is_template(*e.window, IDD_VIEWER_OPTIONS) && e.command == IDOK) {
            Components chosen;
            chosen.viewer_program = checked(*e.window, IDC_OPTIONS_VIEWER);
            chosen.sample_documents = checked(*e.window, IDC_OPTIONS_SAMPLES);
            chosen.printer_driver = checked(*e.window, IDC_OPTIONS_PRINTER);
            options = chosen;
            if (const win16::ControlView* c = control(*e.window, IDC_OPTIONS_TARGET)) target_directory = upper(c->text);
        }
        open_.erase(std::next(open).base());
        return;
    }
    case EventKind::input:
    case EventKind::menu_chosen:
    case EventKind::window_moved: {
        if (open_.empty()) return;
        // What the person did in the window: their input, and what it did
        // with the menus and the window itself.
        std::string what = e.kind == EventKind::input ? e.text : std::string(win16::event_kind_name(e.kind)) + ": " + e.text;
        ShownWindow& w = windows[open_.back()];
        // A person's click on Cancel is a press and a release on it: the
        // release is told beside the press before it.
        if (is_cancel_input(what, w.input.empty() ? nullptr : &w.input.back())) cancelled_in = open_.back();
        std::optional<std::pair<int, std::string>> cut;
        w.input.push_back(shortened_input(what, cut));
        // A text that came after the dialog opened is kept once too.
        if (cut && !w.text_of(cut->first) && w.text != cut->second) w.texts.push_back(std::move(*cut));
        return;
    }
    case EventKind::note:
        if (!open_.empty()) windows[open_.back()].notes.push_back(e.text);
        return;
    case EventKind::file_created:
        if (created_at_.try_emplace(e.text, files_created.size()).second) files_created.push_back(e.text);
        return;
    case EventKind::file_renamed: {
        // A file written beside its name and renamed into place is made
        // under the name it takes when the name was free; one that took the
        // place of an older file (which stepped aside first) was written
        // over it, which counts only for the setup program's transfer: it
        // installs the file again, while a profile or group file rewritten
        // is no file installed.
        size_t arrow = e.text.find(" -> ");
        if (arrow == std::string::npos) return;
        const std::string from_name = e.text.substr(0, arrow), to = e.text.substr(arrow + 4);
        // By name, through the index: a run makes thousands of files.
        auto from = created_at_.find(from_name);
        if (from == created_at_.end()) {
            stepped_aside_.insert(from_name);
            return;
        }
        const size_t at = from->second;
        created_at_.erase(from);
        const bool transferred = ends_with(upper(from_name), "\\~KLNEW.$$$");
        if (!created_at_.count(to) && (transferred || !stepped_aside_.count(to))) {
            files_created[at] = to;
            created_at_.emplace(to, at);
        } else {
            files_created[at].clear();  // gone from the list; the empty name is passed over
        }
        return;
    }
    case EventKind::program_started:
        programs_started.push_back(e.text);
        return;
    case EventKind::windows_restart:
        ++restarts;
        restarted_after.push_back(windows.size());
        // The next boot counts its windows afresh, as its answers file does.
        occurrences_.clear();
        open_.clear();
        return;
    default:
        return;
    }
}

}  // namespace machine
