/*
 * Decides whether a name is a program or a document and starts it accordingly. Programs go to the
 * session with their arguments; documents go through the shell calls, where FindExecutable first
 * tells why a start would fail and ShellExecute then does it. WIN.INI is read while the session is
 * bound.
 */
#include "machine/start_named.h"

#include <shellapi.h>
#include <windows.h>

#include <vector>

namespace machine {
namespace {

constexpr size_t kPathRoom = 128;

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// The extension in capitals, without its dot. A dot before the last separator belongs to a
// directory, so C:\A.B\README has none; a name ending in a dot gives an empty one too.
std::string extension_of(const std::string& file) {
    const size_t name = file.find_last_of("\\/:");
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || (name != std::string::npos && dot < name)) return "";
    return upper(file.substr(dot + 1));
}

// Whether WIN.INI [windows] Programs= makes the name a document: it has an
// extension, and not one of a program.
bool is_document(const std::string& name) {
    const std::string extension = extension_of(name);
    if (extension.empty()) return false;
    char programs[256];
    GetProfileString("windows", "Programs", "com exe bat pif", programs, sizeof programs);
    // The added blank ends the last word, so that it is compared inside the loop like the others.
    // Both sides are in capitals, so case does not matter.
    std::string list = upper(programs) + " ";
    std::string word;
    for (char c : list) {
        if (c == ' ' || c == '\t' || c == ',') {
            if (word == extension) return false;
            word.clear();
        } else {
            word += c;
        }
    }
    return true;
}

}  // namespace

win16::Result<uint16_t> start_named(win16::Session& session, const std::string& name, const std::string& arguments) {
    // The binding made for the look-up ends with this block, before start_program_file is called;
    // the document's path makes its own below.
    bool document = false;
    {
        win16::SessionBinding bind(session);
        document = is_document(name);
    }
    if (!document) return session.start_program_file(name + (arguments.empty() ? "" : " " + arguments));
    if (!arguments.empty()) return win16::make_error(name + " is a document: it takes no arguments");
    win16::SessionBinding bind(session);
    const std::string extension = extension_of(name);
    char program[kPathRoom];
    HINSTANCE found = FindExecutable(name.c_str(), nullptr, program);
    // Must come before the general test: SE_ERR_NOASSOC is itself below 32 and would be reported
    // as a missing document.
    if (found == SE_ERR_NOASSOC)
        return win16::make_error(name + ": no program is associated with ." + extension + " documents (WIN.INI [Extensions] has no " +
                                 extension + "= line)");
    if (found < 32) return win16::make_error(name + ": no such document");
    // The document's name is passed, not the program found: the shell looks up the association
    // again, and program serves just for the error text.
    HINSTANCE started = ShellExecute(0, "open", name.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (started < 32)
        return win16::make_error(name + ": its program " + program + " cannot be started (WinExec error " +
                                 std::to_string(started) + ")");
    return uint16_t(started);
}

}  // namespace machine
