// The edit class: a single-line field that scrolls with its caret, and a
// multi-line field (read-only, for long texts) that scrolls by lines.
#include <algorithm>
#include <cstring>

#include "gdi/display.h"
#include "gdi/look.h"
#include "user/controls.h"
#include "user/scrollbars.h"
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

void sync_scroll_bar(HWND hwnd);

void changed(HWND hwnd, EditData& d) {
    d.modified = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    sync_scroll_bar(hwnd);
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
std::vector<look::EditLine> shown_lines(const Window& w) {
    RECT area = text_area(w.hwnd);
    return look::edit_lines(w.font, w.text.c_str(), area.right - area.left, true);
}

int line_count(const Window& w) { return std::max<int>(1, int(shown_lines(w).size())); }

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
    e.enabled = !(w.style & WS_DISABLED);  // its own state, not its dialog's
    e.border = false;  // a border is the window's frame
    e.multiline = several;
    e.password = (w.style & ES_PASSWORD) ? '*' : 0;
    look::paint_edit(hdc, rc, w.font, e);
    EndPaint(hwnd, &ps);
}

int last_first_line(const Window& w) { return std::max(0, line_count(w) - visible_lines(w)); }

// A multi-line field's own scroll bar keeps its thumb at the first line shown.
void sync_scroll_bar(HWND hwnd) {
    Window* w = window(hwnd);
    EditData* d = edit_data(hwnd);
    if (!w || !d || !multiline(*w) || !(w->style & WS_VSCROLL)) return;
    set_scroll_bar(hwnd, SB_VERT, 0, last_first_line(*w), d->scroll, visible_chain(*w));
}

void scroll_to_line(HWND hwnd, EditData& d, const Window& w, int line) {
    int before = d.scroll;
    d.scroll = std::clamp(line, 0, last_first_line(w));
    if (d.scroll == before) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    sync_scroll_bar(hwnd);
}

void scroll_lines(HWND hwnd, EditData& d, const Window& w, int delta) { scroll_to_line(hwnd, d, w, d.scroll + delta); }

// The line the caret is on, among the lines as they show.
int caret_line(const std::vector<look::EditLine>& lines, const EditData& d) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (d.sel_end <= lines[i].end) return int(i);
    return std::max(0, int(lines.size()) - 1);
}

void keep_caret_line_visible(HWND hwnd, EditData& d, const Window& w) {
    int line = caret_line(shown_lines(w), d);
    if (line < d.scroll) scroll_to_line(hwnd, d, w, line);
    else if (line >= d.scroll + visible_lines(w)) scroll_to_line(hwnd, d, w, line - visible_lines(w) + 1);
}

void key_down(HWND hwnd, Window& w, EditData& d, UINT vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    int len = int(w.text.size());
    auto move_caret = [&](int to) {
        d.sel_end = std::clamp(to, 0, len);
        if (!shift) d.sel_start = d.sel_end;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (multiline(w)) keep_caret_line_visible(hwnd, d, w);
    };
    if (multiline(w)) {
        const int page = visible_lines(w);
        switch (vk) {
        case VK_PRIOR: scroll_lines(hwnd, d, w, -page); return;
        case VK_NEXT: scroll_lines(hwnd, d, w, page); return;
        default: break;
        }
        if (ctrl && (vk == VK_HOME || vk == VK_END)) {
            // The start or the end of the whole text.
            move_caret(vk == VK_HOME ? 0 : len);
            scroll_to_line(hwnd, d, w, vk == VK_HOME ? 0 : last_first_line(w));
            return;
        }
        // A field only to be read moves its text, not a caret it does not show.
        if (read_only(w) && (vk == VK_UP || vk == VK_DOWN)) {
            scroll_lines(hwnd, d, w, vk == VK_UP ? -1 : 1);
            return;
        }
        if (vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END) {
            const auto lines = shown_lines(w);
            int at = caret_line(lines, d);
            const look::EditLine& here = lines[size_t(at)];
            if (vk == VK_HOME) return move_caret(here.start);
            if (vk == VK_END) return move_caret(here.end);
            int to = std::clamp(at + (vk == VK_UP ? -1 : 1), 0, int(lines.size()) - 1);
            const look::EditLine& there = lines[size_t(to)];
            return move_caret(std::min(there.start + (d.sel_end - here.start), there.end));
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
    case WM_CREATE:
        sync_scroll_bar(hwnd);
        return 0;
    case WM_SIZE:
    case WM_SETFONT: {
        if (msg == WM_SETFONT) w->font = HFONT(wparam);
        // The lines break anew: the first shown may now be past the last.
        if (multiline(*w)) scroll_to_line(hwnd, d, *w, d.scroll);
        sync_scroll_bar(hwnd);
        if (msg == WM_SETFONT && LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_VSCROLL: {
        if (!multiline(*w)) return 0;
        switch (wparam) {
        case SB_LINEUP: scroll_lines(hwnd, d, *w, -1); break;
        case SB_LINEDOWN: scroll_lines(hwnd, d, *w, 1); break;
        case SB_PAGEUP: scroll_lines(hwnd, d, *w, -visible_lines(*w)); break;
        case SB_PAGEDOWN: scroll_lines(hwnd, d, *w, visible_lines(*w)); break;
        case SB_TOP: scroll_to_line(hwnd, d, *w, 0); break;
        case SB_BOTTOM: scroll_to_line(hwnd, d, *w, last_first_line(*w)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scroll_to_line(hwnd, d, *w, INT16(LOWORD(lparam))); break;
        default: return 0;
        }
        notify_parent(hwnd, EN_VSCROLL);
        return 0;
    }
    case WM_SETTEXT:
        w->text = convert_case(*w, lparam ? reinterpret_cast<LPCSTR>(lparam) : "");
        d.sel_start = d.sel_end = 0;
        d.scroll = 0;
        d.modified = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        sync_scroll_bar(hwnd);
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
