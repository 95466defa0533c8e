// The C preprocessor as the resource compiler has it: #include, #define
// and #undef of object-like macros, #if/#ifdef/#ifndef/#elif/#else/#endif,
// #pragma code_page and #pragma once, #error. Of an included C header
// (.h or .c) only the directives count; its C declarations are skipped.
// The result is the script's tokens with every macro expanded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "source_files.h"
#include "token.h"

namespace rc16 {

struct Macro {
    std::vector<Token> body;
    bool function_like = false;  // defined with parameters: not expanded
};

using MacroTable = std::map<std::string, Macro>;

// -D options: "NAME" or "NAME=VALUE".
win16::Result<void> define_from_command_line(MacroTable& macros, const std::string& definition);

win16::Result<std::vector<Token>> preprocess(const std::filesystem::path& script, SourceFiles& files,
                                             MacroTable macros);

}  // namespace rc16
