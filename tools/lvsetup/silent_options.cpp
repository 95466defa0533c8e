/*
 * Turns the options of an unattended install into answers prepared for Setup's dialogs.
 * take_silent_option checks one option at a time and stores it in a SilentOptions, whose optional
 * fields keep "not given" apart from any value given. dir_fault tries the directory on a machine,
 * and standing_answers translates the fields into dialog keys, control actions and results. Text
 * is held in the Windows character set from the moment it is accepted, and converted back to UTF-8
 * only for a message.
 */
#include "silent_options.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

#include "machine/library_text.h"
#include "res/resource_ids.h"
#include "text/code_page.h"

namespace lvsetup {
namespace {

// The personal data dialog's fields take 27 characters each.
constexpr size_t kPersonalFieldChars = 27;

std::optional<std::string> ansi_of(const std::string& option, const std::string& value, int& exit_code) {
    auto ansi = win16::text::utf8_to_ansi(value);
    if (!ansi) exit_code = usage_error(option + " takes text of the Windows character set (Windows-1252)", "install");
    return ansi;
}

machine::AnswerAction check(int id, bool on, const char* origin) {
    machine::AnswerAction act{};
    act.kind = machine::AnswerAction::Kind::check;
    act.id = id;
    act.value = on ? 1 : 0;
    act.origin = origin;
    return act;
}

machine::AnswerAction edit(int id, const std::string& text, const char* origin) {
    machine::AnswerAction act{};
    act.kind = machine::AnswerAction::Kind::edit;
    act.id = id;
    act.text = text;
    act.origin = origin;
    return act;
}

bool chosen(const SilentOptions& silent, const char* component) {
    if (!silent.components) return false;
    for (const auto& c : *silent.components)
        if (c == component) return true;
    return false;
}

// The directory as the options dialog takes it: backslashes at its end are
// dropped, but for a drive's root.
std::string as_the_dialog_takes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '\\' && dir[dir.size() - 2] != ':') dir.pop_back();
    return dir;
}

}  // namespace

// not_mine leaves the argument to the caller; refused means that exit_code is set. A value is
// stored only after its checks have passed, and a repeated option replaces the earlier one, the
// list of --components included.
RunOptionResult take_silent_option(const Args& args, size_t& i, SilentOptions& silent, int& exit_code) {
    std::string v;
    if (args[i] == "--strict-answers") {
        silent.strict_answers = true;
        return RunOptionResult::taken;
    }
    bool is_name = take_option(args, i, "--name", v);
    if (is_name || take_option(args, i, "--organisation", v)) {
        const std::string option = is_name ? "--name" : "--organisation";
        auto ansi = ansi_of(option, v, exit_code);
        if (!ansi) return RunOptionResult::refused;
        if (is_name && ansi->empty()) {
            exit_code = usage_error("--name: the personal data dialog wants a name", "install");
            return RunOptionResult::refused;
        }
        // Counted after the conversion, where each character is one byte: 27 times ü passes,
        // although it takes 54 bytes in UTF-8.
        if (ansi->size() > kPersonalFieldChars) {
            exit_code = usage_error(option + ": the personal data dialog takes at most 27 characters", "install");
            return RunOptionResult::refused;
        }
        (is_name ? silent.name : silent.organisation) = *ansi;
        return RunOptionResult::taken;
    }
    if (take_option(args, i, "--dir", v)) {
        auto ansi = ansi_of("--dir", v, exit_code);
        if (!ansi) return RunOptionResult::refused;
        if (ansi->empty()) {
            exit_code = usage_error("--dir: the options dialog wants the drive and directory to install in", "install");
            return RunOptionResult::refused;
        }
        silent.dir = *ansi;
        return RunOptionResult::taken;
    }
    if (take_option(args, i, "--components", v)) {
        std::vector<std::string> list;
        size_t start = 0;
        // In "viewer,,samples" start goes 0, 7, 8 and then 16, one past the length of 15, which
        // ends the loop. A start equal to the length is still let in: after a final comma it
        // yields an empty word, which is skipped like the one in the middle.
        while (start <= v.size()) {
            size_t comma = v.find(',', start);
            std::string word = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            start = comma == std::string::npos ? v.size() + 1 : comma + 1;
            if (word.empty()) continue;
            bool known = false;
            for (const char* name : kComponentNames) known |= word == name;
            if (!known) {
                exit_code = usage_error("--components takes a list of viewer, samples, printer and fontmanager, not '" +
                                            word + "'",
                                        "install");
                return RunOptionResult::refused;
            }
            list.push_back(word);
        }
        // An empty list is stored too and is not the same as no option: standing_answers then
        // clears the boxes instead of leaving them alone.
        silent.components = list;
        return RunOptionResult::taken;
    }
    if (take_option(args, i, "--restart", v)) {
        if (v != "yes" && v != "no") {
            exit_code = usage_error("--restart takes yes or no", "install");
            return RunOptionResult::refused;
        }
        silent.restart = v == "yes";
        return RunOptionResult::taken;
    }
    return RunOptionResult::not_mine;
}

