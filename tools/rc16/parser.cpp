#include "parser.h"

#include <array>
#include <optional>

#include "expression.h"
#include "ne/ne_format.h"
#include "token_cursor.h"
#include "win16/styles.h"

namespace rc16 {

namespace {

using win16::Result;
using win16::ne::ControlClass;
using win16::ne::DialogItem;
using win16::ne::ResourceId;

constexpr uint32_t control_base_style = WS_CHILD | WS_VISIBLE;
constexpr uint32_t default_dialog_style = WS_POPUP | WS_BORDER | WS_SYSMENU;

// The control statements that differ only in class and default style.
struct ControlStatement {
    const char* keyword;
    ControlClass control_class;
    uint32_t default_style;
    bool has_text;
};

constexpr std::array<ControlStatement, 11> control_statements{{
    {"LTEXT", ControlClass::static_text, SS_LEFT | WS_GROUP, true},
    {"RTEXT", ControlClass::static_text, SS_RIGHT | WS_GROUP, true},
    {"CTEXT", ControlClass::static_text, SS_CENTER | WS_GROUP, true},
    {"PUSHBUTTON", ControlClass::button, BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", ControlClass::button, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", ControlClass::button, BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", ControlClass::button, BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", ControlClass::button, BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", ControlClass::button, BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", ControlClass::button, BS_GROUPBOX, true},
    {"EDITTEXT", ControlClass::edit, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
}};

constexpr std::array<const char*, 13> unsupported_resource_types{
    "MENU", "MENUEX", "ACCELERATORS", "CURSOR", "FONT", "FONTDIR", "VERSIONINFO", "DIALOGEX",
    "MESSAGETABLE", "HTML", "TEXTINCLUDE", "DLGINCLUDE", "TOOLBAR"};

constexpr std::array<const char*, 3> unsupported_statements{"LANGUAGE", "VERSION", "CHARACTERISTICS"};

class ScriptParser {
public:
    explicit ScriptParser(const std::vector<Token>& tokens) : cursor_(tokens) {}

    Result<Script> parse();

private:
    Result<Statement> statement();
    Result<uint16_t> memory_options();
    Result<void> begin_block(std::string_view what);
    bool end_block();
    Result<ResourceId> resource_id(std::string_view what);
    Result<Statement> string_table();
    Result<Statement> dialog(ResourceId name, const SourceLocation& where);
    struct DialogStyle {
        std::optional<uint32_t> given;  // by STYLE
        bool caption = false;           // a CAPTION statement was seen
    };
    Result<void> dialog_option(win16::ne::DialogTemplate& dialog, DialogStyle& style);
    Result<DialogItem> control();
    Result<std::vector<uint8_t>> raw_data();
    Result<std::string> file_name(std::string_view what);

    Result<int64_t> number(std::string_view what);
    Result<int16_t> coordinate(std::string_view what);
    Result<uint16_t> control_id();
    Result<uint32_t> style_list(uint32_t start);
    Result<void> comma(std::string_view after);

    TokenCursor cursor_;
};

Result<Script> ScriptParser::parse() {
    Script script;
    while (!cursor_.at_end()) {
        auto next = statement();
        if (!next) return next.error();
        script.statements.push_back(std::move(*next));
    }
    return script;
}

Result<void> ScriptParser::comma(std::string_view after) {
    return cursor_.expect_punctuation(",", "after " + std::string(after));
}

Result<int64_t> ScriptParser::number(std::string_view what) {
    const Token& start = cursor_.peek();
    if (start.kind == Token::Kind::end || start.kind == Token::Kind::string)
        return cursor_.unexpected(std::string(what) + " (a number)");
    auto value = parse_expression(cursor_, LeftoverNames::are_errors);
    if (!value) return value.error();
    return value->number;
}

Result<int16_t> ScriptParser::coordinate(std::string_view what) {
    const SourceLocation where = cursor_.peek().where;
    auto value = number(what);
    if (!value) return value.error();
    if (*value < -32768 || *value > 32767)
        return error_at(where, std::string(what) + " " + std::to_string(*value) + " is outside -32768 to 32767");
    return static_cast<int16_t>(*value);
}

Result<uint16_t> ScriptParser::control_id() {
    const SourceLocation where = cursor_.peek().where;
    auto value = number("the control id");
    if (!value) return value.error();
    if (*value < -32768 || *value > 65535)
        return error_at(where, "control id " + std::to_string(*value) + " does not fit 16 bits");
    return static_cast<uint16_t>(*value);
}

// Styles are ORed onto a default; "NOT style" takes bits away.
Result<uint32_t> ScriptParser::style_list(uint32_t start) {
    uint32_t style = start;
    do {
        const bool remove = cursor_.accept_keyword("NOT");
        if (cursor_.peek().kind == Token::Kind::end || cursor_.peek().kind == Token::Kind::string)
            return cursor_.unexpected("a style");
        auto value = parse_expression(cursor_, LeftoverNames::are_errors, precedence::above_bitwise_or);
        if (!value) return value.error();
        const auto bits = static_cast<uint32_t>(value->number);
        style = remove ? style & ~bits : style | bits;
    } while (cursor_.accept_punctuation("|"));
    return style;
}

Result<uint16_t> ScriptParser::memory_options() {
    namespace f = win16::ne::format;
    uint16_t flags = f::resource_default_flags;
    for (;;) {
        if (cursor_.accept_keyword("PRELOAD")) flags |= f::resource_preload;
        else if (cursor_.accept_keyword("LOADONCALL")) flags &= ~f::resource_preload;
        else if (cursor_.accept_keyword("MOVEABLE")) flags |= f::resource_moveable;
        else if (cursor_.accept_keyword("FIXED")) flags &= ~(f::resource_moveable | f::resource_discardable);
        else if (cursor_.accept_keyword("DISCARDABLE")) flags |= f::resource_discardable | f::resource_moveable;
        else if (cursor_.accept_keyword("PURE")) flags |= f::resource_pure;
        else if (cursor_.accept_keyword("IMPURE")) flags &= ~f::resource_pure;
        else return flags;
    }
}

Result<void> ScriptParser::begin_block(std::string_view what) {
    if (cursor_.accept_keyword("BEGIN") || cursor_.accept_punctuation("{")) return {};
    return cursor_.unexpected("BEGIN or { to open " + std::string(what));
}

bool ScriptParser::end_block() { return cursor_.accept_keyword("END") || cursor_.accept_punctuation("}"); }

// A name, as written or quoted, or a number below 32768.
Result<ResourceId> ScriptParser::resource_id(std::string_view what) {
    const Token& token = cursor_.peek();
    if (token.kind == Token::Kind::string) {
        cursor_.next();
        if (token.text.empty()) return error_at(token.where, std::string(what) + " is empty");
        return ResourceId(token.text);
    }
    if (token.kind == Token::Kind::identifier) {
        cursor_.next();
        return ResourceId(token.text);
    }
    const SourceLocation where = token.where;
    auto value = number(what);
    if (!value) return value.error();
    if (*value < 0 || *value > 32767)
        return error_at(where, std::string(what) + " " + std::to_string(*value) + " is outside 0 to 32767");
    return ResourceId(static_cast<uint16_t>(*value));
}

Result<std::string> ScriptParser::file_name(std::string_view what) {
    const Token& token = cursor_.peek();
    if (token.kind != Token::Kind::string) return cursor_.unexpected("the file name of " + std::string(what) + " in quotes");
    cursor_.next();
    return token.text;
}

Result<Statement> ScriptParser::statement() {
    const Token& first = cursor_.peek();
    const SourceLocation where = first.where;
    if (first.is_keyword("STRINGTABLE")) {
        cursor_.next();
        return string_table();
    }
    for (const char* keyword : unsupported_statements)
        if (first.is_keyword(keyword)) return error_at(where, std::string(keyword) + " statements are not supported");

    auto name = resource_id("the resource name");
    if (!name) return name.error();
    const Token& kind = cursor_.peek();
    if (kind.is_keyword("DIALOG")) {
        cursor_.next();
        return dialog(std::move(*name), where);
    }
    for (const char* keyword : unsupported_resource_types)
        if (kind.is_keyword(keyword)) return error_at(kind.where, std::string(keyword) + " resources are not supported");
    if (kind.is_keyword("STRINGTABLE")) return error_at(kind.where, "STRINGTABLE takes no name");

    FileResourceStatement file;
    file.name = *name;
    file.where = where;
    if (cursor_.accept_keyword("BITMAP")) {
        file.kind = FileResourceStatement::Kind::bitmap;
    } else if (cursor_.accept_keyword("ICON")) {
        file.kind = FileResourceStatement::Kind::icon;
    } else if (cursor_.accept_keyword("RCDATA")) {
        file.type = ResourceId(win16::ne::resource_type::rcdata);
    } else {
        if (kind.kind == Token::Kind::end) return cursor_.unexpected("the resource type after " + name->to_string());
        auto type = resource_id("the resource type");
        if (!type) return type.error();
        file.type = std::move(*type);
    }
    auto flags = memory_options();
    if (!flags) return flags.error();
    file.flags = *flags;
    if (file.kind == FileResourceStatement::Kind::user &&
        (cursor_.peek().is_keyword("BEGIN") || cursor_.peek().is_punctuation("{"))) {
        auto data = raw_data();
        if (!data) return data.error();
        return Statement(InlineResourceStatement{file.type, file.name, file.flags, std::move(*data), where});
    }
    auto path = file_name("the resource");
    if (!path) return path.error();
    file.file_name = std::move(*path);
    return Statement(std::move(file));
}

Result<Statement> ScriptParser::string_table() {
    StringTableStatement table;
    table.where = cursor_.peek().where;
    auto flags = memory_options();
    if (!flags) return flags.error();
    table.flags = *flags;
    if (auto r = begin_block("the string table"); !r) return r.error();
    while (!end_block()) {
        if (cursor_.at_end()) return cursor_.unexpected("END to close the string table");
        StringEntry entry;
        entry.where = cursor_.peek().where;
        auto id = number("the string id");
        if (!id) return id.error();
        if (*id < 0 || *id > 65535)
            return error_at(entry.where, "string id " + std::to_string(*id) + " is outside 0 to 65535");
        entry.id = static_cast<uint16_t>(*id);
        cursor_.accept_punctuation(",");
        if (cursor_.peek().kind != Token::Kind::string) return cursor_.unexpected("the text of string " + std::to_string(*id));
        // Strings written side by side are one string.
        while (cursor_.peek().kind == Token::Kind::string) entry.text += cursor_.next().text;
        table.strings.push_back(std::move(entry));
    }
    return Statement(std::move(table));
}

Result<void> ScriptParser::dialog_option(win16::ne::DialogTemplate& dialog, DialogStyle& style) {
    const Token& option = cursor_.peek();
    if (cursor_.accept_keyword("STYLE")) {
        auto value = style_list(0);
        if (!value) return value.error();
        style.given = *value;
    } else if (cursor_.accept_keyword("CAPTION")) {
        if (cursor_.peek().kind != Token::Kind::string) return cursor_.unexpected("the caption in quotes");
        dialog.caption = cursor_.next().text;
        style.caption = true;
    } else if (cursor_.accept_keyword("FONT")) {
        const SourceLocation where = cursor_.peek().where;
        auto size = number("the point size");
        if (!size) return size.error();
        if (*size < 1 || *size > 0xFFFF) return error_at(where, "point size " + std::to_string(*size) + " is out of range");
        if (auto r = comma("the point size"); !r) return r;
        if (cursor_.peek().kind != Token::Kind::string) return cursor_.unexpected("the font name in quotes");
        dialog.font = win16::ne::DialogFont{static_cast<uint16_t>(*size), cursor_.next().text};
    } else if (cursor_.accept_keyword("CLASS")) {
        const Token& name = cursor_.peek();
        if (name.kind != Token::Kind::string && name.kind != Token::Kind::identifier)
            return cursor_.unexpected("the dialog class name");
        dialog.class_name = cursor_.next().text;
    } else if (cursor_.accept_keyword("MENU")) {
        auto menu = resource_id("the menu name");
        if (!menu) return menu.error();
        dialog.menu = std::move(*menu);
    } else if (option.is_keyword("EXSTYLE") || option.is_keyword("LANGUAGE") || option.is_keyword("VERSION") ||
               option.is_keyword("CHARACTERISTICS")) {
        return error_at(option.where, option.text + " is a Win32 dialog option, which 16-bit dialogs do not have");
    } else {
        return cursor_.unexpected("a dialog option (STYLE, CAPTION, FONT, CLASS, MENU) or BEGIN");
    }
    return {};
}

Result<Statement> ScriptParser::dialog(ResourceId name, const SourceLocation& where) {
    DialogStatement statement;
    statement.name = std::move(name);
    statement.where = where;
    auto flags = memory_options();
    if (!flags) return flags.error();
    statement.flags = *flags;
    auto& dialog = statement.dialog;
    const std::array<std::pair<int16_t*, const char*>, 4> frame{
        {{&dialog.x, "x"}, {&dialog.y, "y"}, {&dialog.cx, "the width"}, {&dialog.cy, "the height"}}};
    for (size_t i = 0; i < frame.size(); ++i) {
        if (i > 0)
            if (auto r = comma(frame[i - 1].second); !r) return r.error();
        auto value = coordinate(frame[i].second);
        if (!value) return value.error();
        *frame[i].first = *value;
    }
    DialogStyle style;
    while (!cursor_.peek().is_keyword("BEGIN") && !cursor_.peek().is_punctuation("{")) {
        if (cursor_.at_end()) return cursor_.unexpected("BEGIN to open the dialog's controls");
        if (auto r = dialog_option(dialog, style); !r) return r.error();
    }
    // CAPTION and FONT add their styles whatever STYLE says, in any order.
    dialog.style = style.given.value_or(default_dialog_style);
    if (style.caption) dialog.style |= WS_CAPTION;
    if (dialog.font) dialog.style |= DS_SETFONT;
    cursor_.next();  // BEGIN
    while (!end_block()) {
        if (cursor_.at_end()) return cursor_.unexpected("END to close the dialog");
        auto item = control();
        if (!item) return item.error();
        dialog.items.push_back(std::move(*item));
    }
    if (dialog.items.size() > 255)
        return error_at(statement.where, "a dialog holds at most 255 controls, this one has " + std::to_string(dialog.items.size()));
    return Statement(std::move(statement));
}

Result<DialogItem> ScriptParser::control() {
    const Token& keyword = cursor_.peek();
    if (keyword.kind != Token::Kind::identifier) return cursor_.unexpected("a control statement");
    cursor_.next();
    DialogItem item;
    auto rectangle = [&](bool size_optional) -> Result<bool> {
        auto x = coordinate("x");
        if (!x) return x.error();
        if (auto r = comma("x"); !r) return r.error();
        auto y = coordinate("y");
        if (!y) return y.error();
        item.x = *x;
        item.y = *y;
        if (size_optional && !cursor_.peek().is_punctuation(",")) return false;
        if (auto r = comma("y"); !r) return r.error();
        auto cx = coordinate("the width");
        if (!cx) return cx.error();
        if (auto r = comma("the width"); !r) return r.error();
        auto cy = coordinate("the height");
        if (!cy) return cy.error();
        item.cx = *cx;
        item.cy = *cy;
        return true;
    };
    auto text_or_number = [&]() -> Result<std::variant<std::string, uint16_t>> {
        const Token& token = cursor_.peek();
        if (token.kind == Token::Kind::string) return std::variant<std::string, uint16_t>(cursor_.next().text);
        if (token.kind == Token::Kind::identifier) return std::variant<std::string, uint16_t>(cursor_.next().text);
        auto value = number("the control text");
        if (!value) return value.error();
        if (*value < 0 || *value > 65535) return error_at(token.where, "resource number out of range");
        return std::variant<std::string, uint16_t>(static_cast<uint16_t>(*value));
    };
    auto optional_style = [&](uint32_t start) -> Result<uint32_t> {
        if (!cursor_.accept_punctuation(",")) return start;
        return style_list(start);
    };

    for (const auto& statement : control_statements) {
        if (!keyword.is_keyword(statement.keyword)) continue;
        item.window_class = statement.control_class;
        if (statement.has_text) {
            if (cursor_.peek().kind != Token::Kind::string) return cursor_.unexpected("the control's text in quotes");
            item.text = cursor_.next().text;
            if (auto r = comma("the text"); !r) return r.error();
        } else {
            item.text = std::string();
        }
        auto id = control_id();
        if (!id) return id.error();
        item.id = *id;
        if (auto r = comma("the control id"); !r) return r.error();
        if (auto r = rectangle(false); !r) return r.error();
        auto style = optional_style(control_base_style | statement.default_style);
        if (!style) return style.error();
        item.style = *style;
        return item;
    }
    if (keyword.is_keyword("ICON")) {
        item.window_class = ControlClass::static_text;
        auto text = text_or_number();
        if (!text) return text.error();
        item.text = std::move(*text);
        if (auto r = comma("the icon name"); !r) return r.error();
        auto id = control_id();
        if (!id) return id.error();
        item.id = *id;
        if (auto r = comma("the control id"); !r) return r.error();
        auto sized = rectangle(true);
        if (!sized) return sized.error();
        uint32_t style = control_base_style | SS_ICON;
        if (*sized) {
            auto given = optional_style(style);
            if (!given) return given.error();
            style = *given;
        }
        item.style = style;
        return item;
    }
    if (keyword.is_keyword("CONTROL")) {
        auto text = text_or_number();
        if (!text) return text.error();
        item.text = std::move(*text);
        if (auto r = comma("the text"); !r) return r.error();
        auto id = control_id();
        if (!id) return id.error();
        item.id = *id;
        if (auto r = comma("the control id"); !r) return r.error();
        const Token& class_token = cursor_.peek();
        if (class_token.kind != Token::Kind::string && class_token.kind != Token::Kind::identifier)
            return cursor_.unexpected("the control's class");
        cursor_.next();
        if (class_token.text.empty()) return error_at(class_token.where, "the control's class is empty");
        if (auto predefined = win16::ne::predefined_control_class(class_token.text))
            item.window_class = *predefined;
        else
            item.window_class = class_token.text;
        if (auto r = comma("the class"); !r) return r.error();
        auto style = style_list(control_base_style);
        if (!style) return style.error();
        item.style = *style;
        if (auto r = comma("the style"); !r) return r.error();
        if (auto r = rectangle(false); !r) return r.error();
        return item;
    }
    return error_at(keyword.where, "'" + keyword.text +
                                       "' is not a control statement rc16 knows (LTEXT, RTEXT, CTEXT, PUSHBUTTON, "
                                       "DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON, "
                                       "GROUPBOX, EDITTEXT, ICON, CONTROL)");
}

// Numbers are 16-bit words, or 32-bit with the L suffix; strings give their
// bytes without a terminator.
Result<std::vector<uint8_t>> ScriptParser::raw_data() {
    if (auto r = begin_block("the data"); !r) return r.error();
    std::vector<uint8_t> data;
    while (!end_block()) {
        if (cursor_.at_end()) return cursor_.unexpected("END to close the data");
        const Token& token = cursor_.peek();
        if (token.kind == Token::Kind::string) {
            cursor_.next();
            data.insert(data.end(), token.text.begin(), token.text.end());
        } else {
            auto value = parse_expression(cursor_, LeftoverNames::are_errors);
            if (!value) return value.error();
            const auto bits = static_cast<uint32_t>(value->number);
            const int bytes = value->is_long ? 4 : 2;
            if (!value->is_long && (value->number < -32768 || value->number > 65535))
                return error_at(token.where, std::to_string(value->number) + " does not fit a 16-bit word; write it with L");
            for (int i = 0; i < bytes; ++i) data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
        cursor_.accept_punctuation(",");
    }
    return data;
}

}  // namespace

win16::Result<Script> parse_script(const std::vector<Token>& tokens) { return ScriptParser(tokens).parse(); }

}  // namespace rc16
