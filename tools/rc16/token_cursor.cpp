#include "token_cursor.h"

namespace rc16 {

TokenCursor::TokenCursor(const std::vector<Token>& tokens, SourceLocation end_location) : tokens_(tokens) {
    end_.kind = Token::Kind::end;
    end_.where = tokens.empty() ? std::move(end_location) : tokens.back().where;
}

const Token& TokenCursor::peek(size_t ahead) const {
    return position_ + ahead < tokens_.size() ? tokens_[position_ + ahead] : end_;
}

const Token& TokenCursor::next() {
    const Token& token = peek();
    if (position_ < tokens_.size()) ++position_;
    return token;
}

bool TokenCursor::accept_punctuation(std::string_view p) {
    if (!peek().is_punctuation(p)) return false;
    next();
    return true;
}

bool TokenCursor::accept_keyword(std::string_view keyword) {
    if (!peek().is_keyword(keyword)) return false;
    next();
    return true;
}

win16::Result<void> TokenCursor::expect_punctuation(std::string_view p, std::string_view context) {
    if (accept_punctuation(p)) return {};
    return unexpected("'" + std::string(p) + "' " + std::string(context));
}

win16::Error TokenCursor::unexpected(std::string_view expected) const {
    return error_at(peek().where, "expected " + std::string(expected) + ", found " + peek().describe());
}

}  // namespace rc16
