#include "machine/script_driver.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "text/printable.h"
#include "win16/user.h"

namespace machine {
namespace {

using win16::text::printable;

// Pressing an edit field or a text would do nothing, and the dialog would
// come back with no word of why.
bool can_be_pressed(const win16::ControlView& c) {
    // A group box is of class button too, so only its kind gives it away. Classes not listed below
    // count as pressable.
    if (c.class_name == "button") return c.kind != "group box";
    return c.class_name != "edit" && c.class_name != "static" && c.class_name != "listbox" &&
           c.class_name != "combobox" && c.class_name != "scrollbar";
}

}  // namespace

// Also names the recorder's sections and the screenshots, so a change here makes existing answers
// files miss their windows. Message boxes share one key and differ only by occurrence.
std::string answer_key(const win16::WindowView& w) {
    if (w.is_message_box) return "MessageBox";
    return w.dialog_key.empty() ? w.caption : w.dialog_key;
}

ScriptDriver::ScriptDriver(const AnswersFile* answers, win16::Session* session) : answers_(answers), session_(session) {}

bool ScriptDriver::fail(int line, const std::string& message, const std::string& origin) {
    if (!origin.empty()) error_ = origin + ": " + message;
    else error_ = (answers_ ? answers_->file : std::string("answers")) + ":" + std::to_string(line) + ": " + message;
    return false;
}

std::vector<const Answer*> ScriptDriver::unused() const {
    std::vector<const Answer*> out;
    if (!answers_) return out;
    for (const Answer& a : answers_->answers)
        if (!used_.count(&a)) out.push_back(&a);
    return out;
}

namespace {

// The file's answer for a window with the options' answers over it: an
// option's action takes the place of the file's for the same control (or
// drive), and its button wins.
Answer with_standing(const Answer* file_answer, const std::vector<const StandingAnswer*>& standing, const std::string& key,
                     int occurrence) {
    Answer merged;
    if (file_answer) merged = *file_answer;
    else {
        merged.key = key;
        merged.occurrence = occurrence;
        merged.section = key + "-" + std::to_string(occurrence);
    }
    for (const StandingAnswer* s : standing) {
        for (const AnswerAction& act : s->actions) {
            std::erase_if(merged.actions, [&](const AnswerAction& had) {
                return had.kind == act.kind && (act.kind == AnswerAction::Kind::disk ? had.drive == act.drive : had.id == act.id);
            });
            merged.actions.push_back(act);
        }
        if (!s->result.empty()) {
            merged.result = s->result;
            merged.result_line = 0;
            merged.result_origin = s->origin;
        }
    }
    return merged;
}

}  // namespace

namespace {

// Folds A to Z only and leaves other bytes alone; text and label both pass through here, so they
// compare without regard to case.
std::string folded(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

// Everything a person reads in a window.
std::string window_text(const win16::WindowView& w) {
    std::string text = w.caption + "\n" + w.message_text;
    for (const auto& c : w.controls) text += "\n" + c.text;
    return folded(text);
}

}  // namespace

std::optional<DiskChoice> disk_named_in(const win16::Machine& machine, const win16::WindowView& w) {
    std::string text = window_text(w);
    std::optional<DiskChoice> best;
    size_t best_length = 0;
    for (const auto& d : machine.spec().drives) {
        if (d.kind != win16::DriveKind::removable) continue;
        for (size_t i = 0; i < d.disks.size(); ++i) {
            const std::string& label = d.disks[i].label;
            // An empty label would be found in any text.
            if (label.empty() || text.find(folded(label)) == std::string::npos) continue;
            // The longest label named wins ("Disk 10" over "Disk 1").
            if (label.size() > best_length) {
                // Only a strictly longer label gets here, so of two with equal length the first
                // found stays. In "Insert Disk 10" both "Disk 1" (6) and "Disk 10" (7) are found,
                // and 7 wins.
                best = DiskChoice{d.letter, int(i), label};
                best_length = label.size();
            }
        }
    }
    return best;
}

void ScriptDriver::insert_named_disk(const win16::WindowView& w, win16::UserInput& input) {
    if (!session_) return;
    auto disk = disk_named_in(session_->machine(), w);
    if (!disk || session_->machine().inserted_disk(disk->drive) == disk->index) return;
    session_->note("the prompt names the disk \"" + disk->label + "\": putting it into drive " + disk->drive + ":");
    input.insert_disk(disk->drive, disk->index);
}

bool ScriptDriver::press_default(const win16::WindowView& w, win16::UserInput& input, const std::string& key) {
    // The disk goes in before the button is pressed, as the program may read the drive as soon as
    // the prompt closes.
    insert_named_disk(w, input);
    const win16::ControlView* def = w.default_button();
    std::string name = def ? "\"" + def->text + "\"" : "Enter";
    if (session_)
        session_->note("no answer for [" + key + "-" + std::to_string(w.occurrence) + "]: taking the default button " +
                       name);
    return def ? input.click(def->hwnd) : input.press_key(VK_RETURN);
}

bool ScriptDriver::on_idle(const win16::Snapshot& snapshot, win16::UserInput& input) {
    if (error_) return false;
    const win16::WindowView* w = snapshot.input_window();
    if (!w || !(w->is_dialog || w->is_message_box)) return false;
    std::string key = answer_key(*w);
    const Answer* section = answers_ ? answers_->find(key, w->occurrence) : nullptr;
    int& times = answered_[{w->hwnd, key, w->occurrence}];
    // A section answers its window once: asked again (the program kept it
    // open after a message), the window is answered as an unanswered one.
    const Answer* a = times > 0 ? nullptr : section;
    if (++times > 3) {
        std::string what = "dialog [" + printable(key) + "-" + std::to_string(w->occurrence) + "] \"" + printable(w->caption) +
                           "\" keeps coming back after being answered " + std::to_string(times - 1) + " times";
        if (!last_message_.empty()) what += " (the last message: \"" + last_message_ + "\")";
        if (!section) {
            error_ = what;
            return false;
        }
        return fail(section->result_line ? section->result_line : section->line, what);
    }
    if (w->is_message_box) last_message_ = printable(w->message_text.substr(0, w->message_text.find('\n')));
    // A prompt that comes back again and again, each time a new dialog, is
    // a loop no answer breaks (a disk that is never the right one).
    if (w->occurrence >= kMaxOccurrences) {
        error_ = "dialog [" + printable(key) + "] \"" + printable(w->caption) + "\" has come back " +
                 std::to_string(kMaxOccurrences) + " times; giving up";
        return false;
    }
    std::vector<const StandingAnswer*> standing;
    if (answers_ && session_ && times == 1) standing = answers_->standing_for(*w, key, session_->machine());
    if (a) used_.insert(a);
    if (!standing.empty()) {
        Answer merged = with_standing(a, standing, key, w->occurrence);
        return play(*w, merged, input, key, false);
    }
    if (!a) return press_default(*w, input, key);
    return play(*w, *a, input, key, false);
}

bool ScriptDriver::play(const win16::WindowView& window, const Answer& answer, win16::UserInput& input,
                        const std::string& key, bool modeless) {
    const win16::WindowView* w = &window;
    const Answer* a = &answer;
    bool names_disk = false;
    for (const AnswerAction& act : a->actions) names_disk |= act.kind == AnswerAction::Kind::disk;
    if (!names_disk) insert_named_disk(*w, input);
    for (const AnswerAction& act : a->actions) {
        if (act.kind == AnswerAction::Kind::disk) {
            if (!input.insert_disk(act.drive, act.value - 1))
                return fail(act.line, std::string("drive ") + act.drive + ": has no disk " + std::to_string(act.value), act.origin);
            continue;
        }
        const win16::ControlView* c = w->control(act.id);
        if (!c)
            return fail(act.line, "[" + printable(a->section) + "] \"" + printable(w->caption) + "\" has no control " +
                                      std::to_string(act.id), act.origin);
        if (act.kind == AnswerAction::Kind::check) {
            if (c->check < 0)
                return fail(act.line, "control " + std::to_string(act.id) + " is no check box or radio button", act.origin);
            if (c->check != act.value && !input.click(c->hwnd))
                return fail(act.line, "control " + std::to_string(act.id) + " cannot be clicked now", act.origin);
        } else if (c->class_name != "edit") {
            return fail(act.line, "control " + std::to_string(act.id) + " (" + c->kind + ") is no edit field", act.origin);
        } else if (!input.type_text(c->hwnd, act.text)) {
            return fail(act.line, "control " + std::to_string(act.id) + " takes no typing now", act.origin);
        }
    }
    if (a->result.empty()) return modeless ? true : press_default(*w, input, key);
    ResultTarget target;
    parse_result(a->result, target);
    if (target.key == "ENTER") return input.press_key(VK_RETURN);
    if (target.key == "ESCAPE") return input.press_key(VK_ESCAPE);
    if (target.key == "CLOSE") return input.close(w->hwnd);
    const win16::ControlView* button = w->control(target.id);
    if (!button)
        return fail(a->result_line, "[" + printable(a->section) + "] \"" + printable(w->caption) + "\" has no button " + printable(a->result),
                    a->result_origin);
    if (!can_be_pressed(*button))
        return fail(a->result_line, "control " + printable(a->result) + " (" + button->kind + ") is no button to press",
                    a->result_origin);
    if (!input.click(button->hwnd))
        return fail(a->result_line, "button " + printable(a->result) + " cannot be pressed now", a->result_origin);
    return true;
}

// A look at the screen costs more than a block of a file: a modeless window
// is looked for now and then, as a person glances at the screen.
bool ScriptDriver::wants_polls() const {
    return answers_ && !error_ && session_ && session_->now_ms() >= next_poll_ms_;
}

void ScriptDriver::on_poll(const win16::Snapshot& snapshot, win16::UserInput& input) {
    // A modeless window (the progress of a long operation) is answered while
    // its program works, once.
    if (!wants_polls()) return;
    next_poll_ms_ = session_->now_ms() + kPollEveryMs;
    for (const auto& w : snapshot.windows) {
        if (!w.is_dialog || w.modal) continue;
        std::string key = answer_key(w);
        const Answer* a = answers_->find(key, w.occurrence);
        if (!a || !played_.insert({w.hwnd, key, w.occurrence}).second) continue;
        used_.insert(a);
        play(w, *a, input, key, true);
        return;
    }
}

namespace {

// " ; Sample documents": what a control says, its mnemonic's & left out,
// after a value that an answers file reads up to the comment.
std::string comment_naming(const win16::ControlView& c) {
    std::string text;
    for (size_t i = 0; i < c.text.size(); ++i) {
        if (c.text[i] == '&' && i + 1 < c.text.size() && c.text[i + 1] != '&') continue;
        if (c.text[i] == '\r' || c.text[i] == '\n') break;
        text += c.text[i];
    }
    return text.empty() ? "" : " ; " + text;
}

}  // namespace

AnswerRecorder::AnswerRecorder(win16::Machine& machine) : machine_(machine) {
    out_ << "; Answers recorded by lvsetup. Each section answers one dialog or message box.\r\n";
    // The disks in place at the start are the baseline; only changes from them are written later.
    for (const auto& d : machine.spec().drives)
        if (d.kind == win16::DriveKind::removable) disks_[d.letter] = machine.inserted_disk(d.letter);
}

void AnswerRecorder::on_event(const win16::Event& e) {
    bool dialog = e.kind == win16::EventKind::dialog_closed;
    bool box = e.kind == win16::EventKind::message_box_closed;
    if ((!dialog && !box) || !e.window) return;
    const win16::WindowView& w = *e.window;
    // A dialog that ended without the user (it accepted itself) needs no answer.
    if (dialog && e.command == 0) return;
    out_ << "\r\n[" << answer_key(w) << "-" << w.occurrence << "]\r\n";
    if (box) out_ << "; " << w.message_text.substr(0, w.message_text.find('\n')) << "\r\n";
    for (auto& [letter, disk] : disks_) {
        int now = machine_.inserted_disk(letter);
        if (now != disk) {
            out_ << "Disk." << letter << "=" << now + 1;
            for (const auto& d : machine_.spec().drives)
                if (d.letter == letter && now >= 0 && size_t(now) < d.disks.size() && !d.disks[size_t(now)].label.empty())
                    out_ << " ; " << d.disks[size_t(now)].label;
            out_ << "\r\n";
        }
        disk = now;
    }
    if (dialog) {
        for (const auto& c : w.controls) {
            // The dialog is hidden by now: what counts is the control's own style.
            if (!(c.style & WS_VISIBLE) || !c.enabled) continue;
            if (c.check >= 0) out_ << "Check." << c.id << "=" << c.check << comment_naming(c) << "\r\n";
            // A read-only field (the licence's) takes no typing: no answer.
            if (c.kind == "edit" && !(c.style & ES_READONLY)) out_ << "Edit." << c.id << "=" << c.text << "\r\n";
        }
    }
    const int result = box ? e.result : e.command;
    out_ << "Result=" << result;
    if (const win16::ControlView* button = dialog ? w.control(result) : nullptr) out_ << comment_naming(*button);
    out_ << "\r\n";
}

win16::Result<void> AnswerRecorder::write(const std::string& path) const {
    // The bytes reach the disk at the close: a full disk shows only there.
    errno = 0;
    // Binary, since the text already holds its own carriage returns and text mode on Windows would
    // add more.
    std::ofstream f(path, std::ios::binary);
    if (f) f << out_.str();
    if (f) f.close();
    // errno was cleared first, so an older error is not blamed; where the library sets none, the
    // words are general.
    if (!f) return win16::make_error(path + ": cannot be written (" + (errno ? std::strerror(errno) : "write error") + ")");
    return {};
}

}  // namespace machine
