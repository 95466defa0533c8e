#include "machine/answers.h"

#include <cctype>
#include <cstdlib>
#include "text/ini_document.h"
#include "text/printable.h"
#include "text/read_text_file.h"

namespace machine {
namespace {

bool parse_int(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != 0 || v < -32768 || v > 65535) return false;
    out = int(v);
    return true;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// A number or a name may be followed by a comment: " ; Sample documents".
std::string without_comment(const std::string& value) {
    size_t at = value.find(';');
    if (at == std::string::npos || at == 0 || (value[at - 1] != ' ' && value[at - 1] != '\t')) return value;
    std::string kept = value.substr(0, at);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.pop_back();
    return kept;
}

}  // namespace

bool parse_result(const std::string& text, ResultTarget& out) {
    static const char* const names[] = {"", "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES", "NO"};
    std::string u = upper(text);
    for (int id = 1; id <= 7; ++id)
        if (u == names[id]) {
            out = {id, ""};
            return true;
        }
    if (u == "ENTER" || u == "ESCAPE" || u == "CLOSE") {
        out = {0, u};
        return true;
    }
    int id = 0;
    if (parse_int(text, id) && id > 0) {
        out = {id, ""};
        return true;
    }
    return false;
}

std::vector<const StandingAnswer*> AnswersFile::standing_for(const win16::WindowView& w, const std::string& key,
                                                             const win16::Machine& machine) const {
    std::vector<const StandingAnswer*> found;
    for (const auto& s : standing)
        if (s.key == key && (!s.matches || s.matches(w, machine))) found.push_back(&s);
    return found;
}

const Answer* AnswersFile::find(const std::string& key, int occurrence) const {
    for (const auto& a : answers)
        if (a.occurrence == occurrence && a.key == key) return &a;
    return nullptr;
}

win16::Result<AnswersFile> parse_answers(const std::string& text, const std::string& file) {
    auto doc = win16::text::parse_ini(text, file);
    if (!doc) return doc.error();
    AnswersFile out;
    out.file = file;
    for (const auto& s : doc->sections) {
        Answer a;
        a.section = s.name;
        a.line = s.line;
        size_t dash = s.name.rfind('-');
        if (dash == std::string::npos || dash == 0 || !parse_int(s.name.substr(dash + 1), a.occurrence) ||
            a.occurrence < 0)
            return doc->error_at(s.line, "a section is [KEY-N]: a dialog's key and its occurrence from 0");
        a.key = s.name.substr(0, dash);
        for (const auto& e : s.entries) {
            std::string key = upper(e.key);
            AnswerAction act;
            act.line = e.line;
            const std::string value = key.rfind("EDIT", 0) == 0 ? e.value : without_comment(e.value);
            if (key == "RESULT") {
                ResultTarget t;
                if (!parse_result(value, t))
                    return doc->error_at(e.line, "Result is a button id or OK, Cancel, Yes, No, Abort, Retry, "
                                                 "Ignore, Enter, Escape or Close");
                a.result = value;
                a.result_line = e.line;
                continue;
            }
            size_t dot = key.find('.');
            std::string kind = key.substr(0, dot);
            std::string arg = dot == std::string::npos ? "" : e.key.substr(dot + 1);
            if (kind == "DISK") {
                if (arg.size() != 1 || !std::isalpha((unsigned char)arg[0]) || !parse_int(value, act.value) || act.value < 0)
                    return doc->error_at(e.line, "Disk.X=N puts disk N (from 1, 0 for none) into drive X:");
                act.kind = AnswerAction::Kind::disk;
                act.drive = char(std::toupper((unsigned char)arg[0]));
            } else if (kind == "CHECK") {
                if (!parse_int(arg, act.id) || !parse_int(value, act.value) || act.value < 0 || act.value > 2)
                    return doc->error_at(e.line, "Check.ID=0, 1 or 2 sets a check box or radio button");
                act.kind = AnswerAction::Kind::check;
            } else if (kind == "EDIT") {
                if (!parse_int(arg, act.id)) return doc->error_at(e.line, "Edit.ID=text types into an edit field");
                act.kind = AnswerAction::Kind::edit;
                act.text = e.value;
            } else {
                return doc->error_at(e.line, "unknown key '" + win16::text::printable(e.key) +
                                                 "' (Disk.X, Check.ID, Edit.ID or Result)");
            }
            a.actions.push_back(std::move(act));
        }
        out.answers.push_back(std::move(a));
    }
    return out;
}

win16::Result<AnswersFile> read_answers(const std::string& path) {
    auto text = win16::text::read_text_file(path);
    if (!text) return text.error();
    return parse_answers(text.value(), path);
}

}  // namespace machine
