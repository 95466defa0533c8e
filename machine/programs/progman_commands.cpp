/*
 * Turns one DDE command string into a list of names with their arguments. parse_dde_commands walks
 * the text from bracket to bracket; for each command command_end finds where it stops, and
 * split_arguments takes apart what its parentheses hold. The first error ends the parse, and
 * commands already read are not returned.
 */
#include "machine/programs/progman_commands.h"

namespace machine::progman {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The end of the command that starts after its '[': the first ']' outside
// double quotes.
size_t command_end(std::string_view text, size_t from) {
    // Quotes are counted from the command's start, so one left open hides every later ] and the
    // search ends in npos.
    bool quoted = false;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        else if (text[i] == ']' && !quoted) return i;
    }
    return std::string_view::npos;
}

win16::Result<std::vector<std::string>> split_arguments(std::string_view list) {
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, was_quoted = false;
    auto finish = [&] {
        // Blanks inside quotes belong to the argument, so only an unquoted one is trimmed.
        arguments.push_back(was_quoted ? current : std::string(trimmed(current)));
        current.clear();
        was_quoted = false;
    };
    for (char c : list) {
        if (c == '"') {
            quoted = !quoted;
            if (quoted) {
                // Only blanks may stand before an opening quote; they are dropped so that they do
                // not join the quoted text.
                if (!trimmed(current).empty()) return win16::make_error("a quote in the middle of an argument");
                current.clear();
            }
            was_quoted = true;
        } else if (c == ',' && !quoted) {
            finish();
        } else if (!(was_quoted && !quoted)) {
            current += c;
        } else if (!is_blank(c)) {
            return win16::make_error("text after a quoted argument");
        }
    }
    if (quoted) return win16::make_error("an argument's quote is not closed");
    // An empty list gives no arguments, but "a," gives two, the second empty, and a lone pair of
    // quotes gives one empty argument.
    if (!arguments.empty() || !trimmed(current).empty() || was_quoted) finish();
    return arguments;
}

}  // namespace

win16::Result<std::vector<DdeCommand>> parse_dde_commands(std::string_view text) {
    std::vector<DdeCommand> commands;
    size_t i = 0;
    while (true) {
        while (i < text.size() && is_blank(text[i])) ++i;
        if (i == text.size()) break;
        if (text[i] != '[') return win16::make_error("a command does not begin with [");
        const size_t end = command_end(text, i + 1);
        if (end == std::string_view::npos) return win16::make_error("a command does not end with ]");
        std::string_view body = trimmed(text.substr(i + 1, end - i - 1));
        DdeCommand command;
        const size_t open = body.find('(');
        if (open == std::string_view::npos) {
            command.name = std::string(body);
        } else {
            // The body holds at least the parenthesis just found, so back() has a character to
            // read.
            if (body.back() != ')') return win16::make_error("the arguments of " + std::string(body) + " are not closed");
            command.name = std::string(trimmed(body.substr(0, open)));
            // For "Add(a,b)" open is 3 and the size 8: three characters from index 4, "a,b".
            auto arguments = split_arguments(body.substr(open + 1, body.size() - open - 2));
            if (!arguments) return arguments.error();
            command.arguments = std::move(*arguments);
        }
        if (command.name.empty()) return win16::make_error("a command without a name");
        commands.push_back(std::move(command));
        i = end + 1;
    }
    if (commands.empty()) return win16::make_error("no command");
    return commands;
}

}  // namespace machine::progman
