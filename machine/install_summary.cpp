// From what the recorder saw and the machine holds afterwards, what the
// installation did: its outcome, the files it put there for the product
// and those the setup program keeps for itself, the profile lines, the
// font manager's end and whether Windows still has to restart.
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include <windows.h>
#include "machine/install_helpers.h"
#include "machine/install_record.h"
#include "res/resource_ids.h"
#include <win16/dosrt.h>

namespace machine {
namespace {

// The texts of the setup program's language library the summary compares
// the windows with, loaded as the program loads them.
struct SetupTexts {
    std::string succeeded, failed;
    std::string restart_offer;
    std::string font_manager_unreported;
    std::string replace_question;  // a format: "%s" stands for the file
    std::string library;           // the language library's file
};

std::string load_text(HINSTANCE lib, UINT id, int size) {
    std::string text(size_t(size), '\0');
    text.resize(size_t(std::max(0, int(LoadString(lib, id, text.data(), size)))));
    return text;
}

SetupTexts setup_texts(const std::string& setup_dir) {
    SetupTexts texts;
    texts.library = setup_dir + "DAZEVUV.DLL";
    HINSTANCE lib = LoadLibrary(texts.library.c_str());
    if (lib < 32) return texts;
    texts.succeeded = load_text(lib, IDS_END_SUCCEEDED, 127);
    texts.failed = load_text(lib, IDS_END_FAILED, 127);
    texts.restart_offer = load_text(lib, IDS_RESTART_OFFER, 256);
    texts.font_manager_unreported = load_text(lib, IDS_QFM_NO_REPORT, 255);
    // A text of several pieces: their count, then the pieces.
    const int pieces = std::atoi(load_text(lib, IDS_CONFLICT_QUESTION, 32).c_str());
    for (int i = 1; i <= pieces && i <= 10; ++i) texts.replace_question += load_text(lib, UINT(IDS_CONFLICT_QUESTION + i), 256);
    texts.replace_question = texts.replace_question.substr(0, 255);
    FreeLibrary(lib);
    return texts;
}

// The directory the setup program's copy ran from: the temporary directory
// it copied itself into (as it names it, when it did not get as far).
std::string setup_directory(const InstallRecorder& recorder) {
    for (const auto& p : recorder.programs_started) {
        size_t at = upper(p).find("KLBSETUP.EXE -D=");
        if (at != std::string::npos) return upper(p.substr(0, at));
    }
    char name[260];
    GetTempFileName(GetTempDrive(0), "VKI", 1, name);
    return upper(directory_of(name)) + "\\";
}

// The file the replace question asks about, from its text: the question's
// format with the file in the place of "%s" (a long name may have cut the
// text short after it).
std::optional<std::string> file_asked_about(const std::string& question, const std::string& format) {
    const size_t hole = format.find("%s");
    if (hole == std::string::npos) return std::nullopt;
    const std::string before = format.substr(0, hole), after = format.substr(hole + 2);
    if (question.compare(0, before.size(), before) != 0) return std::nullopt;
    size_t end = after.empty() ? question.size() : question.find(after.substr(0, std::min<size_t>(after.size(), 12)), before.size());
    if (end == std::string::npos) end = question.find_first_of(" \r\n", before.size());
    if (end == std::string::npos) end = question.size();
    std::string file = question.substr(before.size(), end - before.size());
    if (file.empty()) return std::nullopt;
    return file;
}

// The size of a regular file, as the machine has it now.
std::optional<uint64_t> size_of(const std::string& dos_path) {
    struct _stat st;
    if (_stat(dos_path.c_str(), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
    return uint64_t(uint32_t(st.st_size));
}

std::string ansi_of(std::string oem) {
    // The file system's names are OEM; the summary's texts are ANSI.
    OemToAnsiBuff(oem.data(), oem.data(), UINT(oem.size()));
    return oem;
}

bool below(const std::string& path, const std::string& dir) {
    return !dir.empty() && upper(path).rfind(upper(dir) + (ends_with(dir, "\\") ? "" : "\\"), 0) == 0;
}

struct FontManagerEnd {
    std::string state, told;
};

// The font manager's end, never at odds with the installation's: "installed"
// only when its setup program reported that it installed it (the restart
// offer comes only then).
FontManagerEnd font_manager_end(const InstallRecorder& recorder, const InstallSummary& s, const SetupTexts& texts) {
    const bool setup_ran =
        std::any_of(recorder.programs_started.begin(), recorder.programs_started.end(),
                    [](const std::string& p) { return upper(p).find("QFMSETUP.EXE") != std::string::npos; });
    auto shown = [&](const std::string& text) {
        return !text.empty() && std::any_of(recorder.windows.begin(), recorder.windows.end(),
                                            [&](const ShownWindow& w) { return w.text == text; });
    };
    char value[260];
    GetPrivateProfileString("boot", "drivers", "", value, sizeof value, "SYSTEM.INI");
    const bool loads = upper(value).find("QFM") != std::string::npos;
    const std::string fonts =
        s.font_directories ? "fonts in " + s.font_directories->pfb + " and " + s.font_directories->pfm : "";
    // What a machine had before the run is no outcome of it.
    const bool this_run = std::any_of(s.profile_lines.begin(), s.profile_lines.end(), [](const InstallSummary::ProfileLine& p) {
        return ends_with(upper(p.file), "\\QFM.INI") || (upper(p.section) == "BOOT" && upper(p.line).find("QFM") != std::string::npos);
    });
    const bool set_up = loads && s.font_directories;
    if (setup_ran) {
        if (set_up && !this_run)
            return {"set_up_before", "its setup program ran again; it was set up before (" + fonts + ")"};
        if (set_up && shown(texts.restart_offer)) return {"installed", "installed; its driver loads at boot, " + fonts};
        // Set up, or perhaps set up, but never confirmed: as the installation, not complete.
        const bool unreported = shown(texts.font_manager_unreported);
        if (unreported || set_up)
            return {"unreported", "not installed completely: its setup program " +
                                      std::string(unreported ? "ended without reporting whether it installed it"
                                                             : "did not report that it installed it") +
                                      (set_up ? " (its driver is set to load at boot, " + fonts + ")" : "")};
        return {"not_installed", "not installed: its setup program ran but did not install it"};
    }
    if (recorder.font_manager_proposed == false && recorder.font_manager_chosen == false)
        return {"already_installed", "already installed: a current one runs, so Setup did not propose it" +
                                         std::string(fonts.empty() ? "" : " (" + fonts + ")")};
    if (recorder.font_manager_chosen == false) return {"not_chosen", "not chosen"};
    return {"not_started", "not installed: its setup program was not started"};
}

}  // namespace

InstallSummary summarize_install(const InstallRecorder& recorder, win16::Machine& machine, const MachineBefore& before,
                                 const std::optional<std::string>& run_failure) {
    InstallSummary s;
    s.windows = recorder.windows;
    s.restarts = recorder.restarts;

    win16::Session session(machine);
    win16::SessionBinding bind(session);
    const std::string setup_dir = setup_directory(recorder);
    char windows_dir[260];
    GetWindowsDirectory(windows_dir, sizeof windows_dir);
    // What the setup program keeps for itself beside its copies: the file
    // that lists them and its state file.
    const std::string locate_file = upper(std::string(windows_dir) + "\\~LUMIVEX.TMP");
    const std::string state_file = upper(std::string(windows_dir) + "\\KLUNPACK.INI");
    auto working = [&](const std::string& path) {
        const std::string name = upper(path);
        return directory_of(name) + "\\" == setup_dir || name == locate_file || name == state_file;
    };

    // The profile files it made, but for its own copy of the install script.
    std::vector<std::string> new_profiles;
    for (const auto& f : recorder.files_created)
        if (!f.empty() && ends_with(upper(f), ".INI") && directory_of(upper(f)) + "\\" != setup_dir) new_profiles.push_back(f);
    ProfileSnapshot after = snapshot_profiles(machine, new_profiles);
    for (const auto& [file, sections] : after.files) {
        auto before_file = before.profiles.files.find(file);
        for (const auto& [section, lines] : sections) {
            // How often each line was there: a line that is there more often
            // now is new as many times. Counted, so that a file of many
            // lines is compared in time proportional to its length.
            std::unordered_map<std::string, size_t> had;
            if (before_file != before.profiles.files.end()) {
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
                (working(file) ? s.working_profile_lines : s.profile_lines).push_back({file, section, line});
            }
        }
    }

    s.items = items_added(before.items, program_manager_items(machine));

    for (const auto& f : recorder.files_created) {
        if (f.empty()) continue;
        const auto bytes = size_of(f);
        if (!bytes) continue;
        InstallSummary::File file{ansi_of(f), *bytes, before.files.count(upper(f)) > 0};
        if (working(f)) {
            file.replaced = false;
            s.working_files.push_back(std::move(file));
        } else {
            s.files.push_back(std::move(file));
        }
    }

    const SetupTexts texts = setup_texts(setup_dir);
    // The newer files the user kept at the replace question (and that no
    // later question of the run replaced after all).
    for (const auto& w : recorder.windows) {
        if (w.key.rfind(setup_template_key(IDD_FILE_CONFLICT) + "-", 0) != 0 || !w.closed || w.result != 0) continue;
        const std::string* question = w.text_of(IDC_CONFLICT_MESSAGE);
        auto file = question ? file_asked_about(*question, texts.replace_question) : std::nullopt;
        if (!file) continue;
        auto same = [&](const InstallSummary::File& f) { return upper(f.path) == upper(*file); };
        if (std::any_of(s.files.begin(), s.files.end(), same) || std::any_of(s.kept.begin(), s.kept.end(), same)) continue;
        std::string oem = *file;
        AnsiToOem(oem.data(), oem.data());
        if (auto bytes = size_of(oem)) s.kept.push_back({*file, *bytes, false});
    }

    // As the program took it: a full path, without the ".." typed in it
    // or backslashes at its end (but a drive's root's).
    s.target_directory = recorder.target_directory;
    while (s.target_directory.size() > 1 && s.target_directory.back() == '\\' &&
           s.target_directory[s.target_directory.size() - 2] != ':')
        s.target_directory.pop_back();
    OFSTRUCT parsed;
    if (!s.target_directory.empty() && OpenFile(s.target_directory.c_str(), &parsed, OF_PARSE) != HFILE_ERROR) {
        OemToAnsi(parsed.szPathName, parsed.szPathName);  // the file system's names are OEM
        s.target_directory = parsed.szPathName;
    }
    // A reinstall: files of the target that were there before were replaced, or kept.
    auto in_target = [&](const InstallSummary::File& f) { return below(f.path, s.target_directory); };
    if (std::any_of(s.files.begin(), s.files.end(), [&](const InstallSummary::File& f) { return f.replaced && in_target(f); }) ||
        std::any_of(s.kept.begin(), s.kept.end(), in_target))
        s.already_installed_in = s.target_directory;

    const bool viewer = recorder.viewer_wanted.value_or(false) && recorder.options;
    s.components.viewer_program = viewer && recorder.options->viewer_program;
    s.components.sample_documents = viewer && recorder.options->sample_documents;
    s.components.printer_driver = viewer && recorder.options->printer_driver;
    s.components.font_manager = recorder.font_manager_chosen.value_or(false);

    char value[260];
    GetPrivateProfileString("Setup", "PFB_Dir", "", value, sizeof value, "QFM.INI");
    const std::string pfb = value;
    GetPrivateProfileString("Setup", "PFM_Dir", "", value, sizeof value, "QFM.INI");
    if (!pfb.empty()) s.font_directories = InstallSummary::FontDirectories{pfb, value};
    FontManagerEnd font_manager = font_manager_end(recorder, s, texts);
    s.font_manager = font_manager.told;
    s.font_manager_state = font_manager.state;

    // The offer to restart Windows taken up: a restart came after it.
    for (size_t i = recorder.windows.size(); i-- > 0;) {
        if (texts.restart_offer.empty() || recorder.windows[i].text != texts.restart_offer) continue;
        s.restart_pending = std::none_of(recorder.restarted_after.begin(), recorder.restarted_after.end(),
                                         [&](size_t shown) { return shown > i; });
        break;
    }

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
    // A run that did not complete has a target only where it put something.
    if (!s.completed() && std::none_of(s.files.begin(), s.files.end(), in_target)) {
        s.target_directory.clear();
        s.already_installed_in.clear();
    }
    return s;
}

std::string first_line(const std::string& text) {
    size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end) + " ...";
}

std::string item_trouble(const InstallSummary::ItemStart& i) {
    return i.error_key.empty() ? i.error : "\"" + first_line(i.error) + "\" [" + i.error_key + "]";
}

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

}  // namespace machine
