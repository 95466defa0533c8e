// The dialog class's procedure and the dialog manager's keyboard interface:
// Tab and Shift+Tab between controls, arrows within a group, Enter for the
// default button, Escape for Cancel.
#include <algorithm>

#include "user/dialogs.h"
#include "user/painting.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

bool usable(HWND c) {
    Window* w = window(c);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

HWND control_for_command(HWND dlg, WORD id) { return GetDlgItem(dlg, INT16(id)); }

// Sends the command a button would send, when the button may be pressed.
void press(HWND dlg, WORD id) {
    HWND button = control_for_command(dlg, id);
    if (button && !IsWindowEnabled(button)) return;
    if (DialogData* d = dialog_data(dlg)) d->last_command = id;
    SendMessage(dlg, WM_COMMAND, id, MAKELPARAM(button, BN_CLICKED));
}

// The character a control's text underlines with "&", folded to upper
// case; 0 when none ("&&" is a plain "&").
char mnemonic_of(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        char c = text[i + 1];
        return c >= 'a' && c <= 'z' ? char(c - 32) : c;
    }
    return 0;
}

// The control whose mnemonic is `ch`, after the focus and round: pressing
// the same letter again moves on to the next control that has it.
HWND mnemonic_control(HWND dlg, HWND focus, char ch) {
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
    std::vector<HWND> list = descendants(dlg);
    auto at = std::find(list.begin(), list.end(), focus);
    size_t start = at == list.end() ? 0 : size_t(at - list.begin()) + 1;
    for (size_t step = 0; step < list.size(); ++step) {
        HWND c = list[(start + step) % list.size()];
        Window* w = window(c);
        if (!w || !usable(c)) continue;
        LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
        // An edit field's text is what was typed, no label.
        if (code & DLGC_HASSETSEL) continue;
        if ((code & DLGC_STATIC) && class_name_of(*w) == "static" && (w->style & SS_NOPREFIX)) continue;
        if (mnemonic_of(w->text) == ch) return c;
    }
    return 0;
}

// A label's mnemonic goes to the control after it; a button's presses it.
void use_mnemonic(HWND dlg, HWND control) {
    LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
        Window* parent = window(window(control)->parent);
        auto& list = parent->children;
        auto me = std::find(list.begin(), list.end(), control);
        for (auto it = me; it != list.end(); ++it) {
            if (*it == control || !usable(*it) || (SendMessage(*it, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) continue;
            set_dialog_focus(dlg, *it);
            return;
        }
        return;
    }
    if (code & DLGC_BUTTON) {
        set_dialog_focus(dlg, control);
        SendMessage(control, WM_LBUTTONDOWN, 0, 0);
        SendMessage(control, WM_LBUTTONUP, 0, 0);
        return;
    }
    set_dialog_focus(dlg, control);
}

HWND dialog_of(HWND hwnd, HWND dlg) {
    for (HWND h = hwnd; h; h = window(h) ? window(h)->parent : 0)
        if (h == dlg) return dlg;
    return 0;
}

}  // namespace

LRESULT dialog_class_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    DialogData* d = dialog_data(hwnd);
    if (d && msg == WM_COMMAND && HIWORD(lparam) == BN_CLICKED && LOWORD(lparam)) d->last_command = WORD(wparam);
    if (d && d->proc) {
        BOOL handled = d->proc(hwnd, msg, wparam, lparam);
        if (!window(hwnd)) return 0;
        if (handled) {
            if (msg == WM_CTLCOLOR || msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON) return handled;
            return GetWindowLong(hwnd, DWL_MSGRESULT) ? GetWindowLong(hwnd, DWL_MSGRESULT) : handled;
        }
        d = dialog_data(hwnd);
    }
    switch (msg) {
    case WM_CLOSE:
        // Closing a dialog is pressing its Cancel button.
        press(hwnd, IDCANCEL);
        return 0;
    case DM_GETDEFID:
        return d ? MAKELRESULT(d->default_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (d) {
            d->default_id = WORD(wparam);
            update_default_button(hwnd, GetFocus());
        }
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target = LOWORD(lparam) ? HWND(wparam) : GetNextDlgTabItem(hwnd, GetFocus(), wparam ? TRUE : FALSE);
        set_dialog_focus(hwnd, target);
        return 0;
    }
    case WM_ACTIVATE:
        if (!d) break;
        if (LOWORD(wparam) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (IsChild(hwnd, f)) d->saved_focus = f;
        } else {
            HWND f = GetFocus();
            if (!IsChild(hwnd, f)) {
                HWND target = (d->saved_focus && IsWindow(d->saved_focus)) ? d->saved_focus
                                                                             : GetNextDlgTabItem(hwnd, 0, FALSE);
                if (target) SetFocus(target);
            }
        }
        return 0;
    case WM_SETFOCUS: {
        HWND target = (d && d->saved_focus && IsWindow(d->saved_focus)) ? d->saved_focus : GetNextDlgTabItem(hwnd, 0, FALSE);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_ERASEBKGND:
        return erase_background(hwnd, HDC(wparam)) ? 1 : 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wparam, lparam);
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

HWND GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious) {
    Window* w = window(hwndDlg);
    if (!w || w->children.empty()) return 0;
    auto& list = w->children;
    auto is_stop = [](HWND c) { return usable(c) && (window(c)->style & WS_TABSTOP); };
    size_t n = list.size();
    size_t start = n;
    if (hwndCtrl) {
        auto it = std::find(list.begin(), list.end(), hwndCtrl);
        if (it != list.end()) start = size_t(it - list.begin());
    }
    for (size_t step = 1; step <= n; ++step) {
        size_t i;
        if (start == n)
            i = fPrevious ? n - step : step - 1;
        else
            i = fPrevious ? (start + n - step) % n : (start + step) % n;
        if (is_stop(list[i])) return list[i];
    }
    return hwndCtrl;
}

