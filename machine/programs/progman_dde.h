// Program Manager's DDE server for application and topic "PROGMAN": it
// answers an initiate sent to its window, carries out the commands
// CreateGroup, AddItem, ShowGroup, DeleteGroup and ExitProgman posted to it
// in WM_DDE_EXECUTE, acknowledges each execute (handing the command memory
// back) and answers a terminate with a terminate. What the commands change
// in the groups is told to the windows that show them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "machine/programs/progman_commands.h"
#include "machine/programs/progman_groups.h"

namespace machine::progman {

class DdeServer {
public:
    // What a command did to the groups, for the windows to show.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void group_made_current(int number) = 0;  // made, or made the current one
        virtual void items_added(int number) = 0;
        virtual void group_shown(int number, uint16_t show) = 0;
        virtual void group_deleted(int number) = 0;
        // ExitProgman, the conversation over: Program Manager leaves.
        virtual void leave() = 0;
    };

    // Started as the shell, it does not leave when told to.
    DdeServer(GroupStore& groups, bool shell, Listener& listener)
        : groups_(groups), shell_(shell), listener_(listener) {}

    // The DDE messages of the server's window (`hwnd`); true when it was one.
    bool on_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result);
    // The window goes: every conversation is terminated.
    void window_destroyed();

private:
    LRESULT on_initiate(HWND client, ATOM application, ATOM topic);
    void on_execute(HWND client, HGLOBAL commands);
    void on_terminate(HWND client);
    void leave_when_alone();
    bool carry_out(const std::string& text, std::string& why);
    win16::Result<void> carry_out(const DdeCommand& command);
    win16::Result<void> add_item(const std::vector<std::string>& args);

    GroupStore& groups_;
    bool shell_;
    Listener& listener_;
    bool exit_requested_ = false;
    HWND hwnd_ = 0;
    std::vector<HWND> clients_;
};

}  // namespace machine::progman
