#include "preprocessor.h"

#include <cctype>
#include <set>

#include "code_page.h"
#include "expression.h"

namespace rc16 {

namespace {

namespace fs = std::filesystem;

constexpr int max_include_depth = 32;
// Bounds that keep a hostile script from exhausting the stack, the memory or
// the time: macros that expand each other in a long chain or double at each
// level, headers that include the next one twice.
constexpr int max_macro_nesting = 256;
constexpr std::size_t max_line_tokens = std::size_t{1} << 16;    // one line or condition, expanded
constexpr std::size_t max_script_tokens = std::size_t{1} << 20;  // the whole script, expanded
constexpr std::size_t max_included_bytes = std::size_t{32} << 20;
constexpr int max_includes = 4096;

// Comments become blanks, so that tokens and line numbers stay where they
// were; quoted text is left alone.
std::string strip_comments(const std::string& text) {
    std::string out = text;
    enum class State { code, string, character, line_comment, block_comment } state = State::code;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case State::code:
            if (c == '"') {
                state = State::string;
            } else if (c == '\'') {
                state = State::character;
            } else if (c == '/' && next == '/') {
                state = State::line_comment;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = State::block_comment;
                out[i] = out[i + 1] = ' ';
                ++i;
            }
            break;
        case State::string:
        case State::character:
            if (c == '\\' && next != '\n') ++i;
            else if ((c == '"' && state == State::string) || (c == '\'' && state == State::character) || c == '\n')
                state = State::code;
            break;
        case State::line_comment:
            if (c == '\n') state = State::code;
            else out[i] = ' ';
            break;
        case State::block_comment:
            if (c == '*' && next == '/') {
                state = State::code;
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        }
    }
    return out;
}

struct LogicalLine {
    std::string text;
    int line = 0;  // where it starts
};

// Lines ended by a backslash continue on the next line.
std::vector<LogicalLine> logical_lines(const std::string& text) {
    std::vector<LogicalLine> lines;
    int number = 1;
    size_t start = 0;
    LogicalLine pending;
    bool continuing = false;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        if (!continuing) pending = LogicalLine{{}, number};
        const bool continues = !piece.empty() && piece.back() == '\\';
        if (continues) piece.pop_back();
        pending.text += piece;
        continuing = continues;
        if (!continuing) lines.push_back(std::move(pending));
        ++number;
        if (end == text.size()) break;
        start = end + 1;
    }
    if (continuing) lines.push_back(std::move(pending));
    return lines;
}

bool is_c_header(const fs::path& path) {
    std::string extension = path.extension().string();
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".h" || extension == ".c" || extension == ".hpp";
}

std::string trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

struct Conditional {
    bool active = false;        // this branch is being read
    bool branch_taken = false;  // some branch of this #if was taken
    bool else_seen = false;
    SourceLocation where;
};

class Preprocessor {
public:
    Preprocessor(SourceFiles& files, MacroTable macros) : files_(files), macros_(std::move(macros)) {}

    win16::Result<std::vector<Token>> run(const fs::path& script) {
        auto file = files_.load_script(script);
        if (!file) return file.error();
        if (auto r = process(*file, 0); !r) return r.error();
        return std::move(output_);
    }

private:
    win16::Result<void> process(const SourceFile& file, int depth);
    win16::Result<void> directive(const SourceFile& file, const std::string& text, const SourceLocation& where,
                                  std::vector<Conditional>& conditionals, int depth);
    // Expands one line (or #if condition) into `out`.
    win16::Result<void> expand_line(const std::vector<Token>& tokens, std::vector<Token>& out,
                                    const SourceLocation& where);
    win16::Result<void> expand(const std::vector<Token>& tokens, std::vector<Token>& out, std::set<std::string>& hidden,
                               const SourceLocation* use_site, int nesting);
    win16::Result<bool> evaluate_condition(const std::string& text, const SourceLocation& where);
    bool active(const std::vector<Conditional>& conditionals) const {
        return conditionals.empty() || conditionals.back().active;
    }

    SourceFiles& files_;
    MacroTable macros_;
    std::vector<Token> output_;
    std::set<fs::path> once_files_;
    int code_page_ = code_page_ansi;
    // What the bounds above count.
    std::size_t line_start_ = 0;  // where in `out` the line being expanded began
    const SourceLocation* line_where_ = nullptr;
    std::size_t included_bytes_ = 0;
    int includes_ = 0;
};

