// The edit class: a single-line field that scrolls with its caret, and a
// multi-line field (read-only, for long texts) that scrolls by lines.
#include <algorithm>
#include <cstring>

#include "gdi/display.h"
#include "gdi/look.h"
#include "user/controls.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

bool multiline(const Window& w) { return (w.style & ES_MULTILINE) != 0; }
bool read_only(const Window& w) { return (w.style & ES_READONLY) != 0; }

std::string convert_case(const Window& w, std::string text) {
    if (w.style & ES_LOWERCASE) AnsiLowerBuff(text.data(), UINT(text.size()));
    if (w.style & ES_UPPERCASE) AnsiUpperBuff(text.data(), UINT(text.size()));
    return text;
}

void clamp(EditData& d, const Window& w) {
    int len = int(w.text.size());
    d.sel_start = std::clamp(d.sel_start, 0, len);
    d.sel_end = std::clamp(d.sel_end, 0, len);
}

void changed(HWND hwnd, EditData& d) {
    d.modified = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    notify_parent(hwnd, EN_UPDATE);
    notify_parent(hwnd, EN_CHANGE);
}

// Replaces the selection; false (and EN_MAXTEXT) when the limit forbids it.
bool replace_selection(HWND hwnd, Window& w, EditData& d, const std::string& insert, bool typed) {
    int a = std::min(d.sel_start, d.sel_end), b = std::max(d.sel_start, d.sel_end);
    std::string text = typed ? convert_case(w, insert) : insert;
    if (typed && int(w.text.size()) - (b - a) + int(text.size()) > d.limit) {
        notify_parent(hwnd, EN_MAXTEXT);
        return false;
    }
    w.text.replace(size_t(a), size_t(b - a), text);
    d.sel_start = d.sel_end = a + int(text.size());
    return true;
}

namespace look = gdi::look;

RECT text_area(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return look::edit_text_area(rc, false);
}

// Lines as they show: broken at the line breaks and between words at the
// right edge.
int line_count(const Window& w) {
    RECT area = text_area(w.hwnd);
    auto lines = look::edit_lines(w.font, w.text.c_str(), area.right - area.left, true);
    return std::max<int>(1, int(lines.size()));
}

int visible_lines(const Window& w) {
    RECT area = text_area(w.hwnd);
    TEXTMETRIC tm{};
    gdi::font_metrics(w.font ? w.font : HFONT(GetStockObject(SYSTEM_FONT)), &tm);
    return std::max(1, (area.bottom - area.top) / std::max<int>(1, tm.tmHeight));
}

// A single line scrolls so that the caret stays in sight.
void keep_caret_visible(const Window& w, EditData& d) {
    RECT area = text_area(w.hwnd);
    int width = area.right - area.left;
    int caret = std::clamp(d.sel_end, 0, int(w.text.size()));
    if (caret < d.scroll) d.scroll = caret;
    auto extent = [&](int from, int to) { return int(gdi::text_extent(w.font, w.text.c_str() + from, to - from).cx); };
    while (d.scroll < caret && extent(d.scroll, caret) >= width) ++d.scroll;
}

void paint(HWND hwnd, Window& w, EditData& d) {
    bool several = multiline(w);
    if (!several) keep_caret_visible(w, d);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    look::EditState e;
    e.text = w.text.c_str();
    e.first_visible = several ? 0 : d.scroll;
    e.first_line = several ? d.scroll : 0;
    e.selection_start = d.sel_start;
    e.selection_end = d.sel_end;
    e.caret = d.focused && !read_only(w) ? d.sel_end : -1;
    e.focused = d.focused;
    e.enabled = enabled_chain(w);
    e.border = false;  // a border is the window's frame
    e.multiline = several;
    e.password = (w.style & ES_PASSWORD) ? '*' : 0;
    look::paint_edit(hdc, rc, w.font, e);
    EndPaint(hwnd, &ps);
}

void scroll_lines(HWND hwnd, EditData& d, const Window& w, int delta) {
    int before = d.scroll;
    d.scroll = std::clamp(d.scroll + delta, 0, std::max(0, line_count(w) - visible_lines(w)));
    if (d.scroll != before) InvalidateRect(hwnd, nullptr, TRUE);
}

