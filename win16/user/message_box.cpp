// Message boxes: real modal dialogs made from a template built for each box,
// with its icon, its text and its buttons.
#include <algorithm>
#include <cstring>
#include <vector>

#include "user/dialogs.h"
#include "user/painting.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

constexpr WORD kIconId = 20;
constexpr WORD kTextId = 0xFFFF;

struct ButtonSpec {
    WORD id;
    const char* text;
};

std::vector<ButtonSpec> buttons_of(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

class TemplateWriter {
public:
    void word(uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void dword(uint32_t v) {
        word(uint16_t(v));
        word(uint16_t(v >> 16));
    }
    void byte(uint8_t v) { bytes.push_back(v); }
    void string(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }
    void item(int x, int y, int cx, int cy, WORD id, DWORD style, uint8_t cls, const std::string& text) {
        word(uint16_t(x));
        word(uint16_t(y));
        word(uint16_t(cx));
        word(uint16_t(cy));
        word(id);
        dword(style);
        byte(cls);
        string(text);
        byte(0);
    }
    std::vector<uint8_t> bytes;
};

BOOL message_box_proc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
    (void)lparam;
    DialogData* d = dialog_data(dlg);
    if (!d) return FALSE;
    auto buttons = buttons_of(d->message_style);
    switch (msg) {
    case WM_INITDIALOG: {
        size_t def = std::min<size_t>((d->message_style & MB_DEFMASK) >> 8, buttons.size() - 1);
        d->default_id = buttons[def].id;
        // A box of several answers and no Cancel cannot just be closed: its
        // system menu's Close is grayed, and Alt+F4 does nothing.
        bool has_cancel = std::any_of(buttons.begin(), buttons.end(), [](const ButtonSpec& b) { return b.id == IDCANCEL; });
        if (!has_cancel && buttons.size() > 1) EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        if (!(d->message_style & MB_NOFOCUS)) set_dialog_focus(dlg, GetDlgItem(dlg, INT16(buttons[def].id)));
        return FALSE;
    }
    case WM_COMMAND: {
        WORD id = WORD(wparam);
        for (const auto& b : buttons)
            if (b.id == id) {
                EndDialog(dlg, INT16(id));
                return TRUE;
            }
        // Escape in a box with only an OK button is OK.
        if (id == IDCANCEL && buttons.size() == 1) EndDialog(dlg, INT16(buttons[0].id));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace
}  // namespace win16::user

using namespace win16::user;

extern "C" {

INT16 MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle) {
    std::string text = lpszText ? lpszText : "";
    std::string caption = lpszTitle ? lpszTitle : "Error";
    auto buttons = buttons_of(fuStyle);
    DialogFont font = dialog_font("", 0);
    bool has_icon = (fuStyle & MB_ICONMASK) != 0;

    // The layout in dialog units: icon at the left, text beside it, the
    // buttons in a row under both, centred.
    int screen_w = GetSystemMetrics(SM_CXSCREEN);
    TextSize measured = measure_text(text, screen_w * 2 / 3 - 80, font.font);
    auto dlu_x = [&](int px) { return (px * 4 + font.base_x - 1) / font.base_x; };
    auto dlu_y = [&](int px) { return (px * 8 + font.base_y - 1) / font.base_y; };
    int margin = 8;
    int icon_w = has_icon ? dlu_x(32) : 0;
    int text_x = margin + (has_icon ? icon_w + 8 : 0);
    int text_w = dlu_x(measured.width) + 2;
    int text_h = std::max(dlu_y(measured.height), has_icon ? dlu_y(32) : 0);
    int button_w = 40, button_h = 14, gap = 6;
    int row_w = int(buttons.size()) * button_w + int(buttons.size() - 1) * gap;
    int width = std::max(text_x + text_w + margin, row_w + 2 * margin);
    width = std::max(width, dlu_x(GetSystemMetrics(SM_CXSCREEN) / 4));
    int button_y = margin + text_h + 8;
    int height = button_y + button_h + margin;

    TemplateWriter t;
    // DS_ABSALIGN: the position below is the screen's, not the owner's.
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN | WS_VISIBLE;
    if (fuStyle & MB_SYSTEMMODAL) style |= DS_SYSMODAL;
    t.dword(style);
    t.byte(uint8_t(buttons.size() + 1 + (has_icon ? 1 : 0)));
    // Centred on the screen.
    int sw = dlu_x(GetSystemMetrics(SM_CXSCREEN)), sh = dlu_y(GetSystemMetrics(SM_CYSCREEN));
    t.word(uint16_t(std::max(0, (sw - width) / 2)));
    t.word(uint16_t(std::max(0, (sh - height) / 2)));
    t.word(uint16_t(width));
    t.word(uint16_t(height));
    t.byte(0);  // no menu
    t.string("");
    t.string(caption);
    if (has_icon) t.item(margin, margin, icon_w, dlu_y(32), kIconId, WS_CHILD | WS_VISIBLE | SS_ICON, 0x82, "");
    int text_y = margin + std::max(0, (text_h - dlu_y(measured.height)) / 2);
    t.item(text_x, text_y, text_w, dlu_y(measured.height), kTextId, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0x82,
           text);
    int x = (width - row_w) / 2;
    for (const auto& b : buttons) {
        t.item(x, button_y, button_w, button_h, b.id, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0x80, b.text);
        x += button_w + gap;
    }
    auto data = std::make_unique<DialogData>();
    data->is_message_box = true;
    data->message_text = text;
    data->message_style = fuStyle;
    // A box owned by a child window belongs to that window's top-level window.
    HWND owner = hwndParent && IsWindow(hwndParent) ? top_level_of(hwndParent) : 0;
    return run_modal_dialog(0, t.bytes.data(), t.bytes.size(), owner, message_box_proc, 0, std::move(data));
}

void MessageBeep(UINT uAlert) { win16::kernel::notify(win16::EventKind::beep, "beep " + std::to_string(uAlert)); }

}  // extern "C"
