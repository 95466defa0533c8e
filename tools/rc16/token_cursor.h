// Walks a token list for the parsers; past the end it keeps returning the
// end token, which carries the location of the last line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "token.h"

namespace rc16 {

class TokenCursor {
public:
    explicit TokenCursor(const std::vector<Token>& tokens, SourceLocation end_location = {});

    const Token& peek(size_t ahead = 0) const;
    const Token& next();
    bool at_end() const { return peek().kind == Token::Kind::end; }
    bool accept_punctuation(std::string_view p);
    bool accept_keyword(std::string_view keyword);
    win16::Result<void> expect_punctuation(std::string_view p, std::string_view context);
    // An error at the next token: "expected X, found Y".
    win16::Error unexpected(std::string_view expected) const;

private:
    const std::vector<Token>& tokens_;
    size_t position_ = 0;
    Token end_;
};

}  // namespace rc16
