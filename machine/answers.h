// Answers files, in the manner of InstallShield's response files: a profile
// file with one section per dialog occurrence.
//
//   [DAZEVUV.3-0]        the first dialog made from template 3 of DAZEVUV
//   Disk.A=2             put disk 2 into drive A: first (0 takes it out)
//   Check.211=0          a check box or radio button: 0 clear, 1 checked
//   Edit.216=C:\LUMIVEX  what to type into an edit field
//   Result=1             the button to press: its id, or OK, Cancel, Yes, No,
//                        Abort, Retry, Ignore, Enter, Escape or Close
//
//   [MessageBox-0]       the first message box of the run
//   Result=OK
//
// A dialog whose template has no name is keyed by its caption
// ([Licence Agreement-0]). Occurrences count from 0 per key. A Check, Disk
// or Result value may end in a comment after a blank and a semicolon
// (`Check.204=1 ; Sample documents`), as lvsetup records them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win16/platform.h"
#include "win16/result.h"
#include "win16/session_io.h"

namespace machine {

struct AnswerAction {
    enum class Kind { disk, check, edit };
    Kind kind;
    char drive = 0;   // disk
    int id = 0;       // check, edit
    int value = 0;    // disk: 1-based disk or 0; check: state
    std::string text; // edit
    int line = 0;
    std::string origin;  // the option that gave it ("--name"); empty: the answers file
};

struct Answer {
    std::string section;  // "KEY-N"
    std::string key;
    int occurrence = 0;
    int line = 0;
    std::vector<AnswerAction> actions;
    std::string result;   // as written; empty: the default button
    int result_line = 0;
    std::string result_origin;  // the option that gave the result, if one did
};

// An answer that holds for every occurrence of a window, given by an option
// of the command (a silent install's --name, --dir, ...): it wins over what
// the answers file says of the same controls and button.
struct StandingAnswer {
    std::string key;  // a dialog's key ("DAZEVUV.5"), or "MessageBox"
    // Which windows of that key it answers; none: every one.
    std::function<bool(const win16::WindowView&, const win16::Machine&)> matches;
    std::vector<AnswerAction> actions;
    std::string result;  // the button to press; empty: the file's or the default
    std::string origin;  // the option, for messages
};

struct AnswersFile {
    std::string file;
    std::vector<Answer> answers;
    std::vector<StandingAnswer> standing;
    const Answer* find(const std::string& key, int occurrence) const;
    // The options' answers for a window, merged into one (later ones win);
    // empty when none holds.
    std::vector<const StandingAnswer*> standing_for(const win16::WindowView& w, const std::string& key,
                                                    const win16::Machine& machine) const;
};

win16::Result<AnswersFile> parse_answers(const std::string& text, const std::string& file);
win16::Result<AnswersFile> read_answers(const std::string& path);

// The id a Result names: a number, a button name, or 0 with key set for
// Enter, Escape and Close.
struct ResultTarget {
    int id = 0;
    std::string key;  // "Enter", "Escape", "Close"
};
bool parse_result(const std::string& text, ResultTarget& out);

}  // namespace machine
