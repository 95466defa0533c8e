// The report of an installation, for scripts and CI: JSON as
// docs/report.schema.json describes it, the machine's ANSI texts as UTF-8.
#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "machine/install_record.h"
#include "text/code_page.h"

namespace machine {
namespace {

// In the order the README gives them, for a person reading one.
using Json = nlohmann::ordered_json;

// The JSON library's dump throws on a string that is not valid UTF-8, so a text that comes from
// the machine passes through here before it goes into the report.
std::string utf8(const std::string& ansi) { return win16::text::ansi_to_utf8(ansi); }

Json file_json(const InstallSummary::File& f) { return Json{{"path", utf8(f.path)}, {"bytes", f.bytes}}; }

// `with_replaced` is set for the product's files alone: the summary leaves the flag false for kept
// and working files, where it would tell nothing.
Json files_json(const std::vector<InstallSummary::File>& files, bool with_replaced) {
    // Made an array at once, so that no files give [] and not null.
    Json list = Json::array();
    for (const auto& f : files) {
        Json entry = file_json(f);
        if (with_replaced) entry["replaced"] = f.replaced;
        list.push_back(std::move(entry));
    }
    return list;
}

Json profile_lines_json(const std::vector<InstallSummary::ProfileLine>& lines) {
    Json list = Json::array();
    for (const auto& p : lines) list.push_back({{"file", utf8(p.file)}, {"section", utf8(p.section)}, {"line", utf8(p.line)}});
    return list;
}

// A message box has its words in "text", a dialog in "texts". "text" is left out when empty, while
// the lists and "answers" are there even with nothing in them.
Json dialog_json(const ShownWindow& w) {
    Json d{{"key", utf8(w.key)}, {"caption", utf8(w.caption)}};
    if (!w.text.empty()) d["text"] = utf8(w.text);
    Json texts = Json::array();
    for (const auto& [id, text] : w.texts) texts.push_back({{"id", id}, {"text", utf8(text)}});
    d["texts"] = std::move(texts);
    Json input = Json::array();
    for (const auto& i : w.input) input.push_back(utf8(i));
    d["input"] = std::move(input);
    // An object holds a key once: when two controls share an id, the later answer takes the place
    // of the earlier.
    Json answers = Json::object();
    for (const auto& [key, value] : w.answers) {
        // "Check.101" with "1" becomes the number 1, while "Edit.8" with "1" stays the string "1".
        if (key.rfind("Check.", 0) == 0) answers[key] = std::atoi(value.c_str());
        else answers[key] = utf8(value);
    }
    d["answers"] = std::move(answers);
    // Told only by the wording of the notes: if the driver words this one otherwise, the key turns
    // false without an error. The notes themselves are not reported.
    d["answered_by_default"] = std::any_of(w.notes.begin(), w.notes.end(), [](const std::string& n) {
        return n.find("taking the default button") != std::string::npos;
    });
    // A window that never closed has 0 here too, the same as one that returned 0.
    d["result"] = w.result;
    return d;
}

Json item_start_json(const InstallSummary::ItemStart& item) {
    Json shows = Json::array();
    for (const auto& text : item.shows) shows.push_back(utf8(text));
    Json entry{{"title", utf8(item.title)},   {"command", utf8(item.command)}, {"started", item.started},
               {"window", utf8(item.window)}, {"shows", std::move(shows)}};
    // No "error" key means the item told no trouble; "error_key" comes only beside an error, when
    // a message box told it.
    if (!item.error.empty()) {
        entry["error"] = utf8(item.error);
        if (!item.error_key.empty()) entry["error_key"] = utf8(item.error_key);
    }
    return entry;
}

}  // namespace

std::string summary_json(const InstallSummary& s) {
    // One key a line, in the README's order; a key added here is added to
    // docs/report.schema.json too, which refuses a key it does not know.
    Json report;
    // One of three plain ASCII words, so it needs no conversion; the same holds for
    // font_manager_state below.
    report["outcome"] = s.outcome;
    report["reason"] = utf8(s.reason);
    report["target_directory"] = utf8(s.target_directory);
    report["already_installed_in"] = utf8(s.already_installed_in);
    report["components"] = {{"viewer_program", s.components.viewer_program},
                            {"sample_documents", s.components.sample_documents},
                            {"printer_driver", s.components.printer_driver},
                            {"font_manager", s.components.font_manager}};
    report["files"] = files_json(s.files, true);
    report["files_kept"] = files_json(s.kept, false);
    report["profile_entries"] = profile_lines_json(s.profile_lines);
    report["working_files"] = {{"files", files_json(s.working_files, false)},
                               {"profile_entries", profile_lines_json(s.working_profile_lines)}};
    Json items = Json::array();
    for (const auto& i : s.items) items.push_back({{"group", utf8(i.group)}, {"title", utf8(i.title)}, {"command", utf8(i.command)}});
    report["program_manager_items"] = std::move(items);
    report["font_manager"] = utf8(s.font_manager);
    report["font_manager_state"] = s.font_manager_state;
    // Without directories the value is null and the key stays, unlike items_started below.
    report["font_directories"] =
        s.font_directories ? Json{{"pfb", utf8(s.font_directories->pfb)}, {"pfm", utf8(s.font_directories->pfm)}} : Json();
    report["restarts"] = s.restarts;
    report["restart_pending"] = s.restart_pending;
    Json unused = Json::array();
    for (const auto& u : s.unused_answers) unused.push_back(utf8(u));
    report["unused_answers"] = std::move(unused);
    // The key is left out when the items were not checked; an empty list means they were checked
    // and there were none to start.
    if (s.items_started) {
        Json starts = Json::array();
        for (const auto& item : *s.items_started) starts.push_back(item_start_json(item));
        report["items_started"] = std::move(starts);
    }
    // Message boxes are among these too, in the order the windows were shown.
    Json dialogs = Json::array();
    for (const auto& w : s.windows) dialogs.push_back(dialog_json(w));
    report["dialogs"] = std::move(dialogs);
    return report.dump(2) + "\n";
}

}  // namespace machine
