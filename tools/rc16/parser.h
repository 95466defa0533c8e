// The statements of resource scripts in the standard RC syntax: STRINGTABLE,
// DIALOG with its options and control statements, BITMAP, ICON, RCDATA, and
// resources of the script's own types by name or number, from a file or
// from data between BEGIN and END.
#pragma once

#include <vector>

#include "script.h"
#include "token.h"

namespace rc16 {

win16::Result<Script> parse_script(const std::vector<Token>& tokens);

}  // namespace rc16
