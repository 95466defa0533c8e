/*
 * Turns the DDE messages that reach Program Manager's window into changes to its groups.
 * on_message picks out the messages of a conversation; the text of an execute is parsed into
 * commands, which are carried out in turn on the group store, and after a change the listener is
 * told so that the windows can follow. clients_ holds the windows in conversation. ExitProgman
 * only sets a mark, and the program leaves once that list is empty.
 */
#include "machine/programs/progman_dde.h"

#include <algorithm>
#include <cstdlib>

#include "machine/programs/progman_layout.h"
#include "win16/platform.h"

namespace machine::progman {
namespace {

constexpr const char* kService = "PROGMAN";  // application and topic alike
// The bit of the acknowledgement's status word that says yes; a status of 0 refuses.
constexpr UINT kPositiveAck = 0x8000;

void note(const std::string& text) {
    if (auto* session = win16::Session::current()) session->note("Program Manager: " + text);
}

// Empty for atom 0 and for an atom that cannot be read, as the buffer starts out empty. Atom names
// have at most 255 characters, so they fit with their end.
std::string atom_name(ATOM atom) {
    char name[256] = "";
    if (atom) GlobalGetAtomName(atom, name, sizeof name);
    return name;
}

// The program of a command line: its first word.
std::string program_of(const std::string& command) { return command.substr(0, command.find(' ')); }

// "C:\LUMIVEX\RUZIZEDU.EXE" is titled RUZIZEDU.
std::string default_title(const std::string& command) {
    std::string program = program_of(command);
    size_t slash = program.find_last_of("\\:");
    if (slash != std::string::npos) program = program.substr(slash + 1);
    return program.substr(0, program.find('.'));
}

// The whole text must be a number: "12" passes, "12a" and an empty text do not. `out` may be
// overwritten even when the answer is false.
bool read_number(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return *end == 0;
}

}  // namespace

// False leaves the message to the caller; `result` counts only with true. In the 16-bit messages
// wparam is the client's window and the high word of an execute's lparam is the memory with its
// commands.
bool DdeServer::on_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    hwnd_ = hwnd;
    result = 0;
    switch (msg) {
    case WM_DDE_INITIATE: result = on_initiate(HWND(wparam), LOWORD(lparam), HIWORD(lparam)); return true;
    case WM_DDE_EXECUTE: on_execute(HWND(wparam), HIWORD(lparam)); return true;
    case WM_DDE_TERMINATE: on_terminate(HWND(wparam)); return true;
    default: return false;
    }
}

void DdeServer::window_destroyed() {
    for (HWND client : clients_)
        if (IsWindow(client)) PostMessage(client, WM_DDE_TERMINATE, hwnd_, 0);
    clients_.clear();
}

LRESULT DdeServer::on_initiate(HWND client, ATOM application, ATOM topic) {
    // Atom 0 in an initiate stands for any application or topic, so such a client is answered too.
    auto matches = [](ATOM atom) { return atom == 0 || lstrcmpi(atom_name(atom).c_str(), kService) == 0; };
    if (!IsWindow(client) || !matches(application) || !matches(topic)) return 0;
    // The acknowledgement carries atoms of its own, which the client
    // deletes.
    ATOM reply_application = GlobalAddAtom(kService);
    ATOM reply_topic = GlobalAddAtom(kService);
    // A client that begins twice is listed once, so that one terminate is enough to take it off.
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
    note("DDE conversation begun");
    // DDE wants an initiate answered with SendMessage; the later answers are posted.
    SendMessage(client, WM_DDE_ACK, hwnd_, MAKELPARAM(reply_application, reply_topic));
    return 0;
}

void DdeServer::on_execute(HWND client, HGLOBAL commands) {
    std::string text;
    if (const char* p = static_cast<const char*>(GlobalLock(commands))) {
        const size_t size = GlobalSize(commands);
        // Stops at the first zero byte or at the end of the block, so text without a terminator is
        // not read past its memory.
        text.assign(p, std::find(p, p + size, '\0'));
        GlobalUnlock(commands);
    }
    std::string why;
    const bool done = carry_out(text, why);
    note(text + (done ? " carried out" : " refused: " + why));
    // The memory goes back with the acknowledgement; the client frees it.
    if (!IsWindow(client) || !PostMessage(client, WM_DDE_ACK, hwnd_, MAKELPARAM(done ? kPositiveAck : 0, commands)))
        GlobalFree(commands);
    // Comes after the acknowledgement, so the client gets its answer to ExitProgman first. While
    // it is still in conversation, leaving waits for its terminate.
    if (exit_requested_) leave_when_alone();
}

// A terminate is answered with a terminate. The client comes off the list first; otherwise
// window_destroyed, which leaving brings about, would post it a second one.
void DdeServer::on_terminate(HWND client) {
    auto it = std::find(clients_.begin(), clients_.end(), client);
    if (it != clients_.end()) clients_.erase(it);
    if (IsWindow(client)) PostMessage(client, WM_DDE_TERMINATE, hwnd_, 0);
    if (exit_requested_) leave_when_alone();
}

