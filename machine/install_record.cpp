#include "machine/install_record.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <sstream>

#include <windows.h>
#include "text/code_page.h"
#include "text/printable.h"
#include "text/profile_text.h"
#include <win16/dosrt.h>

namespace machine {
namespace {

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string directory_of(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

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

std::string number_with_commas(uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A message's first line, marked as cut when it goes on: a reason is one line.
std::string first_line(const std::string& text) {
    size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end) + " ...";
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            // The texts are in the machine's ANSI code page: shown as the
            // characters they are there.
            uint32_t code = c < 0x20 ? c : win16::text::unicode_of_ansi(c);
            if (code == 0) code = 0xFFFD;
            char u[16];
            std::snprintf(u, sizeof u, "\\u%04x", unsigned(code));
            out += u;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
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

}  // namespace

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
        // The module choice's font manager box and the options' target
        // directory, as the user left them.
        if (e.window && e.window->dialog_key == "DAZEVUV.1")
            for (const auto& c : e.window->controls)
                if (c.id == 101 && c.check >= 0) font_manager_chosen = c.check == 1 && e.command == 1;
        if (e.window && e.window->dialog_key == "DAZEVUV.3" && e.command == 1)
            for (const auto& c : e.window->controls)
                if (c.id == 216) target_directory = upper(c.text);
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
        std::vector<std::string>& done = windows[open_.back()].input;
        if (is_cancel_input(what, done.empty() ? nullptr : &done.back())) cancelled_in = open_.back();
        done.push_back(what);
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
        // The next boot counts its windows afresh, as its answers file does.
        occurrences_.clear();
        open_.clear();
        return;
    default:
        return;
    }
}

namespace {

// The texts of the end of the run in the installation's language, from the
// language library the program ran with.
struct OutcomeTexts {
    std::string succeeded, failed;
    std::string library;  // the language library's file
};

OutcomeTexts outcome_texts(const InstallRecorder& recorder) {
    std::string dir = "C:\\TEMP\\";
    for (const auto& p : recorder.programs_started) {
        size_t at = upper(p).find("KLBSETUP.EXE -D=");
        if (at != std::string::npos) dir = p.substr(0, at);
    }
    OutcomeTexts texts;
    texts.library = dir + "DAZEVUV.DLL";
    HINSTANCE lib = LoadLibrary(texts.library.c_str());
    if (lib < 32) return texts;
    char text[256];
    if (LoadString(lib, 276, text, 127)) texts.succeeded = text;
    if (LoadString(lib, 68, text, 127)) texts.failed = text;
    FreeLibrary(lib);
    return texts;
}

}  // namespace

InstallSummary summarize_install(const InstallRecorder& recorder, win16::Machine& machine,
                                 const ProfileSnapshot& profiles_before,
                                 const std::vector<InstallSummary::Item>& items_before,
                                 const std::optional<std::string>& run_failure) {
    InstallSummary s;
    s.windows = recorder.windows;
    s.restarts = recorder.restarts;

    // The profile files it made, but for its own copy of the install script
    // in the temporary directory.
    std::vector<std::string> new_profiles;
    for (const auto& f : recorder.files_created)
        if (!f.empty() && ends_with(upper(f), ".INI") && upper(f).rfind("C:\\TEMP\\", 0) != 0) new_profiles.push_back(f);
    ProfileSnapshot after = snapshot_profiles(machine, new_profiles);
    for (const auto& [file, sections] : after.files) {
        auto before_file = profiles_before.files.find(file);
        for (const auto& [section, lines] : sections) {
            // How often each line was there: a line that is there more often
            // now is new as many times. Counted, so that a file of many
            // lines is compared in time proportional to its length.
            std::unordered_map<std::string, size_t> had;
            if (before_file != profiles_before.files.end()) {
                auto sec = before_file->second.find(section);
                if (sec != before_file->second.end())
                    for (const auto& line : sec->second) ++had[line];
            }
            for (const auto& line : lines) {
                auto it = had.find(line);
                if (it != had.end() && it->second > 0) {
                    --it->second;
                    continue;
                }
                s.profile_lines.push_back({file, section, line});
            }
        }
    }

    s.items = items_added(items_before, program_manager_items(machine));

    win16::Session session(machine);
    win16::SessionBinding bind(session);
    for (const auto& f : recorder.files_created) {
        if (f.empty()) continue;
        struct _stat st;
        if (_stat(f.c_str(), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) continue;
        // The file system's names are OEM; the summary's texts are ANSI.
        std::string ansi = f;
        OemToAnsiBuff(ansi.data(), ansi.data(), UINT(ansi.size()));
        s.files.push_back({ansi, uint64_t(uint32_t(st.st_size))});
    }
    // As the program took it: a full path, without the ".." typed in it.
    s.target_directory = recorder.target_directory;
    OFSTRUCT parsed;
    if (!s.target_directory.empty() && OpenFile(s.target_directory.c_str(), &parsed, OF_PARSE) != HFILE_ERROR) {
        OemToAnsi(parsed.szPathName, parsed.szPathName);  // the file system's names are OEM
        s.target_directory = parsed.szPathName;
    }
    char value[260];

    bool qfm_setup_ran = std::any_of(recorder.programs_started.begin(), recorder.programs_started.end(),
                                     [](const std::string& p) { return upper(p).find("QFMSETUP.EXE") != std::string::npos; });
    GetPrivateProfileString("Setup", "PFB_Dir", "", value, sizeof value, "QFM.INI");
    std::string pfb = value;
    GetPrivateProfileString("Setup", "PFM_Dir", "", value, sizeof value, "QFM.INI");
    std::string pfm = value;
    GetPrivateProfileString("boot", "drivers", "", value, sizeof value, "SYSTEM.INI");
    bool loads = upper(value).find("QFM") != std::string::npos;
    // What a machine had before the run is no outcome of it.
    bool this_run = std::any_of(s.profile_lines.begin(), s.profile_lines.end(), [](const InstallSummary::ProfileLine& p) {
        return ends_with(upper(p.file), "\\QFM.INI") || (upper(p.section) == "BOOT" && upper(p.line).find("QFM") != std::string::npos);
    });
    if (qfm_setup_ran && !pfb.empty() && loads && this_run)
        s.font_manager = "installed; its driver loads at boot, fonts in " + pfb + " and " + pfm;
    else if (qfm_setup_ran && !pfb.empty() && loads)
        s.font_manager = "its setup program ran again; it was set up before (fonts in " + pfb + " and " + pfm + ")";
    else if (qfm_setup_ran)
        s.font_manager = "not installed: its setup program ran but did not install it";
    else if (recorder.font_manager_chosen && !*recorder.font_manager_chosen)
        s.font_manager = "not chosen";
    else
        s.font_manager = "not installed: its setup program was not started";

    OutcomeTexts texts = outcome_texts(recorder);
    bool succeeded = false, outcome_shown = false;
    for (const auto& w : recorder.windows) {
        if (!texts.succeeded.empty() && w.text == texts.succeeded) succeeded = outcome_shown = true;
        if (!texts.failed.empty() && w.text == texts.failed) outcome_shown = true;
    }
    if (run_failure) {
        s.outcome = "failed";
        s.reason = *run_failure;
    } else if (succeeded) {
        s.outcome = "completed";
    } else if (recorder.cancelled_in) {
        const ShownWindow& w = recorder.windows[*recorder.cancelled_in];
        s.outcome = "cancelled";
        s.reason = "cancelled at " + (w.text.empty() ? "\"" + w.caption + "\"" : "the message \"" + first_line(w.text) + "\"") +
                   " [" + w.key + "]";
    } else {
        s.outcome = "failed";
        // The last message the program showed before its outcome.
        const ShownWindow* told = nullptr;
        for (const auto& w : recorder.windows) {
            if (w.key.rfind("MessageBox-", 0) != 0) continue;
            if (w.text == texts.failed) break;
            told = &w;
        }
        s.reason = told ? "\"" + first_line(told->text) + "\" [" + told->key + "]"
                        : outcome_shown ? "the installation did not complete" : "the setup program ended early";
        // The setup program's one word when it has no language library to
        // speak with.
        if (told && told->text == "0001")
            s.reason += ": the setup program could not load its language library " + texts.library;
    }
    return s;
}

namespace {

// What an item told, or why it did not start.
std::string item_trouble(const InstallSummary::ItemStart& i) {
    return i.error_key.empty() ? i.error : "\"" + first_line(i.error) + "\" [" + i.error_key + "]";
}

}  // namespace

void add_item_starts(InstallSummary& s, std::vector<InstallSummary::ItemStart> starts) {
    for (const auto& i : starts) {
        if (!s.completed()) break;
        if (i.started && i.error.empty()) continue;
        s.outcome = "failed";
        s.reason = "the Program Manager item \"" + i.title + "\" " + (i.started ? "told an error" : "did not start") +
                   ": " + item_trouble(i);
    }
    s.items_started = std::move(starts);
}

std::string summary_text(const InstallSummary& s) {
    // The machine's texts in the terminal's UTF-8, control bytes escaped.
    auto shown = [](const std::string& text) { return win16::text::printable_ansi(text); };
    std::ostringstream out;
    out << "Installation " << s.outcome;
    if (!s.reason.empty()) out << ": " << shown(s.reason);
    out << "\n";
    out << "Target directory: " << (s.target_directory.empty() ? "(none)" : shown(s.target_directory)) << "\n";

    std::map<std::string, std::vector<const InstallSummary::File*>> by_dir;
    std::vector<std::string> order;
    uint64_t total = 0;
    for (const auto& f : s.files) {
        std::string d = directory_of(f.path);
        if (!by_dir.count(d)) order.push_back(d);
        by_dir[d].push_back(&f);
        total += f.bytes;
    }
    out << "Files installed: " << s.files.size() << ", " << number_with_commas(total) << " bytes\n";
    for (const auto& d : order) {
        uint64_t bytes = 0;
        for (auto* f : by_dir[d]) bytes += f->bytes;
        out << "  " << shown(d) << "\\  (" << by_dir[d].size() << (by_dir[d].size() == 1 ? " file, " : " files, ")
            << number_with_commas(bytes) << " bytes)\n";
        for (auto* f : by_dir[d]) {
            std::string name = f->path.substr(d.size() + 1);
            out << "    " << shown(name) << std::string(name.size() < 14 ? 14 - name.size() : 1, ' ')
                << number_with_commas(f->bytes) << "\n";
        }
    }
    out << "Profile entries written: " << s.profile_lines.size() << "\n";
    std::string file;
    for (const auto& p : s.profile_lines) {
        if (p.file != file) out << "  " << shown(file = p.file) << "\n";
        out << "    [" << shown(p.section) << "] " << shown(p.line) << "\n";
    }
    out << "Program Manager items added: " << s.items.size() << "\n";
    for (const auto& i : s.items) out << "  " << shown(i.group) << ": \"" << shown(i.title) << "\"  " << shown(i.command) << "\n";
    out << "Font manager: " << shown(s.font_manager) << "\n";
    out << "Windows restarts: " << s.restarts << "\n";
    if (s.items_started) {
        const auto& starts = *s.items_started;
        const size_t started = size_t(std::count_if(starts.begin(), starts.end(), [](const auto& i) { return i.started; }));
        out << "Items started: " << started;
        if (started != starts.size()) out << " of " << starts.size();
        out << "\n";
        for (const auto& i : starts) {
            out << "  \"" << shown(i.title) << "\": ";
            if (i.started) out << "started, window \"" << shown(i.window) << "\"";
            else out << "not started";
            if (!i.error.empty()) out << (i.started ? "; told " : ": ") << shown(item_trouble(i));
            out << "\n";
        }
    }
    return out.str();
}

std::string summary_json(const InstallSummary& s) {
    std::ostringstream out;
    out << "{\n  \"outcome\": " << json_string(s.outcome) << ",\n  \"reason\": " << json_string(s.reason)
        << ",\n  \"target_directory\": " << json_string(s.target_directory) << ",\n  \"files\": [";
    for (size_t i = 0; i < s.files.size(); ++i)
        out << (i ? "," : "") << "\n    {\"path\": " << json_string(s.files[i].path) << ", \"bytes\": " << s.files[i].bytes
            << "}";
    out << (s.files.empty() ? "" : "\n  ") << "],\n  \"profile_entries\": [";
    for (size_t i = 0; i < s.profile_lines.size(); ++i) {
        const auto& p = s.profile_lines[i];
        out << (i ? "," : "") << "\n    {\"file\": " << json_string(p.file) << ", \"section\": " << json_string(p.section)
            << ", \"line\": " << json_string(p.line) << "}";
    }
    out << (s.profile_lines.empty() ? "" : "\n  ") << "],\n  \"program_manager_items\": [";
    for (size_t i = 0; i < s.items.size(); ++i)
        out << (i ? "," : "") << "\n    {\"group\": " << json_string(s.items[i].group)
            << ", \"title\": " << json_string(s.items[i].title) << ", \"command\": " << json_string(s.items[i].command)
            << "}";
    out << (s.items.empty() ? "" : "\n  ") << "],\n  \"font_manager\": " << json_string(s.font_manager)
        << ",\n  \"restarts\": " << s.restarts;
    if (s.items_started) {
        const auto& starts = *s.items_started;
        out << ",\n  \"items_started\": [";
        for (size_t i = 0; i < starts.size(); ++i) {
            const auto& item = starts[i];
            out << (i ? "," : "") << "\n    {\"title\": " << json_string(item.title) << ", \"command\": " << json_string(item.command)
                << ", \"started\": " << (item.started ? "true" : "false") << ", \"window\": " << json_string(item.window);
            out << ", \"shows\": [";
            for (size_t j = 0; j < item.shows.size(); ++j) out << (j ? ", " : "") << json_string(item.shows[j]);
            out << "]";
            if (!item.error.empty()) {
                out << ", \"error\": " << json_string(item.error);
                if (!item.error_key.empty()) out << ", \"error_key\": " << json_string(item.error_key);
            }
            out << "}";
        }
        out << (starts.empty() ? "" : "\n  ") << "]";
    }
    out << ",\n  \"dialogs\": [";
    for (size_t i = 0; i < s.windows.size(); ++i) {
        const ShownWindow& w = s.windows[i];
        out << (i ? "," : "") << "\n    {\"key\": " << json_string(w.key) << ", \"caption\": " << json_string(w.caption);
        if (!w.text.empty()) out << ", \"text\": " << json_string(w.text);
        out << ", \"input\": [";
        for (size_t j = 0; j < w.input.size(); ++j) out << (j ? ", " : "") << json_string(w.input[j]);
        out << "], \"answered_by_default\": "
            << (std::any_of(w.notes.begin(), w.notes.end(),
                            [](const std::string& n) { return n.find("taking the default button") != std::string::npos; })
                    ? "true"
                    : "false")
            << ", \"result\": " << w.result << "}";
    }
    out << (s.windows.empty() ? "" : "\n  ") << "]\n}\n";
    return out.str();
}

}  // namespace machine