win16::Result<void> Preprocessor::process(const SourceFile& file, int depth) {
    const bool header = is_c_header(file.path);
    std::vector<Conditional> conditionals;
    for (const auto& line : logical_lines(strip_comments(file.contents))) {
        const SourceLocation where{file.display, line.line};
        const std::string text = trim(line.text);
        if (!text.empty() && text[0] == '#') {
            if (auto r = directive(file, trim(std::string_view(text).substr(1)), where, conditionals, depth); !r)
                return r;
            continue;
        }
        if (header || !active(conditionals) || text.empty()) continue;
        auto tokens = lex_line(text, where, code_page_);
        if (!tokens) return tokens.error();
        if (auto r = expand_line(*tokens, output_, where); !r) return r;
        if (output_.size() > max_script_tokens)
            return error_at(where, "the script expands to more than " + std::to_string(max_script_tokens) + " tokens");
    }
    if (!conditionals.empty()) return error_at(conditionals.back().where, "#if without #endif");
    return {};
}

win16::Result<void> Preprocessor::expand_line(const std::vector<Token>& tokens, std::vector<Token>& out,
                                              const SourceLocation& where) {
    line_start_ = out.size();
    line_where_ = &where;
    std::set<std::string> hidden;
    return expand(tokens, out, hidden, nullptr, 0);
}

win16::Result<void> Preprocessor::expand(const std::vector<Token>& tokens, std::vector<Token>& out,
                                         std::set<std::string>& hidden, const SourceLocation* use_site, int nesting) {
    if (nesting > max_macro_nesting)
        return error_at(*line_where_, "macros nested too deeply (more than " + std::to_string(max_macro_nesting) +
                                          " macros expanding one another)");
    if (out.size() - line_start_ + tokens.size() > max_line_tokens)
        return error_at(*line_where_, "the line expands to more than " + std::to_string(max_line_tokens) + " tokens");
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token token = tokens[i];
        if (use_site) token.where = *use_site;
        auto macro = token.kind == Token::Kind::identifier ? macros_.find(token.text) : macros_.end();
        if (macro == macros_.end() || hidden.count(token.text)) {
            out.push_back(std::move(token));
            continue;
        }
        if (macro->second.function_like) {
            if (i + 1 < tokens.size() && tokens[i + 1].is_punctuation("("))
                return error_at(token.where, "'" + token.text + "' is a macro with parameters, which rc16 does not expand");
            out.push_back(std::move(token));
            continue;
        }
        hidden.insert(token.text);
        auto r = expand(macro->second.body, out, hidden, &token.where, nesting + 1);
        hidden.erase(token.text);
        if (!r) return r;
    }
    return {};
}

win16::Result<bool> Preprocessor::evaluate_condition(const std::string& text, const SourceLocation& where) {
    auto tokens = lex_line(text, where, code_page_);
    if (!tokens) return tokens.error();
    // "defined NAME" and "defined(NAME)" are decided before any expansion.
    std::vector<Token> resolved;
    for (size_t i = 0; i < tokens->size(); ++i) {
        const Token& token = (*tokens)[i];
        if (token.kind != Token::Kind::identifier || token.text != "defined") {
            resolved.push_back(token);
            continue;
        }
        const bool parenthesised = i + 1 < tokens->size() && (*tokens)[i + 1].is_punctuation("(");
        const size_t name_at = i + (parenthesised ? 2 : 1);
        if (name_at >= tokens->size() || (*tokens)[name_at].kind != Token::Kind::identifier)
            return error_at(where, "defined needs a name");
        if (parenthesised && (name_at + 1 >= tokens->size() || !(*tokens)[name_at + 1].is_punctuation(")")))
            return error_at(where, "defined( needs a closing parenthesis");
        Token value = token;
        value.kind = Token::Kind::number;
        value.number = macros_.count((*tokens)[name_at].text) ? 1 : 0;
        value.text = std::to_string(value.number);
        resolved.push_back(value);
        i = name_at + (parenthesised ? 1 : 0);
    }
    std::vector<Token> expanded;
    if (auto r = expand_line(resolved, expanded, where); !r) return r.error();
    if (expanded.empty()) return error_at(where, "#if without a condition");
    TokenCursor cursor(expanded, where);
    auto value = parse_expression(cursor, LeftoverNames::are_zero);
    if (!value) return value.error();
    if (!cursor.at_end()) return cursor.unexpected("the end of the condition");
    return value->number != 0;
}

