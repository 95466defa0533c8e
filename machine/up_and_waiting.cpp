#include "machine/up_and_waiting.h"

#include "text/printable.h"

namespace machine {

bool UpAndWaiting::on_rest(const win16::Snapshot& snapshot, win16::UserInput& input, bool work_done) {
    up_.reset();
    if (inner_.on_rest(snapshot, input, work_done)) return true;
    if (work_done) return false;
    // A dialog or message box on the screen waits for an answer that did not
    // come: that is no program up and ready.
    for (const auto& w : snapshot.windows)
        if (w.is_dialog || w.is_message_box) return false;
    for (const auto& w : snapshot.windows) {
        if (w.resident) continue;
        up_ = w.program + " is up in its window \"" + win16::text::printable_ansi(w.caption) + "\"";
        return false;
    }
    return false;
}

}  // namespace machine
