// The tokens of resource scripts and of the C headers they include.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source_location.h"
#include "win16/result.h"

namespace rc16 {

struct Token {
    enum class Kind { identifier, number, string, punctuation, end };
    Kind kind = Kind::end;
    std::string text;  // the name, the punctuation, or the string's ANSI bytes
    uint32_t number = 0;
    bool is_long = false;  // a number written with the L suffix
    SourceLocation where;

    bool is_punctuation(std::string_view p) const { return kind == Kind::punctuation && text == p; }
    // Keywords of the script language are matched without regard to case.
    bool is_keyword(std::string_view keyword) const;
    std::string describe() const;  // for messages: the token as written
};

// The tokens of one line; strings are converted from `code_page` to ANSI.
win16::Result<std::vector<Token>> lex_line(std::string_view line, const SourceLocation& where, int code_page);

}  // namespace rc16
