#include "machine/serve/live_input.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>

#include <windows.h>

namespace machine::serve {
namespace {

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool number(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

constexpr std::array<std::pair<std::string_view, uint8_t>, 24> kNamedKeys{{
    {"Tab", VK_TAB},       {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Space", VK_SPACE},
    {"Backspace", VK_BACK}, {"Delete", VK_DELETE}, {"Home", VK_HOME},    {"End", VK_END},
    {"Left", VK_LEFT},     {"Right", VK_RIGHT},  {"Up", VK_UP},         {"Down", VK_DOWN},
    {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"F1", VK_F1},        {"F2", VK_F2},
    {"F3", VK_F3},         {"F4", VK_F4},        {"F5", VK_F5},         {"F6", VK_F6},
    {"F7", VK_F7},         {"F8", VK_F8},        {"F9", VK_F9},         {"F10", VK_F10},
}};

bool key_code(std::string_view name, uint8_t& vk) {
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        vk = uint8_t(name[0]);
        return true;
    }
    for (const auto& [known, code] : kNamedKeys)
        if (known == name) {
            vk = code;
            return true;
        }
    return false;
}

win16::Error fault(std::string_view line, const std::string& why) {
    return win16::Error{"\"" + std::string(line) + "\": " + why};
}

}  // namespace

win16::Result<LiveInput> parse_input_line(std::string_view line) {
    std::vector<std::string_view> w = words_of(line);
    LiveInput in;
    if (w.empty()) return fault(line, "no input");
    if (w[0] == "mouse") {
        in.kind = LiveInput::Kind::mouse;
        if (w.size() != 4 || !number(w[2], in.x) || !number(w[3], in.y))
            return fault(line, "takes mouse move|down|up|double X Y");
        if (w[1] == "move") in.action = win16::MouseAction::move;
        else if (w[1] == "down") in.action = win16::MouseAction::left_down;
        else if (w[1] == "up") in.action = win16::MouseAction::left_up;
        else if (w[1] == "double") in.kind = LiveInput::Kind::double_click;
        else return fault(line, "the mouse can move, go down or up, or double-click");
        return in;
    }
    if (w[0] == "key") {
        in.kind = LiveInput::Kind::key;
        if (w.size() < 2 || !key_code(w[1], in.virtual_key)) return fault(line, "names no key the page sends");
        for (size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "shift") in.shift = true;
            else if (w[i] == "ctrl") in.ctrl = true;
            else if (w[i] == "alt") in.alt = true;
            else return fault(line, "a key takes shift, ctrl or alt after it");
        }
        if (in.alt && (in.shift || in.ctrl)) return fault(line, "alt goes with no other");
        return in;
    }
    if (w[0] == "char") {
        in.kind = LiveInput::Kind::character;
        int code = 0;
        if (w.size() != 2 || !number(w[1], code) || !((code >= 32 && code <= 126) || (code >= 160 && code <= 255)))
            return fault(line, "takes a character code, 32 to 126 or 160 to 255");
        in.character = uint8_t(code);
        return in;
    }
    if (w[0] == "disk") {
        in.kind = LiveInput::Kind::disk;
        if (w.size() != 3 || w[1].size() != 1 || !number(w[2], in.disk) || in.disk < 0)
            return fault(line, "takes disk LETTER N");
        in.drive = char(w[1][0] & ~0x20);
        if (in.drive < 'A' || in.drive > 'Z') return fault(line, "names no drive");
        return in;
    }
    return fault(line, "is no input the page sends");
}

win16::Result<std::vector<LiveInput>> parse_input_lines(std::string_view body) {
    std::vector<LiveInput> inputs;
    int line_number = 0;
    while (!body.empty()) {
        ++line_number;
        size_t end = body.find('\n');
        std::string_view line = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        if (words_of(line).empty()) continue;
        auto input = parse_input_line(line);
        if (!input) return win16::Error{"line " + std::to_string(line_number) + ": " + input.error().message};
        inputs.push_back(input.value());
    }
    return inputs;
}

bool apply_input(const LiveInput& input, win16::UserInput& user) {
    switch (input.kind) {
    case LiveInput::Kind::mouse: return user.mouse(input.action, input.x, input.y);
    case LiveInput::Kind::double_click:
        // Both presses at one moment: well within the double-click time.
        for (int press = 0; press < 2; ++press)
            if (!user.mouse(win16::MouseAction::left_down, input.x, input.y) ||
                !user.mouse(win16::MouseAction::left_up, input.x, input.y))
                return false;
        return true;
    case LiveInput::Kind::key:
        return input.alt ? user.press_alt_key(input.virtual_key)
                         : user.press_key(input.virtual_key, input.shift, input.ctrl);
    case LiveInput::Kind::character: return user.type_char(input.character);
    case LiveInput::Kind::disk: return user.insert_disk(input.drive, input.disk - 1);
    }
    return false;
}

}  // namespace machine::serve