// Without a list the viewer counts as wanted, which chosen() alone would deny. A list of only
// samples or printer gives false.
bool wants_personal_data(const SilentOptions& silent) { return !silent.components || chosen(silent, "viewer"); }

std::optional<std::string> dir_fault(const SilentOptions& silent, win16::Machine& machine) {
    if (!silent.dir) return std::nullopt;
    const std::string dir = as_the_dialog_takes(*silent.dir);
    // The session is bound before OpenFile is called; being declared first, it also outlives its
    // binding.
    win16::Session session(machine);
    win16::SessionBinding bind(session);
    // OF_PARSE only parses the path and fills in this structure: no file is opened, so there is no
    // handle to close.
    OFSTRUCT of;
    // The dialog's own rule: a path DOS cannot take in full is refused.
    if (OpenFile(dir.c_str(), &of, OF_PARSE) == HFILE_ERROR)
        return "--dir: Setup cannot use the directory " + win16::text::ansi_to_utf8(*silent.dir) +
               " (the options dialog takes a drive and directory that DOS can name, at most 127 characters)";
    return std::nullopt;
}

std::vector<machine::StandingAnswer> standing_answers(const SilentOptions& silent) {
    std::vector<machine::StandingAnswer> out;
    if (silent.components) {
        const bool viewer = chosen(silent, "viewer"), samples = chosen(silent, "samples"), printer = chosen(silent, "printer");
        machine::StandingAnswer modules;
        modules.key = "DAZEVUV." + std::to_string(IDD_MODULE_CHOICE);
        modules.origin = "--components";
        // The first dialog has one box for the viewer with its samples and printer parts. For
        // "samples" alone it is ticked here, and the options dialog then gets the viewer off and
        // the samples on.
        modules.actions = {check(IDC_MODULE_VIEWER, viewer || samples || printer, "--components"),
                           check(IDC_MODULE_QFM, chosen(silent, "fontmanager"), "--components")};
        out.push_back(modules);
        machine::StandingAnswer options;
        options.key = "DAZEVUV." + std::to_string(IDD_VIEWER_OPTIONS);
        options.origin = "--components";
        options.actions = {check(IDC_OPTIONS_VIEWER, viewer, "--components"),
                           check(IDC_OPTIONS_SAMPLES, samples, "--components")};
        // The edition without the printer driver hides its box: it is left
        // alone unless the driver is asked for.
        if (printer) options.actions.push_back(check(IDC_OPTIONS_PRINTER, true, "--components"));
        else {
            machine::StandingAnswer no_printer;
            no_printer.key = options.key;
            no_printer.origin = "--components";
            // A separate entry lets this condition govern the printer box alone; the viewer and
            // samples checks apply without it. The pointer is tested before visible is read, so a
            // dialog without the box does not match.
            no_printer.matches = [](const win16::WindowView& w, const win16::Machine&) {
                const win16::ControlView* box = w.control(IDC_OPTIONS_PRINTER);
                return box && box->visible;
            };
            no_printer.actions = {check(IDC_OPTIONS_PRINTER, false, "--components")};
            out.push_back(no_printer);
        }
        out.push_back(options);
    }
    if (silent.dir) {
        machine::StandingAnswer target;
        target.key = "DAZEVUV." + std::to_string(IDD_VIEWER_OPTIONS);
        target.origin = "--dir";
        // The path goes in as typed: only dir_fault's own copy has been trimmed.
        target.actions = {edit(IDC_OPTIONS_TARGET, *silent.dir, "--dir")};
        out.push_back(target);
    }
    if (silent.name || silent.organisation) {
        machine::StandingAnswer personal;
        personal.key = "DAZEVUV." + std::to_string(IDD_PERSONAL_DATA);
        personal.origin = silent.name ? "--name" : "--organisation";
        if (silent.name) personal.actions.push_back(edit(IDC_PERSONAL_NAME, *silent.name, "--name"));
        if (silent.organisation)
            personal.actions.push_back(edit(IDC_PERSONAL_ORGANIZATION, *silent.organisation, "--organisation"));
        personal.result = "OK";
        out.push_back(personal);
    }
    // This asks whether the option was given, not its value: --restart no still adds an entry,
    // with Cancel as its result.
    if (silent.restart) {
        // The offer is the message box of the program's text 373, in the
        // language of its library.
        machine::StandingAnswer offer;
        offer.key = "MessageBox";
        offer.origin = "--restart";
        // Other message boxes would come under the same key, so the whole text is compared. If the
        // library text cannot be had, nothing matches.
        offer.matches = [](const win16::WindowView& w, const win16::Machine& machine) {
            auto text = machine::setup_library_text(machine.spec(), IDS_RESTART_OFFER);
            return text && w.message_text == *text;
        };
        offer.result = *silent.restart ? "OK" : "Cancel";
        out.push_back(offer);
    }
    return out;
}

}  // namespace lvsetup
