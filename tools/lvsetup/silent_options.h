// The options of a silent install, in the manner of the installers people
// script (Inno Setup's /DIR= /COMPONENTS=, InstallShield's response files):
// the personal data, the target directory, the components and the answer
// to the restart offer, given on the command line. Each becomes an answer
// that holds for every occurrence of its dialog and wins over an answers
// file's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "machine/answers.h"
#include "win16/platform.h"

namespace lvsetup {

struct SilentOptions {
    std::optional<std::string> name, organisation, dir;  // in the machine's ANSI code page
    std::optional<std::vector<std::string>> components;  // of kComponentNames
    std::optional<bool> restart;
    bool strict_answers = false;
};

// The names --components takes, in the order the help gives them.
inline constexpr const char* kComponentNames[] = {"viewer", "samples", "printer", "fontmanager"};

// Takes one of the options above at args[i]; refused (with the rule told
// and `exit_code` set) when its value is one the dialog would refuse.
RunOptionResult take_silent_option(const Args& args, size_t& i, SilentOptions& silent, int& exit_code);
// Whether the personal data dialog will be shown, which wants a name: the
// viewer program is installed.
bool wants_personal_data(const SilentOptions& silent);
// The target directory as the options dialog would take it, checked on the
// machine (as DOS parses it); a usage error's message when it would refuse.
std::optional<std::string> dir_fault(const SilentOptions& silent, win16::Machine& machine);
std::vector<machine::StandingAnswer> standing_answers(const SilentOptions& silent);

}  // namespace lvsetup
