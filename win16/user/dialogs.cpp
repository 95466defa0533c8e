// The dialog manager: dialogs made from templates, modal and modeless, the
// default dialog procedure, and the functions on dialog items.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/modules.h"
#include "user/controls.h"
#include "user/dialog_template.h"
#include "user/dialogs.h"
#include "user/painting.h"
#include "user/snapshot.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

int to_pixels_x(int dlu, const DialogData& d) { return dlu * d.base_x / 4; }
int to_pixels_y(int dlu, const DialogData& d) { return dlu * d.base_y / 8; }

HWND first_tab_stop(HWND dlg) {
    Window* w = window(dlg);
    if (!w) return 0;
    for (HWND c : w->children) {
        Window* cw = window(c);
        if (cw && (cw->style & WS_TABSTOP) && (cw->style & WS_VISIBLE) && !(cw->style & WS_DISABLED)) return c;
    }
    for (HWND c : w->children) {
        Window* cw = window(c);
        if (cw && (cw->style & WS_VISIBLE) && !(cw->style & WS_DISABLED) &&
            !(SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
            return c;
    }
    return 0;
}

std::string key_of_template(const uint8_t* data, size_t size) {
    auto& known = state().template_keys;
    auto it = known.find(std::string(reinterpret_cast<const char*>(data), size));
    if (it != known.end()) return it->second;
    return kernel::dialog_resource_key(data, size);
}

}  // namespace

DialogData* dialog_data(HWND hwnd) {
    Window* w = window(hwnd);
    return w ? dynamic_cast<DialogData*>(w->data.get()) : nullptr;
}

void remember_template(const uint8_t* data, size_t size, const std::string& key) {
    state().template_keys[std::string(reinterpret_cast<const char*>(data), size)] = key;
}

void set_dialog_focus(HWND dlg, HWND control) {
    if (!control) return;
    SetFocus(control);
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    update_default_button(dlg, control);
}

void update_default_button(HWND dlg, HWND focus) {
    DialogData* dd = dialog_data(dlg);
    Window* w = window(dlg);
    if (!dd || !w) return;
    LRESULT code = focus ? SendMessage(focus, WM_GETDLGCODE, 0, 0) : 0;
    bool focus_is_push = code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    // The focused push button is the default one; otherwise the dialog's own.
    HWND wanted = focus_is_push ? focus : GetDlgItem(dlg, INT16(dd->default_id));
    for (HWND c : w->children) {
        LRESULT cc = SendMessage(c, WM_GETDLGCODE, 0, 0);
        if (!(cc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
        bool should = c == wanted;
        bool is = (cc & DLGC_DEFPUSHBUTTON) != 0;
        if (should != is) SendMessage(c, BM_SETSTYLE, should ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

HWND create_dialog(HINSTANCE hinst, const uint8_t* data, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal, std::unique_ptr<DialogData> prepared) {
    auto parsed = parse_dialog_template(data, size);
    if (!parsed) return 0;
    const DialogTemplate& t = *parsed;
    auto dd = prepared ? std::move(prepared) : std::make_unique<DialogData>();
    dd->proc = proc;
    dd->param = param;
    dd->modal = modal;
    dd->template_key = key_of_template(data, size);
    DialogFont font = dialog_font(t.has_font ? t.face : "", t.has_font ? t.point_size : 0);
    dd->font = font.font;
    dd->base_x = font.base_x;
    dd->base_y = font.base_y;

    DWORD style = t.style & ~DWORD(WS_VISIBLE);
    if (!(style & WS_CHILD)) style |= WS_POPUP;
    DWORD ex_style = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    FrameInsets f = frame_insets(style, ex_style);
    int cx = to_pixels_x(t.cx, *dd) + f.left + f.right;
    int cy = to_pixels_y(t.cy, *dd) + f.top + f.bottom;
    int x = to_pixels_x(t.x, *dd), y = to_pixels_y(t.y, *dd);
    if (owner && !(t.style & DS_ABSALIGN)) {
        if (Window* o = window(owner)) {
            RECT oc = client_rect_screen(*o);
            x += oc.left;
            y += oc.top;
        }
    }
    std::string class_name = t.class_name.empty() ? "#32770" : t.class_name;
    Window* owner_window = owner ? window(owner) : nullptr;
    HWND parent_arg = owner_window ? (owner_window->parent ? top_level_of(owner) : owner) : 0;
    HWND dlg = CreateWindowEx(ex_style, class_name.c_str(), t.caption.c_str(), style, INT16(x), INT16(y), INT16(cx),
                              INT16(cy), parent_arg, 0, hinst, nullptr);
    if (!dlg) return 0;
    Window* w = window(dlg);
    if (w->extra.size() < size_t(kDialogExtraBytes)) w->extra.resize(size_t(kDialogExtraBytes), 0);
    auto& occurrences = dd->is_message_box ? state().message_box_occurrences
                                           : state().dialog_occurrences[dd->template_key.empty() ? t.caption : dd->template_key];
    dd->occurrence = occurrences++;
    w->data = std::move(dd);
    DialogData* d = dialog_data(dlg);
    if (font.font) SendMessage(dlg, WM_SETFONT, font.font, FALSE);

    for (const DialogItemTemplate& item : t.items) {
        if (item.class_name == "button" && (item.style & 0x0F) == BS_DEFPUSHBUTTON) d->default_id = item.id;
        std::string text = item.text_is_ordinal ? "#" + std::to_string(item.ordinal) : item.text;
        const void* creation = item.creation_data.empty() ? nullptr : item.creation_data.data();
        HWND control = CreateWindowEx(0, item.class_name.c_str(), text.c_str(), (item.style | WS_CHILD) & ~DWORD(WS_POPUP),
                                      INT16(to_pixels_x(item.x, *d)), INT16(to_pixels_y(item.y, *d)),
                                      INT16(to_pixels_x(item.cx, *d)), INT16(to_pixels_y(item.cy, *d)), dlg,
                                      HMENU(item.id), hinst, const_cast<void*>(creation));
        if (!control) {
            DestroyWindow(dlg);
            return 0;
        }
        if (font.font) SendMessage(control, WM_SETFONT, font.font, FALSE);
    }
    if (!window(dlg)) return 0;

    HWND focus = first_tab_stop(dlg);
    BOOL wants_default_focus = proc ? proc(dlg, WM_INITDIALOG, focus, param) : TRUE;
    if (!window(dlg)) return 0;
    if (wants_default_focus && !(d->ended)) {
        if (Window* fw = window(focus)) {
            (void)fw;
            set_dialog_focus(dlg, focus);
        }
    }
    if (t.style & WS_VISIBLE) ShowWindow(dlg, SW_SHOWNORMAL);
    return dlg;
}

INT16 run_modal_dialog(HINSTANCE hinst, const uint8_t* data, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                       std::unique_ptr<DialogData> prepared) {
    UserState& s = state();
    HWND owner_top = owner ? top_level_of(owner) : 0;
    bool disabled_owner = false;
    if (owner_top && IsWindowEnabled(owner_top)) {
        EnableWindow(owner_top, FALSE);
        disabled_owner = true;
    }
    auto restore_owner = [&] {
        if (disabled_owner && window(owner_top)) EnableWindow(owner_top, TRUE);
    };
    HWND dlg = create_dialog(hinst, data, size, owner_top, proc, param, true, std::move(prepared));
    if (!dlg) {
        restore_owner();
        return -1;
    }
    Window* w = window(dlg);
    bool system_modal = (w->style & DS_SYSMODAL) || (dialog_data(dlg)->message_style & MB_SYSTEMMODAL);
    HWND previous_system_modal = s.system_modal;
    if (system_modal) s.system_modal = dlg;
    DialogData* d = dialog_data(dlg);
    if (!d->ended) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        notify_dialog(EventKind::dialog_shown, dlg);
    }
    while (window(dlg) && !dialog_data(dlg)->ended) {
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(INT16(msg.wParam));
            break;
        }
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    INT16 result = -1;
    if (window(dlg)) {
        d = dialog_data(dlg);
        result = d->result;
        notify_dialog(EventKind::dialog_closed, dlg);
    }
    if (s.system_modal == dlg) s.system_modal = previous_system_modal;
    // The owner comes back before the dialog goes, so that it is activated.
    restore_owner();
    if (window(dlg)) DestroyWindow(dlg);
    return result;
}

void notify_dialog(EventKind kind, HWND dlg) {
    DialogData* d = dialog_data(dlg);
    if (!d) return;
    if (kind == EventKind::dialog_shown) {
        if (d->announced) return;
        d->announced = true;
    }
    WindowView view = view_of(dlg);
    Event e;
    bool box = d->is_message_box;
    if (box) kind = kind == EventKind::dialog_shown ? EventKind::message_box_shown : EventKind::message_box_closed;
    e.kind = kind;
    e.window = &view;
    e.result = d->result;
    e.command = d->last_command;
    e.text = box ? view.message_text : view.caption;
    kernel::notify(std::move(e));
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

INT16 DialogBoxIndirectParam(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc,
                             LPARAM lParamInit) {
    auto* data = static_cast<const uint8_t*>(GlobalLock(hglbDlgTemplate));
    if (!data) return -1;
    // The template is copied: the caller may free it while the dialog runs.
    std::vector<uint8_t> copy(data, data + GlobalSize(hglbDlgTemplate));
    GlobalUnlock(hglbDlgTemplate);
    return run_modal_dialog(hinst, copy.data(), copy.size(), hwndOwner, dlgprc, lParamInit, nullptr);
}

INT16 DialogBoxIndirect(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc) {
    return DialogBoxIndirectParam(hinst, hglbDlgTemplate, hwndOwner, dlgprc, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE hinst, const void* lpvDlgTmp, HWND hwndOwner, DLGPROC dlgprc,
                               LPARAM lParamInit) {
    // The template's size is that of the memory block it lies in.
    HGLOBAL block = GlobalHandle(lpvDlgTmp);
    if (!block) return 0;
    auto* base = static_cast<const uint8_t*>(GlobalLock(block));
    GlobalUnlock(block);
    auto* data = static_cast<const uint8_t*>(lpvDlgTmp);
    size_t size = GlobalSize(block) - size_t(data - base);
    HWND dlg = create_dialog(hinst, data, size, hwndOwner, dlgprc, lParamInit, false, nullptr);
    if (dlg && IsWindowVisible(dlg)) notify_dialog(win16::EventKind::dialog_shown, dlg);
    return dlg;
}

HWND CreateDialogIndirect(HINSTANCE hinst, const void* lpvDlgTmp, HWND hwndOwner, DLGPROC dlgprc) {
    return CreateDialogIndirectParam(hinst, lpvDlgTmp, hwndOwner, dlgprc, 0);
}

void EndDialog(HWND hwndDlg, INT16 nResult) {
    DialogData* d = dialog_data(hwndDlg);
    if (!d) return;
    d->ended = true;
    d->result = nResult;
    if (d->modal) ShowWindow(hwndDlg, SW_HIDE);
}

LRESULT DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return dialog_class_proc(hwndDlg, uMsg, wParam, lParam);
}

HWND GetDlgItem(HWND hwndDlg, INT16 idControl) {
    Window* w = window(hwndDlg);
    if (!w) return 0;
    for (HWND c : w->children)
        if (Window* cw = window(c); cw && cw->id == WORD(idControl)) return c;
    return 0;
}

INT16 GetDlgCtrlID(HWND hwnd) {
    Window* w = window(hwnd);
    return w ? INT16(w->id) : 0;
}

void SetDlgItemText(HWND hwndDlg, INT16 idControl, LPCSTR lpsz) { SetWindowText(GetDlgItem(hwndDlg, idControl), lpsz); }

INT16 GetDlgItemText(HWND hwndDlg, INT16 idControl, LPSTR lpsz, INT16 cbMax) {
    return GetWindowText(GetDlgItem(hwndDlg, idControl), lpsz, cbMax);
}

void SetDlgItemInt(HWND hwndDlg, INT16 idControl, UINT uValue, BOOL fSigned) {
    char text[8];
    if (fSigned)
        std::snprintf(text, sizeof text, "%d", int(INT16(uValue)));
    else
        std::snprintf(text, sizeof text, "%u", unsigned(uValue));
    SetDlgItemText(hwndDlg, idControl, text);
}

UINT GetDlgItemInt(HWND hwndDlg, INT16 idControl, BOOL* lpfTranslated, BOOL fSigned) {
    char text[32];
    GetDlgItemText(hwndDlg, idControl, text, sizeof text);
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (fSigned && *p == '-') {
        negative = true;
        ++p;
    }
    long value = 0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        digits = true;
        if (value > 65535) break;
    }
    while (*p == ' ') ++p;
    bool ok = digits && *p == 0 && (fSigned ? value <= (negative ? 32768 : 32767) : value <= 65535);
    if (lpfTranslated) *lpfTranslated = ok ? TRUE : FALSE;
    if (!ok) return 0;
    return UINT(negative ? -value : value);
}

void CheckDlgButton(HWND hwndDlg, INT16 idButton, UINT uCheck) {
    SendMessage(GetDlgItem(hwndDlg, idButton), BM_SETCHECK, uCheck, 0);
}

UINT IsDlgButtonChecked(HWND hwndDlg, INT16 idButton) {
    HWND b = GetDlgItem(hwndDlg, idButton);
    return b ? UINT(SendMessage(b, BM_GETCHECK, 0, 0)) : 0;
}

void CheckRadioButton(HWND hwndDlg, INT16 idFirstButton, INT16 idLastButton, INT16 idCheckButton) {
    for (INT16 id = idFirstButton; id <= idLastButton; ++id)
        SendMessage(GetDlgItem(hwndDlg, id), BM_SETCHECK, id == idCheckButton ? 1 : 0, 0);
}

LRESULT SendDlgItemMessage(HWND hwndDlg, INT16 idDlgItem, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(hwndDlg, idDlgItem);
    return item ? SendMessage(item, uMsg, wParam, lParam) : 0;
}

LONG GetDialogBaseUnits(void) {
    DialogFont f = dialog_font("", 0);
    return MAKELONG(f.base_x, f.base_y);
}

void MapDialogRect(HWND hwndDlg, LPRECT lprc) {
    DialogData* d = dialog_data(hwndDlg);
    if (!d || !lprc) return;
    lprc->left = INT16(to_pixels_x(lprc->left, *d));
    lprc->right = INT16(to_pixels_x(lprc->right, *d));
    lprc->top = INT16(to_pixels_y(lprc->top, *d));
    lprc->bottom = INT16(to_pixels_y(lprc->bottom, *d));
}

}  // extern "C"
