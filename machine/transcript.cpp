#include "machine/transcript.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "win16/user.h"

namespace machine {
namespace {

std::string stamp(uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "[%7llu.%03llu] ", (unsigned long long)(ms / 1000), (unsigned long long)(ms % 1000));
    return text;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\r') continue;
        if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    return out + "\"";
}

std::string message_box_style(uint16_t style) {
    static const char* const types[] = {"MB_OK", "MB_OKCANCEL", "MB_ABORTRETRYIGNORE", "MB_YESNOCANCEL", "MB_YESNO", "MB_RETRYCANCEL"};
    std::string s = (style & 0x0F) < 6 ? types[style & 0x0F] : "MB_OK";
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: s += "|MB_ICONHAND"; break;
    case MB_ICONQUESTION: s += "|MB_ICONQUESTION"; break;
    case MB_ICONEXCLAMATION: s += "|MB_ICONEXCLAMATION"; break;
    case MB_ICONASTERISK: s += "|MB_ICONINFORMATION"; break;
    default: break;
    }
    if (style & MB_DEFBUTTON2) s += "|MB_DEFBUTTON2";
    if (style & MB_DEFBUTTON3) s += "|MB_DEFBUTTON3";
    if (style & MB_SYSTEMMODAL) s += "|MB_SYSTEMMODAL";
    if (style & MB_TASKMODAL) s += "|MB_TASKMODAL";
    return s;
}

std::string answer_name(int id) {
    static const char* const names[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return id >= 1 && id <= 7 ? names[id] : std::to_string(id);
}

std::string controls(const win16::WindowView& w) {
    std::string s;
    for (const auto& c : w.controls) {
        if (!c.visible) continue;
        s += "\n      " + std::to_string(c.id) + " " + c.kind;
        if (!c.text.empty()) s += " " + quoted(c.text);
        if (c.check >= 0) s += c.check ? " [checked]" : " [ ]";
        if (!c.enabled) s += " (disabled)";
    }
    return s;
}

}  // namespace

std::string transcript_stamp(uint64_t time_ms) { return stamp(time_ms); }

std::string describe_event(const win16::Event& e) {
    std::string s = win16::event_kind_name(e.kind);
    const win16::WindowView* w = e.window;
    switch (e.kind) {
    case win16::EventKind::dialog_shown:
        if (w) s += ": " + (w->dialog_key.empty() ? std::string("(no template name)") : w->dialog_key) + " " +
                    quoted(w->caption) + controls(*w);
        return s;
    case win16::EventKind::dialog_closed:
        if (w) s += ": " + (w->dialog_key.empty() ? quoted(w->caption) : w->dialog_key) + " result " +
                    std::to_string(e.result) + (e.command ? ", by command " + std::to_string(e.command) : "");
        return s;
    case win16::EventKind::message_box_shown:
        if (w) s += ": " + quoted(w->message_text) + " caption " + quoted(w->caption) + " style " +
                    message_box_style(w->message_style);
        return s;
    case win16::EventKind::message_box_closed:
        if (w) s += ": " + quoted(w->message_text) + " answer " + answer_name(e.result);
        return s;
    default:
        return e.text.empty() ? s : s + ": " + e.text;
    }
}

void Transcript::line(uint64_t time_ms, const std::string& text) {
    errno = 0;
    out_ << stamp(time_ms) << text << "\n" << std::flush;
    if (!out_ && !failure_) failure_ = errno ? std::strerror(errno) : "write error";
}

void Transcript::on_event(const win16::Event& e) { line(e.time_ms, describe_event(e)); }

void Transcript::note(uint64_t time_ms, const std::string& text) { line(time_ms, text); }

}  // namespace machine