HWND GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious) {
    Window* w = window(hwndDlg);
    if (!w || !hwndCtrl) return 0;
    auto& list = w->children;
    auto me = std::find(list.begin(), list.end(), hwndCtrl);
    if (me == list.end()) return 0;
    auto start = me;
    while (start != list.begin() && !(window(*start)->style & WS_GROUP)) --start;
    auto end = me + 1;
    while (end != list.end() && !(window(*end)->style & WS_GROUP)) ++end;
    std::vector<HWND> group(start, end);
    size_t pos = size_t(me - start), n = group.size();
    for (size_t step = 1; step <= n; ++step) {
        size_t i = fPrevious ? (pos + n - step) % n : (pos + step) % n;
        if (usable(group[i])) return group[i];
    }
    return hwndCtrl;
}

BOOL IsDialogMessage(HWND hwndDlg, LPMSG lpmsg) {
    if (!lpmsg || !window(hwndDlg) || !dialog_of(lpmsg->hwnd, hwndDlg)) return FALSE;
    HWND focus = GetFocus();
    LRESULT code = focus ? SendMessage(focus, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(lpmsg)) : 0;
    if (lpmsg->message == WM_KEYDOWN) {
        UINT vk = lpmsg->wParam;
        bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (vk) {
        case VK_TAB:
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
            set_dialog_focus(hwndDlg, GetNextDlgTabItem(hwndDlg, focus, shift ? TRUE : FALSE));
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
            {
                HWND next = GetNextDlgGroupItem(hwndDlg, focus, (vk == VK_LEFT || vk == VK_UP) ? TRUE : FALSE);
                if (next && next != focus) {
                    set_dialog_focus(hwndDlg, next);
                    if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
                        Window* nw = window(next);
                        if (nw && button_type(*nw) == BS_AUTORADIOBUTTON) {
                            SendMessage(next, WM_LBUTTONDOWN, 0, 0);
                            SendMessage(next, WM_LBUTTONUP, 0, 0);
                        }
                    }
                }
            }
            return TRUE;
        case VK_RETURN: {
            if (code & DLGC_WANTALLKEYS) break;
            WORD id = IDOK;
            if (code & DLGC_DEFPUSHBUTTON)
                id = WORD(GetDlgCtrlID(focus));
            else if (DialogData* d = dialog_data(hwndDlg))
                id = d->default_id;
            else if (LRESULT def = SendMessage(hwndDlg, DM_GETDEFID, 0, 0); HIWORD(def) == DC_HASDEFID)
                id = LOWORD(def);
            press(hwndDlg, id);
            return TRUE;
        }
        case VK_ESCAPE:
            if (code & DLGC_WANTALLKEYS) break;
            press(hwndDlg, IDCANCEL);
            return TRUE;
        default:
            break;
        }
    }
    if (lpmsg->message == WM_SYSCHAR ||
        (lpmsg->message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && lpmsg->wParam > ' ')) {
        // Alt with a letter, or the letter alone where the focus takes no
        // characters: the control whose text underlines it.
        // Alt with a letter no control has goes on to the window's menus
        // (DefWindowProc): Alt+Space opens the system menu, and a letter no
        // menu has either beeps.
        if (HWND target = mnemonic_control(hwndDlg, focus, char(lpmsg->wParam))) {
            use_mnemonic(hwndDlg, target);
            return TRUE;
        }
    }
    if (lpmsg->message == WM_CHAR) {
        // The characters of the keys the dialog took are not typed anywhere.
        UINT ch = lpmsg->wParam;
        if ((ch == '\t' && !(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) ||
            ((ch == '\r' || ch == 0x1B) && !(code & DLGC_WANTALLKEYS)))
            return TRUE;
    }
    TranslateMessage(lpmsg);
    DispatchMessage(lpmsg);
    return TRUE;
}

}  // extern "C"