void DdeServer::leave_when_alone() {
    // Clients that vanished without a terminate are dropped here, or they would keep Program
    // Manager open.
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(), [](HWND c) { return !IsWindow(c); }), clients_.end());
    if (clients_.empty()) listener_.leave();
}

// Stops at the first command that fails, and what was done before it stays. For
// "[CreateGroup(Tools)][Foo(1)]" the group is made, yet the client gets a refusal and the note
// says "Foo: unknown command".
bool DdeServer::carry_out(const std::string& text, std::string& why) {
    auto commands = parse_dde_commands(text);
    if (!commands) {
        why = commands.error().message;
        return false;
    }
    for (const DdeCommand& command : *commands) {
        auto result = carry_out(command);
        if (!result) {
            why = command.name + ": " + result.error().message;
            return false;
        }
    }
    return true;
}

win16::Result<void> DdeServer::carry_out(const DdeCommand& c) {
    const auto& args = c.arguments;
    auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
    auto is = [&](const char* name) { return lstrcmpi(c.name.c_str(), name) == 0; };
    // The listener is given the store's active group, so this relies on the store having made the
    // group just changed the active one.
    auto current = [&] { return groups_.active() ? groups_.active()->number : 0; };
    if (is("CreateGroup")) {
        if (args.empty() || args.size() > 2) return win16::make_error("takes a name and perhaps a file");
        auto made = groups_.create_group(args[0], arg(1));
        if (made) listener_.group_made_current(current());
        return made;
    }
    if (is("AddItem")) {
        auto added = add_item(args);
        if (added) listener_.items_added(current());
        return added;
    }
    if (is("ShowGroup")) {
        long show = 0;
        if (args.size() != 2 || !read_number(args[1], show) || show < 1 || show > 8)
            return win16::make_error("takes a name and a show command from 1 to 8");
        auto shown = groups_.show_group(args[0], uint16_t(show));
        if (shown) listener_.group_shown(current(), uint16_t(show));
        return shown;
    }
    if (is("DeleteGroup")) {
        if (args.size() != 1) return win16::make_error("takes a name");
        // Looked up before the deletion, as the name leads to nothing afterwards and the listener
        // needs the number to find the window.
        int number = 0;
        for (const Group& g : groups_.groups())
            if (lstrcmpi(g.data.name.c_str(), args[0].c_str()) == 0) number = g.number;
        auto deleted = groups_.delete_group(args[0]);
        if (deleted) listener_.group_deleted(number);
        return deleted;
    }
    if (is("ExitProgman")) {
        // Groups are saved as they change; the shell does not exit.
        if (args.size() > 1) return win16::make_error("takes one argument at the most");
        if (!shell_) exit_requested_ = true;
        return {};
    }
    return win16::make_error("unknown command");
}

// AddItem(CmdLine [, Name [, IconPath [, IconIndex [, xPos, yPos [, DefDir
// [, HotKey [, fMinimize]]]]]]])
win16::Result<void> DdeServer::add_item(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty() || args.size() > 9) return win16::make_error("takes a command line first");
    const Group* group = groups_.active();
    if (!group) return win16::make_error("no group to add the item to");
    GroupItem item;
    item.command = args[0];
    // "C:\TOOLS\CALC.EXE /S" alone gives the title CALC and takes the icon from C:\TOOLS\CALC.EXE.
    item.title = args.size() > 1 && !args[1].empty() ? args[1] : default_title(args[0]);
    item.icon_path = args.size() > 2 && !args[2].empty() ? args[2] : program_of(args[0]);
    long number = 0;
    if (args.size() > 3 && !args[3].empty()) {
        // The field has 16 bits: 70000 is refused here, where the cast would turn it into 4464.
        if (!read_number(args[3], number) || number < 0 || number > 0xFFFF) return win16::make_error("bad icon index");
        item.icon_index = uint16_t(number);
    }
    // The next place in the group's rows, unless told where.
    const POINT place = item_place(group->data, group->data.items.size());
    item.x = place.x;
    item.y = place.y;
    // Takes both coordinates or neither; with only the first given, the computed place stays.
    if (args.size() > 5 && !args[4].empty()) {
        long x = 0, y = 0;
        if (!read_number(args[4], x) || !read_number(args[5], y)) return win16::make_error("bad position");
        item.x = int16_t(x);
        item.y = int16_t(y);
    }
    if (args.size() > 6) item.working_dir = args[6];
    if (args.size() > 7 && !args[7].empty()) {
        if (!read_number(args[7], number) || number < 0 || number > 0xFFFF) return win16::make_error("bad shortcut key");
        item.hotkey = uint16_t(number);
    }
    if (args.size() > 8 && !args[8].empty()) {
        if (!read_number(args[8], number)) return win16::make_error("bad minimize flag");
        item.minimized = number != 0;
    }
    return groups_.add_item(std::move(item));
}

}  // namespace machine::progman
