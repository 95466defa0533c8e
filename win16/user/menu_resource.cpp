// Menus from their templates: a menu resource, or the same format in memory
// (MENUITEMTEMPLATEHEADER, then each item: its option word, its id unless it
// opens a popup, its text; MF_END marks the last item of each level).
#include <cstring>
#include <string>

#include "user/menus.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

constexpr int kMaxDepth = 16;
constexpr size_t kNoLimit = size_t(-1);

class TemplateReader {
public:
    TemplateReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool word(WORD& out) {
        if (size_ - pos_ < 2 || pos_ > size_) return false;
        out = WORD(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool string(std::string& out) {
        out.clear();
        while (pos_ < size_ && data_[pos_]) out += char(data_[pos_++]);
        if (pos_ >= size_) return false;
        ++pos_;
        return true;
    }
    void skip(size_t n) { pos_ = n > size_ - pos_ ? size_ : pos_ + n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The items of one level, into `hmenu`, up to the one marked MF_END.
bool read_level(TemplateReader& r, HMENU hmenu, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        WORD option = 0, id = 0;
        std::string text;
        if (!r.word(option)) return false;
        const bool popup = option & MF_POPUP;
        if (!popup && !r.word(id)) return false;
        if (!r.string(text)) return false;
        const UINT flags = option & ~UINT(MF_END);
        if (popup) {
            HMENU sub = CreatePopupMenu();
            if (!sub || !read_level(r, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            AppendMenu(hmenu, flags, sub, text.c_str());
        } else if (text.empty() && id == 0 && !(flags & ~UINT(MF_SEPARATOR))) {
            AppendMenu(hmenu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(hmenu, flags & ~UINT(MF_BITMAP | MF_OWNERDRAW), id, text.c_str());
        }
        if (option & MF_END) return true;
    }
}

HMENU read_template(const uint8_t* data, size_t size) {
    TemplateReader r(data, size);
    WORD version = 0, offset = 0;
    if (!r.word(version) || !r.word(offset) || version != 0) return 0;
    r.skip(offset);
    HMENU m = CreateMenu();
    if (m && !read_level(r, m, 0)) {
        DestroyMenu(m);
        return 0;
    }
    return m;
}

}  // namespace
}  // namespace win16::user

using namespace win16::user;

extern "C" {

HMENU LoadMenuIndirect(const void* lpmith) {
    if (!lpmith) return 0;
    return read_template(static_cast<const uint8_t*>(lpmith), kNoLimit);
}

HMENU LoadMenu(HINSTANCE hinst, LPCSTR lpszMenuName) {
    HRSRC res = FindResource(hinst, lpszMenuName, RT_MENU);
    if (!res) return 0;
    HGLOBAL mem = LoadResource(hinst, res);
    const auto* data = static_cast<const uint8_t*>(LockResource(mem));
    HMENU m = data ? read_template(data, SizeofResource(hinst, res)) : 0;
    GlobalUnlock(mem);
    FreeResource(mem);
    return m;
}

}  // extern "C"
