// The Windows 3.x dialog template, as resource files and programs hold it:
//   DWORD style; BYTE item count; WORD x, y, cx, cy (dialog units);
//   menu: 0 (none), 0xFF and a WORD ordinal, or a string;
//   class: a string ("" for the dialog class); caption: a string;
//   with DS_SETFONT: WORD point size and the face name as a string;
// then each item:
//   WORD x, y, cx, cy; WORD id; DWORD style;
//   class: a byte 0x80 button, 0x81 edit, 0x82 static, 0x83 listbox,
//          0x84 scrollbar, 0x85 combobox, or a string;
//   text: a string, or 0xFF and a WORD ordinal (an icon's resource);
//   BYTE count of creation data, and that many bytes.
// Strings end with a zero byte; numbers are little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win16::user {

struct DialogItemTemplate {
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    uint32_t style = 0;
    std::string class_name;  // predefined classes by their names ("button", ...)
    std::string text;
    bool text_is_ordinal = false;
    uint16_t ordinal = 0;
    std::vector<uint8_t> creation_data;
};

struct DialogTemplate {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    std::string class_name;
    std::string caption;
    bool has_font = false;
    uint16_t point_size = 0;
    std::string face;
    std::vector<DialogItemTemplate> items;
};

// Nothing when the bytes are not a complete template; never reads past size.
std::optional<DialogTemplate> parse_dialog_template(const uint8_t* data, size_t size);

}  // namespace win16::user