win16::Result<void> Preprocessor::directive(const SourceFile& file, const std::string& text,
                                            const SourceLocation& where, std::vector<Conditional>& conditionals,
                                            int depth) {
    size_t name_end = 0;
    while (name_end < text.size() && (std::isalnum(static_cast<unsigned char>(text[name_end])) || text[name_end] == '_'))
        ++name_end;
    const std::string name = text.substr(0, name_end);
    const std::string rest = trim(std::string_view(text).substr(name_end));

    // Conditionals are followed even inside skipped text, to find their ends.
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        Conditional conditional;
        conditional.where = where;
        if (active(conditionals)) {
            bool value = false;
            if (name == "if") {
                auto result = evaluate_condition(rest, where);
                if (!result) return result.error();
                value = *result;
            } else {
                auto tokens = lex_line(rest, where, code_page_);
                if (!tokens) return tokens.error();
                if (tokens->size() != 1 || (*tokens)[0].kind != Token::Kind::identifier)
                    return error_at(where, "#" + name + " needs one name");
                value = macros_.count((*tokens)[0].text) == (name == "ifdef" ? 1u : 0u);
            }
            conditional.active = value;
            conditional.branch_taken = value;
        } else {
            conditional.branch_taken = true;  // a skipped #if takes no branch
        }
        conditionals.push_back(conditional);
        return {};
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (conditionals.empty()) return error_at(where, "#" + name + " without #if");
        Conditional& current = conditionals.back();
        if (name == "endif") {
            conditionals.pop_back();
            return {};
        }
        if (current.else_seen) return error_at(where, "#" + name + " after #else");
        if (name == "else") {
            current.else_seen = true;
            current.active = !current.branch_taken;
            current.branch_taken = true;
            return {};
        }
        current.active = false;
        if (!current.branch_taken) {
            auto result = evaluate_condition(rest, where);
            if (!result) return result.error();
            current.active = *result;
            current.branch_taken = *result;
        }
        return {};
    }
    if (!active(conditionals)) return {};

    if (name == "include") {
        if (depth >= max_include_depth) return error_at(where, "#include nested too deeply");
        if (rest.size() < 2 || !((rest.front() == '"' && rest.back() == '"') || (rest.front() == '<' && rest.back() == '>')))
            return error_at(where, "#include needs \"file\" or <file>");
        if (++includes_ > max_includes)
            return error_at(where, "more than " + std::to_string(max_includes) + " #include lines were followed");
        auto included = files_.load_include(rest.substr(1, rest.size() - 2), rest.front() == '<', file, where);
        if (!included) return included.error();
        included_bytes_ += included->contents.size();
        if (included_bytes_ > max_included_bytes)
            return error_at(where, "the included files come to more than " + std::to_string(max_included_bytes >> 20) +
                                       " MB in all");
        if (once_files_.count(included->path)) return {};
        const int saved_code_page = code_page_;
        auto r = process(*included, depth + 1);
        code_page_ = saved_code_page;
        return r;
    }
    if (name == "define") {
        size_t macro_end = 0;
        while (macro_end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[macro_end])) || rest[macro_end] == '_'))
            ++macro_end;
        if (macro_end == 0 || std::isdigit(static_cast<unsigned char>(rest[0])))
            return error_at(where, "#define needs a name");
        Macro macro;
        std::string body = rest.substr(macro_end);
        if (!body.empty() && body[0] == '(') {
            macro.function_like = true;
        } else {
            auto tokens = lex_line(body, where, code_page_);
            if (!tokens) return tokens.error();
            macro.body = std::move(*tokens);
        }
        macros_[rest.substr(0, macro_end)] = std::move(macro);
        return {};
    }
    if (name == "undef") {
        macros_.erase(rest);
        return {};
    }
    if (name == "pragma") {
        if (rest == "once") {
            once_files_.insert(file.path);
            return {};
        }
        auto tokens = lex_line(rest, where, code_page_);
        if (!tokens) return tokens.error();
        if (!tokens->empty() && (*tokens)[0].is_keyword("code_page")) {
            if (tokens->size() != 4 || !(*tokens)[1].is_punctuation("(") || (*tokens)[2].kind != Token::Kind::number ||
                !(*tokens)[3].is_punctuation(")"))
                return error_at(where, "#pragma code_page needs a number: code_page(65001)");
            const int code_page = static_cast<int>((*tokens)[2].number);
            if (!code_page_supported(code_page))
                return error_at(where, "code page " + std::to_string(code_page) + " is not supported (1252 or 65001)");
            code_page_ = code_page;
        }
        return {};  // other pragmas are for other compilers
    }
    if (name == "error") return error_at(where, "#error " + rest);
    if (name.empty()) return {};  // a lone #
    return error_at(where, "unknown directive #" + name);
}

}  // namespace

win16::Result<void> define_from_command_line(MacroTable& macros, const std::string& definition) {
    const size_t equals = definition.find('=');
    const std::string name = definition.substr(0, equals);
    const std::string value = equals == std::string::npos ? "1" : definition.substr(equals + 1);
    if (name.empty()) return win16::make_error("-D needs a name");
    auto where = SourceLocation{std::make_shared<const std::string>("<command line>"), 0};
    auto tokens = lex_line(value, where, code_page_ansi);
    if (!tokens) return tokens.error();
    macros[name] = Macro{std::move(*tokens), false};
    return {};
}

win16::Result<std::vector<Token>> preprocess(const fs::path& script, SourceFiles& files, MacroTable macros) {
    if (auto r = define_from_command_line(macros, "RC_INVOKED=1"); !r) return r.error();
    return Preprocessor(files, std::move(macros)).run(script);
}

}  // namespace rc16