void key_down(HWND hwnd, Window& w, EditData& d, UINT vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    int len = int(w.text.size());
    auto move_caret = [&](int to) {
        d.sel_end = std::clamp(to, 0, len);
        if (!shift) d.sel_start = d.sel_end;
        InvalidateRect(hwnd, nullptr, FALSE);
    };
    if (multiline(w) && read_only(w)) {
        switch (vk) {
        case VK_UP: scroll_lines(hwnd, d, w, -1); return;
        case VK_DOWN: scroll_lines(hwnd, d, w, 1); return;
        case VK_PRIOR: scroll_lines(hwnd, d, w, -visible_lines(w)); return;
        case VK_NEXT: scroll_lines(hwnd, d, w, visible_lines(w)); return;
        default: break;
        }
    }
    switch (vk) {
    case VK_LEFT: move_caret(d.sel_end - 1); break;
    case VK_RIGHT: move_caret(d.sel_end + 1); break;
    case VK_HOME: move_caret(0); break;
    case VK_END: move_caret(len); break;
    case VK_DELETE:
        if (read_only(w)) break;
        if (d.sel_start == d.sel_end) {
            if (d.sel_end >= len) break;
            d.sel_end = d.sel_end + 1;
        }
        replace_selection(hwnd, w, d, "", false);
        changed(hwnd, d);
        break;
    default:
        break;
    }
}

void char_typed(HWND hwnd, Window& w, EditData& d, unsigned char ch) {
    if (read_only(w)) return;
    if (ch == 0x08) {
        if (d.sel_start == d.sel_end) {
            if (d.sel_end == 0) return;
            d.sel_start = d.sel_end - 1;
        }
        replace_selection(hwnd, w, d, "", false);
        changed(hwnd, d);
        return;
    }
    if (ch == '\r' && multiline(w)) {
        if (replace_selection(hwnd, w, d, "\r\n", true)) changed(hwnd, d);
        return;
    }
    if (ch < 0x20 || ch == 0x7F) return;
    if (replace_selection(hwnd, w, d, std::string(1, char(ch)), true))
        changed(hwnd, d);
    else
        MessageBeep(0);
}

}  // namespace

EditData* edit_data(HWND hwnd) {
    Window* w = window(hwnd);
    return w ? dynamic_cast<EditData*>(w->data.get()) : nullptr;
}

LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Window* w = window(hwnd);
    if (!w) return 0;
    if (!w->data) w->data = std::make_unique<EditData>();
    EditData& d = *static_cast<EditData*>(w->data.get());
    switch (msg) {
    case WM_NCCREATE: {
        LRESULT r = DefWindowProc(hwnd, msg, wparam, lparam);
        w->text = convert_case(*w, w->text);
        return r;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (multiline(*w)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT:
        w->text = convert_case(*w, lparam ? reinterpret_cast<LPCSTR>(lparam) : "");
        d.sel_start = d.sel_end = 0;
        d.scroll = 0;
        d.modified = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        notify_parent(hwnd, EN_UPDATE);
        notify_parent(hwnd, EN_CHANGE);
        return TRUE;
    case EM_GETSEL:
        return MAKELRESULT(std::min(d.sel_start, d.sel_end), std::max(d.sel_start, d.sel_end));
    case EM_SETSEL: {
        // The 16-bit message packs both ends into lParam; an end past the
        // text means its end, a start of -1 no selection.
        int start = int(LOWORD(lparam)), end = int(HIWORD(lparam));
        int len = int(w->text.size());
        if (LOWORD(lparam) == 0xFFFF) start = end = d.sel_end;
        d.sel_start = std::min(start, len);
        d.sel_end = std::min(end, len);
        clamp(d, *w);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case EM_REPLACESEL:
        if (replace_selection(hwnd, *w, d, lparam ? reinterpret_cast<LPCSTR>(lparam) : "", false)) changed(hwnd, d);
        return 0;
    case EM_LIMITTEXT:
        d.limit = wparam ? int(wparam) : 0xFFFF;
        return 0;
    case EM_GETMODIFY:
        return d.modified;
    case EM_SETMODIFY:
        d.modified = wparam != 0;
        return 0;
    case EM_GETLINECOUNT:
        return line_count(*w);
    case EM_GETFIRSTVISIBLELINE:
        return multiline(*w) ? d.scroll : d.scroll;
    case EM_LINESCROLL:
        if (multiline(*w)) scroll_lines(hwnd, d, *w, INT16(LOWORD(lparam)));
        return TRUE;
    case EM_SETREADONLY:
        if (wparam)
            w->style |= ES_READONLY;
        else
            w->style &= ~DWORD(ES_READONLY);
        return TRUE;
    case WM_CHAR:
        char_typed(hwnd, *w, d, (unsigned char)(wparam & 0xFF));
        return 0;
    case WM_KEYDOWN:
        key_down(hwnd, *w, d, wparam & 0xFF);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        d.sel_start = d.sel_end = int(w->text.size());
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        d.focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        notify_parent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        d.focused = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        notify_parent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        paint(hwnd, *w, d);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint covers it all
    default:
        return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace win16::user
