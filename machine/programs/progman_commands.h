// The command strings that Program Manager carries out for its DDE clients:
// "[CreateGroup(Korvo)][AddItem(C:\LUMIVEX\RUZIZEDU.EXE,Lumivex)]".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win16/result.h"

namespace machine::progman {

struct DdeCommand {
    std::string name;
    std::vector<std::string> arguments;
};

// Each command in square brackets, its arguments in parentheses separated by
// commas; blanks around an argument go, double quotes keep commas and
// blanks in one. A parenthesis inside an argument stays in it.
win16::Result<std::vector<DdeCommand>> parse_dde_commands(std::string_view text);

}  // namespace machine::progman
