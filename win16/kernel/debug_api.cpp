// OutputDebugString: what a program says to the debugger. The machine's
// debugger terminal is the session's transcript, so the line reaches it as a
// remark, one line a call.
#include <string>

#include "kernel/session_impl.h"
#include "win16/kernel.h"

using namespace win16::kernel;

extern "C" {

void OutputDebugString(LPCSTR lpszOutputString) {
    if (!lpszOutputString) return;
    std::string line(lpszOutputString);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    if (!line.empty()) notify(win16::EventKind::note, line);
}

}  // extern "C"
