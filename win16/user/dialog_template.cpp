#include "user/dialog_template.h"

#include "win16/styles.h"

namespace win16::user {
namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }

    uint8_t byte() {
        if (pos_ + 1 > size_) return fail();
        return data_[pos_++];
    }
    uint16_t word() {
        if (pos_ + 2 > size_) return fail();
        uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t dword() {
        uint32_t lo = word();
        return lo | (uint32_t(word()) << 16);
    }
    std::string string() {
        std::string s;
        for (;;) {
            if (pos_ >= size_) {
                fail();
                return s;
            }
            char c = char(data_[pos_++]);
            if (!c) return s;
            s += c;
        }
    }
    uint8_t peek() const { return pos_ < size_ ? data_[pos_] : 0; }
    bool at_end() const { return pos_ >= size_; }
    std::vector<uint8_t> bytes(size_t n) {
        if (pos_ + n > size_) {
            fail();
            return {};
        }
        std::vector<uint8_t> v(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return v;
    }

private:
    uint8_t fail() {
        ok_ = false;
        pos_ = size_;
        return 0;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

const char* predefined_class(uint8_t code) {
    switch (code) {
    case 0x80: return "button";
    case 0x81: return "edit";
    case 0x82: return "static";
    case 0x83: return "listbox";
    case 0x84: return "scrollbar";
    case 0x85: return "combobox";
    default: return nullptr;
    }
}

}  // namespace

std::optional<DialogTemplate> parse_dialog_template(const uint8_t* data, size_t size) {
    if (!data) return std::nullopt;
    Reader r(data, size);
    DialogTemplate t;
    t.style = r.dword();
    uint8_t count = r.byte();
    t.x = int16_t(r.word());
    t.y = int16_t(r.word());
    t.cx = int16_t(r.word());
    t.cy = int16_t(r.word());
    if (r.peek() == 0xFF) {
        r.byte();
        t.menu = "#" + std::to_string(r.word());
    } else {
        t.menu = r.string();
    }
    t.class_name = r.string();
    t.caption = r.string();
    if (t.style & DS_SETFONT) {
        t.has_font = true;
        t.point_size = r.word();
        t.face = r.string();
    }
    if (!r.ok()) return std::nullopt;
    for (unsigned i = 0; i < count; ++i) {
        DialogItemTemplate item;
        item.x = int16_t(r.word());
        item.y = int16_t(r.word());
        item.cx = int16_t(r.word());
        item.cy = int16_t(r.word());
        item.id = r.word();
        item.style = r.dword();
        if (r.peek() & 0x80) {
            const char* name = predefined_class(r.byte());
            if (!name) return std::nullopt;
            item.class_name = name;
        } else {
            item.class_name = r.string();
        }
        if (r.peek() == 0xFF) {
            r.byte();
            item.text_is_ordinal = true;
            item.ordinal = r.word();
        } else {
            item.text = r.string();
        }
        uint8_t extra = r.byte();
        item.creation_data = r.bytes(extra);
        if (!r.ok() || item.class_name.empty()) return std::nullopt;
        t.items.push_back(std::move(item));
    }
    return t;
}

}  // namespace win16::user
