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
// ([Licence Agreement-0]). Occurrences count from 0 per key.
#pragma once

#include <string>
#include <vector>

#include "win16/result.h"

namespace machine {

struct AnswerAction {
    enum class Kind { disk, check, edit };
    Kind kind;
    char drive = 0;   // disk
    int id = 0;       // check, edit
    int value = 0;    // disk: 1-based disk or 0; check: state
    std::string text; // edit
    int line = 0;
};

struct Answer {
    std::string section;  // "KEY-N"
    std::string key;
    int occurrence = 0;
    int line = 0;
    std::vector<AnswerAction> actions;
    std::string result;   // as written; empty: the default button
    int result_line = 0;
};

struct AnswersFile {
    std::string file;
    std::vector<Answer> answers;
    const Answer* find(const std::string& key, int occurrence) const;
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
