#include "support/dialog_builder.h"

#include <cstring>

namespace lvtest {
namespace {

void put_word(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put_dword(std::vector<uint8_t>& b, uint32_t v) {
    put_word(b, uint16_t(v));
    put_word(b, uint16_t(v >> 16));
}
void put_string(std::vector<uint8_t>& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

}  // namespace

DialogBuilder::DialogBuilder(const std::string& caption, int cx, int cy, uint32_t style)
    : caption_(caption), cx_(cx), cy_(cy), style_(style) {}

DialogBuilder& DialogBuilder::font(const std::string& face, int points) {
    face_ = face;
    points_ = points;
    return *this;
}

static std::vector<uint8_t> item_head(WORD id, uint32_t style, int x, int y, int cx, int cy) {
    std::vector<uint8_t> b;
    put_word(b, uint16_t(x));
    put_word(b, uint16_t(y));
    put_word(b, uint16_t(cx));
    put_word(b, uint16_t(cy));
    put_word(b, id);
    put_dword(b, style | WS_CHILD | WS_VISIBLE);
    return b;
}

DialogBuilder& DialogBuilder::control(uint8_t predefined_class, WORD id, const std::string& text, uint32_t style, int x,
                                      int y, int cx, int cy) {
    auto b = item_head(id, style, x, y, cx, cy);
    b.push_back(predefined_class);
    put_string(b, text);
    b.push_back(0);
    items_.push_back({b});
    return *this;
}

DialogBuilder& DialogBuilder::control(const std::string& class_name, WORD id, const std::string& text, uint32_t style,
                                      int x, int y, int cx, int cy) {
    auto b = item_head(id, style, x, y, cx, cy);
    put_string(b, class_name);
    put_string(b, text);
    b.push_back(0);
    items_.push_back({b});
    return *this;
}

DialogBuilder& DialogBuilder::button(WORD id, const std::string& text, int x, int y, bool is_default) {
    return control(0x80, id, text, WS_TABSTOP | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, y, 40, 14);
}

DialogBuilder& DialogBuilder::check_box(WORD id, const std::string& text, int x, int y) {
    return control(0x80, id, text, WS_TABSTOP | BS_AUTOCHECKBOX, x, y, 80, 10);
}

DialogBuilder& DialogBuilder::edit(WORD id, int x, int y, int cx, uint32_t extra_style) {
    return control(0x81, id, "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | extra_style, x, y, cx, 12);
}

DialogBuilder& DialogBuilder::text(WORD id, const std::string& text, int x, int y, int cx) {
    return control(0x82, id, text, SS_LEFT, x, y, cx, 10);
}

std::vector<uint8_t> DialogBuilder::bytes() const {
    std::vector<uint8_t> b;
    uint32_t style = style_ | (face_.empty() ? 0 : DS_SETFONT);
    put_dword(b, style);
    b.push_back(uint8_t(items_.size()));
    put_word(b, 10);
    put_word(b, 10);
    put_word(b, uint16_t(cx_));
    put_word(b, uint16_t(cy_));
    b.push_back(0);
    put_string(b, "");
    put_string(b, caption_);
    if (!face_.empty()) {
        put_word(b, uint16_t(points_));
        put_string(b, face_);
    }
    for (const auto& item : items_) b.insert(b.end(), item.bytes.begin(), item.bytes.end());
    return b;
}

HGLOBAL DialogBuilder::global() const {
    auto b = bytes();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(b.size()));
    std::memcpy(GlobalLock(h), b.data(), b.size());
    GlobalUnlock(h);
    return h;
}

}  // namespace lvtest
