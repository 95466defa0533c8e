// Windows 3.x dialog templates (resource type 5, and what DialogBoxIndirect
// and CreateDialogIndirect take): the encoder the resource compiler uses and
// a decoder for the dialog manager.
//
// The binary layout, little-endian, with no padding or alignment anywhere:
//
//   DIALOG HEADER
//     DWORD  style          window and dialog styles (WS_*, DS_*)
//     BYTE   item count     number of ITEMs that follow the header, 0 to 255
//     WORD   x, y           position in dialog units (signed); from the
//                           owner's client area, or the screen with DS_ABSALIGN
//     WORD   cx, cy         size in dialog units (signed)
//     menu                  one of: 00                  no menu
//                                   FF, WORD            a menu resource by number
//                                   bytes..., 00        a menu resource by name
//     class                 bytes..., 00; a lone 00 is the system's dialog class
//     caption               bytes..., 00
//     font, only when style has DS_SETFONT (0x40):
//       WORD   point size
//       face                bytes..., 00 (for example "MS Sans Serif")
//
//   ITEM, repeated item-count times, straight after the header
//     WORD   x, y, cx, cy   position and size in dialog units (signed)
//     WORD   id             control id (-1 is written as FFFF)
//     DWORD  style          window and control styles; the resource compiler
//                           has already added WS_CHILD and WS_VISIBLE
//     class                 one of: one BYTE 80..85    a predefined class:
//                                     80 button, 81 edit, 82 static,
//                                     83 listbox, 84 scrollbar, 85 combobox
//                                   bytes..., 00      a class by name (first
//                                     byte below 80), for example "Banner"
//     text                  one of: FF, WORD          a resource by number (the
//                                     icon of an SS_ICON static)
//                                   bytes..., 00      the text (first byte not FF)
//     BYTE   extra count    number of creation-data bytes that follow
//     BYTE[] extra          handed to the control in WM_CREATE
//
// Strings are 8-bit ANSI text. A template as a resource may be followed by
// padding to the module's alignment; the decoder ignores what follows the
// last item.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ne/resource_id.h"
#include "win16/result.h"

namespace win16::ne {

inline constexpr uint32_t dialog_style_setfont = 0x40;  // DS_SETFONT

enum class ControlClass : uint8_t {
    button = 0x80,
    edit = 0x81,
    static_text = 0x82,
    listbox = 0x83,
    scrollbar = 0x84,
    combobox = 0x85,
};

struct DialogFont {
    uint16_t point_size = 8;
    std::string face;
};

struct DialogItem {
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    uint32_t style = 0;
    std::variant<ControlClass, std::string> window_class = ControlClass::static_text;
    std::variant<std::string, uint16_t> text;  // a text, or a resource number
    std::vector<uint8_t> extra;
};

struct DialogTemplate {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::optional<ResourceId> menu;
    std::string class_name;  // empty: the system's dialog class
    std::string caption;
    std::optional<DialogFont> font;  // present exactly when style has DS_SETFONT
    std::vector<DialogItem> items;
};

// The class byte of a predefined class name ("BUTTON", "edit", ...), without
// regard to case; nothing for any other name.
std::optional<ControlClass> predefined_control_class(std::string_view name);

// Refuses what the layout cannot carry: more than 255 items or extra bytes,
// a zero byte inside a string, a string whose first byte would read as a
// number or a class byte, a font without DS_SETFONT or the reverse.
Result<std::vector<uint8_t>> encode_dialog_template(const DialogTemplate& dialog);
Result<DialogTemplate> decode_dialog_template(std::span<const uint8_t> bytes);

}  // namespace win16::ne
