#include <array>
#include <cctype>

#include "code_page.h"
#include "token.h"

namespace rc16 {

namespace {

bool is_identifier_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

constexpr std::array<std::string_view, 10> two_character_punctuation{"||", "&&", "==", "!=", "<=", ">=", "<<", ">>", "##", "::"};
constexpr std::string_view one_character_punctuation = ",(){}|&+-*/%~!=<>^#?:";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class LineLexer {
public:
    LineLexer(std::string_view line, const SourceLocation& where, int code_page)
        : line_(line), where_(where), code_page_(code_page) {}

    win16::Result<std::vector<Token>> run();

private:
    win16::Error fail(const std::string& message) const { return error_at(where_, message); }
    win16::Result<Token> number();
    win16::Result<Token> string();
    Token make(Token::Kind kind, std::string text) const {
        Token token;
        token.kind = kind;
        token.text = std::move(text);
        token.where = where_;
        return token;
    }

    std::string_view line_;
    size_t i_ = 0;
    SourceLocation where_;
    int code_page_;
};

win16::Result<Token> LineLexer::number() {
    const size_t start = i_;
    uint64_t value = 0;
    if (line_[i_] == '0' && i_ + 1 < line_.size() && (line_[i_ + 1] == 'x' || line_[i_ + 1] == 'X')) {
        i_ += 2;
        if (i_ >= line_.size() || hex_value(line_[i_]) < 0) return fail("malformed hexadecimal number");
        while (i_ < line_.size() && hex_value(line_[i_]) >= 0) {
            value = value * 16 + static_cast<uint64_t>(hex_value(line_[i_++]));
            if (value > 0xFFFFFFFF) return fail("number too large: " + std::string(line_.substr(start, i_ - start)));
        }
    } else {
        // Leading zeros are decimal, as the resource compiler reads them.
        while (i_ < line_.size() && std::isdigit(static_cast<unsigned char>(line_[i_]))) {
            value = value * 10 + static_cast<uint64_t>(line_[i_++] - '0');
            if (value > 0xFFFFFFFF) return fail("number too large: " + std::string(line_.substr(start, i_ - start)));
        }
    }
    Token token = make(Token::Kind::number, {});
    token.number = static_cast<uint32_t>(value);
    while (i_ < line_.size() && std::string_view("lLuU").find(line_[i_]) != std::string_view::npos) {
        if (line_[i_] == 'l' || line_[i_] == 'L') token.is_long = true;
        ++i_;
    }
    if (i_ < line_.size() && is_identifier_char(line_[i_]))
        return fail("malformed number: " + std::string(line_.substr(start, i_ + 1 - start)));
    token.text = std::string(line_.substr(start, i_ - start));
    return token;
}

win16::Result<Token> LineLexer::string() {
    ++i_;  // the opening quote
    std::string bytes;
    std::string raw;  // text in the script's code page, converted in one piece
    auto flush = [&]() -> win16::Result<void> {
        auto converted = to_ansi(raw, code_page_);
        if (!converted)
            return fail(code_page_ == code_page_utf8 ? "a string holds a character that Windows-1252 lacks, or malformed UTF-8"
                                                     : "malformed text in a string");
        bytes += *converted;
        raw.clear();
        return {};
    };
    for (;;) {
        if (i_ >= line_.size()) return fail("unterminated string");
        const char c = line_[i_++];
        if (c == '"') {
            if (i_ < line_.size() && line_[i_] == '"') {  // "" stands for one quote
                raw.push_back('"');
                ++i_;
                continue;
            }
            break;
        }
        if (c != '\\') {
            raw.push_back(c);
            continue;
        }
        if (auto r = flush(); !r) return r.error();
        if (i_ >= line_.size()) return fail("unterminated string");
        const char e = line_[i_++];
        switch (e) {
        case 'n': bytes.push_back('\n'); break;
        case 'r': bytes.push_back('\r'); break;
        case 't': bytes.push_back('\t'); break;
        case 'a': bytes.push_back('\a'); break;
        case 'b': bytes.push_back('\b'); break;
        case 'f': bytes.push_back('\f'); break;
        case 'v': bytes.push_back('\v'); break;
        case '\\': case '"': case '\'': case '?': bytes.push_back(e); break;
        case 'x': {
            int value = 0, digits = 0;
            for (; digits < 2 && i_ < line_.size() && hex_value(line_[i_]) >= 0; ++digits)
                value = value * 16 + hex_value(line_[i_++]);
            if (digits == 0) return fail("\\x without hexadecimal digits");
            bytes.push_back(static_cast<char>(value));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0', digits = 1;
                for (; digits < 3 && i_ < line_.size() && line_[i_] >= '0' && line_[i_] <= '7'; ++digits)
                    value = value * 8 + (line_[i_++] - '0');
                if (value > 0xFF) return fail("octal escape above \\377");
                bytes.push_back(static_cast<char>(value));
                break;
            }
            return fail(std::string("unknown escape \\") + e);
        }
    }
    if (auto r = flush(); !r) return r.error();
    return make(Token::Kind::string, std::move(bytes));
}

win16::Result<std::vector<Token>> LineLexer::run() {
    std::vector<Token> tokens;
    while (i_ < line_.size()) {
        const char c = line_[i_];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i_;
        } else if (c == 'L' && i_ + 1 < line_.size() && line_[i_ + 1] == '"') {
            return fail("wide strings (L\"...\") are not supported");
        } else if (is_identifier_start(c)) {
            const size_t start = i_;
            while (i_ < line_.size() && is_identifier_char(line_[i_])) ++i_;
            tokens.push_back(make(Token::Kind::identifier, std::string(line_.substr(start, i_ - start))));
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            auto token = number();
            if (!token) return token.error();
            tokens.push_back(std::move(*token));
        } else if (c == '"') {
            auto token = string();
            if (!token) return token.error();
            tokens.push_back(std::move(*token));
        } else {
            std::string_view rest = line_.substr(i_);
            std::string punctuation;
            for (auto two : two_character_punctuation)
                if (rest.substr(0, 2) == two) punctuation = std::string(two);
            if (punctuation.empty() && one_character_punctuation.find(c) != std::string_view::npos) punctuation = c;
            if (punctuation.empty()) return fail(std::string("unexpected character '") + c + "'");
            i_ += punctuation.size();
            tokens.push_back(make(Token::Kind::punctuation, std::move(punctuation)));
        }
    }
    return tokens;
}

}  // namespace

bool Token::is_keyword(std::string_view keyword) const {
    if (kind != Kind::identifier || text.size() != keyword.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(keyword[i])))
            return false;
    return true;
}

std::string Token::describe() const {
    switch (kind) {
    case Kind::end: return "the end of the script";
    case Kind::string: return "the string \"" + text + "\"";
    default: return "'" + text + "'";
    }
}

win16::Result<std::vector<Token>> lex_line(std::string_view line, const SourceLocation& where, int code_page) {
    return LineLexer(line, where, code_page).run();
}

}  // namespace rc16
