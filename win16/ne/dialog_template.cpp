#include "ne/dialog_template.h"

#include <array>
#include <utility>

#include "ne/byte_reader.h"
#include "ne/byte_writer.h"

namespace win16::ne {

namespace {

constexpr uint8_t ordinal_marker = 0xFF;
constexpr uint8_t first_class_byte = 0x80;

constexpr std::array<std::pair<const char*, ControlClass>, 6> predefined_classes{{
    {"BUTTON", ControlClass::button},
    {"EDIT", ControlClass::edit},
    {"STATIC", ControlClass::static_text},
    {"LISTBOX", ControlClass::listbox},
    {"SCROLLBAR", ControlClass::scrollbar},
    {"COMBOBOX", ControlClass::combobox},
}};

Result<void> write_string(ByteWriter& out, const std::string& text, const std::string& what) {
    if (text.find('\0') != std::string::npos) return make_error(what + " contains a zero byte");
    out.append(text);
    out.u8(0);
    return {};
}

Result<void> write_text_or_number(ByteWriter& out, const std::variant<std::string, uint16_t>& value,
                                  const std::string& what) {
    if (const auto* number = std::get_if<uint16_t>(&value)) {
        out.u8(ordinal_marker);
        out.u16(*number);
        return {};
    }
    const auto& text = std::get<std::string>(value);
    if (!text.empty() && static_cast<uint8_t>(text[0]) == ordinal_marker)
        return make_error(what + " starts with the byte FF, which marks a number");
    return write_string(out, text, what);
}

Result<std::variant<std::string, uint16_t>> read_text_or_number(ByteReader& in, const std::string& what) {
    auto first = in.u8(what);
    if (!first) return first.error();
    std::variant<std::string, uint16_t> value;
    if (*first == ordinal_marker) {
        auto number = in.u16(what);
        if (!number) return number.error();
        value = *number;
    } else {
        if (auto back = in.seek(in.position() - 1, what); !back) return back.error();
        auto text = in.c_string(what);
        if (!text) return text.error();
        value = std::move(*text);
    }
    return value;
}

}  // namespace

std::optional<ControlClass> predefined_control_class(std::string_view name) {
    for (const auto& [known, control_class] : predefined_classes)
        if (equal_ignoring_case(name, known)) return control_class;
    return std::nullopt;
}

Result<std::vector<uint8_t>> encode_dialog_template(const DialogTemplate& dialog) {
    if (dialog.items.size() > 255) return make_error("a dialog holds at most 255 controls");
    const bool setfont = (dialog.style & dialog_style_setfont) != 0;
    if (setfont != dialog.font.has_value())
        return make_error(setfont ? "the dialog style has DS_SETFONT but the dialog has no font"
                                  : "the dialog has a font but its style lacks DS_SETFONT");
    ByteWriter out;
    out.u32(dialog.style);
    out.u8(static_cast<uint8_t>(dialog.items.size()));
    for (int16_t value : {dialog.x, dialog.y, dialog.cx, dialog.cy}) out.u16(static_cast<uint16_t>(value));
    if (!dialog.menu) {
        out.u8(0);
    } else if (dialog.menu->is_number()) {
        out.u8(ordinal_marker);
        out.u16(dialog.menu->number());
    } else {
        if (auto r = write_text_or_number(out, dialog.menu->name(), "the menu name"); !r) return r.error();
    }
    if (!dialog.class_name.empty() && static_cast<uint8_t>(dialog.class_name[0]) == ordinal_marker)
        return make_error("the dialog class name starts with the byte FF");
    if (auto r = write_string(out, dialog.class_name, "the dialog class name"); !r) return r.error();
    if (auto r = write_string(out, dialog.caption, "the dialog caption"); !r) return r.error();
    if (dialog.font) {
        out.u16(dialog.font->point_size);
        if (auto r = write_string(out, dialog.font->face, "the font name"); !r) return r.error();
    }
    for (const auto& item : dialog.items) {
        const std::string what = "control " + std::to_string(static_cast<int16_t>(item.id));
        for (int16_t value : {item.x, item.y, item.cx, item.cy}) out.u16(static_cast<uint16_t>(value));
        out.u16(item.id);
        out.u32(item.style);
        if (const auto* predefined = std::get_if<ControlClass>(&item.window_class)) {
            out.u8(static_cast<uint8_t>(*predefined));
        } else {
            const auto& name = std::get<std::string>(item.window_class);
            if (!name.empty() && static_cast<uint8_t>(name[0]) >= first_class_byte)
                return make_error(what + ": a class name cannot start with a byte of 80 or above");
            if (auto r = write_string(out, name, what + ": class name"); !r) return r.error();
        }
        if (auto r = write_text_or_number(out, item.text, what + ": text"); !r) return r.error();
        if (item.extra.size() > 255) return make_error(what + ": at most 255 bytes of creation data");
        out.u8(static_cast<uint8_t>(item.extra.size()));
        out.append(item.extra);
    }
    return std::move(out).take();
}

Result<DialogTemplate> decode_dialog_template(std::span<const uint8_t> bytes) {
#define DLG_TRY(name, expression)                    \
    auto name##_result = (expression);               \
    if (!name##_result) return name##_result.error(); \
    auto name = std::move(*name##_result)

    ByteReader in(bytes);
    DialogTemplate dialog;
    DLG_TRY(style, in.u32("dialog header"));
    DLG_TRY(count, in.u8("dialog header"));
    dialog.style = style;
    for (int16_t* value : {&dialog.x, &dialog.y, &dialog.cx, &dialog.cy}) {
        DLG_TRY(word, in.u16("dialog header"));
        *value = static_cast<int16_t>(word);
    }
    DLG_TRY(menu, read_text_or_number(in, "dialog menu"));
    if (const auto* number = std::get_if<uint16_t>(&menu))
        dialog.menu = ResourceId(*number);
    else if (!std::get<std::string>(menu).empty())
        dialog.menu = ResourceId(std::get<std::string>(menu));
    DLG_TRY(class_name, in.c_string("dialog class"));
    dialog.class_name = std::move(class_name);
    DLG_TRY(caption, in.c_string("dialog caption"));
    dialog.caption = std::move(caption);
    if (dialog.style & dialog_style_setfont) {
        DLG_TRY(point_size, in.u16("dialog font"));
        DLG_TRY(face, in.c_string("dialog font"));
        dialog.font = DialogFont{point_size, std::move(face)};
    }
    for (unsigned i = 1; i <= count; ++i) {
        const std::string what = "dialog control " + std::to_string(i);
        DialogItem item;
        for (int16_t* value : {&item.x, &item.y, &item.cx, &item.cy}) {
            DLG_TRY(word, in.u16(what));
            *value = static_cast<int16_t>(word);
        }
        DLG_TRY(id, in.u16(what));
        DLG_TRY(item_style, in.u32(what));
        item.id = id;
        item.style = item_style;
        DLG_TRY(class_byte, in.u8(what + ": class"));
        if (class_byte > static_cast<uint8_t>(ControlClass::combobox))
            return make_error(what + ": unknown class byte " + std::to_string(class_byte));
        if (class_byte >= first_class_byte) {
            item.window_class = static_cast<ControlClass>(class_byte);
        } else {
            if (auto back = in.seek(in.position() - 1, what); !back) return back.error();
            DLG_TRY(name, in.c_string(what + ": class"));
            item.window_class = std::move(name);
        }
        DLG_TRY(text, read_text_or_number(in, what + ": text"));
        item.text = std::move(text);
        DLG_TRY(extra_count, in.u8(what + ": creation data"));
        DLG_TRY(extra, in.bytes(extra_count, what + ": creation data"));
        item.extra.assign(extra.begin(), extra.end());
        dialog.items.push_back(std::move(item));
    }
    return dialog;
#undef DLG_TRY
}

}  // namespace win16::ne
