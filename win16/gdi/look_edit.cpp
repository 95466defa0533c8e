// Edit fields: single-line and multi-line, with selection and caret.
#include <algorithm>
#include <cstring>
#include <string>

#include "gdi/display.h"
#include "gdi/look_paint.h"

namespace win16::gdi::look {
namespace {

constexpr int kMargin = 2;  // between the border and the text, left and right

int width_of(HFONT font, const std::string& text, int start, int end) {
    if (end <= start) return 0;
    return text_extent(font, text.data() + start, end - start).cx;
}

HFONT usable(HFONT font) {
    TEXTMETRIC tm;
    return font_metrics(font, &tm) ? font : HFONT(GetStockObject(SYSTEM_FONT));
}

// Draws text[start, end) of one line whose position `origin` is at x, with
// the selected part in the highlight colours.
void draw_line(HDC hdc, HFONT font, const std::string& text, int origin, int start, int end, int x, int y,
               int height, int sel_start, int sel_end, bool show_selection) {
    const int x_start = x + width_of(font, text, origin, start);
    TextOut(hdc, INT16(x_start), INT16(y), text.data() + start, INT16(end - start));
    if (!show_selection) return;
    const int a = std::max(start, sel_start), b = std::min(end, sel_end);
    if (a >= b) return;
    const int xa = x + width_of(font, text, origin, a), xb = x + width_of(font, text, origin, b);
    fill(hdc, rect(xa, y, xb, y + height), colour(COLOR_HIGHLIGHT));
    const COLORREF old = SetTextColor(hdc, colour(COLOR_HIGHLIGHTTEXT));
    TextOut(hdc, INT16(xa), INT16(y), text.data() + a, INT16(b - a));
    SetTextColor(hdc, old);
}

void draw_caret(HDC hdc, int x, int y, int height) {
    RECT caret = rect(x, y, x + 1, y + height);
    InvertRect(hdc, &caret);
}

}  // namespace

RECT edit_text_area(const RECT& r, bool border) {
    const int b = border ? kBorder : 0;
    return rect(r.left + b + kMargin, r.top + b + 1, r.right - b - kMargin, r.bottom - b - 1);
}

std::vector<EditLine> edit_lines(HFONT font, const char* text, int width, bool word_wrap) {
    font = usable(font);
    const std::string t = text ? text : "";
    const int n = int(t.size());
    std::vector<EditLine> lines;
    int start = 0;
    while (true) {
        int end = start;
        while (end < n && t[end] != '\r' && t[end] != '\n') ++end;
        // Break the paragraph [start, end) between words; the spaces after
        // a word stay at the end of its line.
        int line = start;
        while (word_wrap && width > 0 && width_of(font, t, line, end) > width) {
            int cut = line, fits = line;
            while (cut < end) {
                int next = cut;
                while (next < end && t[next] != ' ') ++next;
                if (next > line && width_of(font, t, line, next) > width) break;
                while (next < end && t[next] == ' ') ++next;
                fits = cut = next;
            }
            if (fits == line) {
                // One word wider than the field: break it where it must.
                fits = line + 1;
                while (fits < end && width_of(font, t, line, fits + 1) <= width) ++fits;
            }
            lines.push_back({line, fits});
            line = fits;
        }
        lines.push_back({line, end});
        if (end >= n) break;
        start = end + ((t[end] == '\r' && end + 1 < n && t[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

void paint_edit(HDC hdc, const RECT& r, HFONT font, const EditState& state) {
    SavedDc saved(hdc);
    font = usable(font);
    fill(hdc, r, colour(COLOR_WINDOW));
    if (state.border) frame(hdc, r, colour(COLOR_WINDOWFRAME));
    const int b = state.border ? kBorder : 0;
    IntersectClipRect(hdc, INT16(r.left + b), INT16(r.top + b), INT16(r.right - b), INT16(r.bottom - b));
    prepare_text(hdc, font, colour(state.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    const int height = tm.tmHeight;

    std::string text = state.text ? state.text : "";
    if (state.password) std::fill(text.begin(), text.end(), state.password);
    const int n = int(text.size());
    const int sel_start = std::clamp(std::min(state.selection_start, state.selection_end), 0, n);
    const int sel_end = std::clamp(std::max(state.selection_start, state.selection_end), 0, n);
    const bool show_selection = state.focused && sel_start < sel_end;
    const bool show_caret = state.focused && state.caret >= 0 && state.caret <= n;
    const RECT area = edit_text_area(r, state.border);

    if (!state.multiline) {
        const int first = std::clamp(state.first_visible, 0, n);
        const int y = area.top + std::max(0, (area.bottom - area.top - height) / 2);
        draw_line(hdc, font, text, first, first, n, area.left, y, height, sel_start, sel_end, show_selection);
        if (show_caret && state.caret >= first) draw_caret(hdc, area.left + width_of(font, text, first, state.caret), y, height);
        return;
    }
    const std::vector<EditLine> lines =
        edit_lines(font, state.password ? text.c_str() : state.text, area.right - area.left, state.word_wrap);
    for (int i = std::max(0, state.first_line); i < int(lines.size()); ++i) {
        const int y = area.top + (i - state.first_line) * height;
        if (y >= area.bottom) break;
        const EditLine& line = lines[size_t(i)];
        draw_line(hdc, font, text, line.start, line.start, line.end, area.left, y, height, sel_start, sel_end,
                  show_selection);
        // The caret belongs to the first line it can be on.
        const bool caret_here = show_caret && state.caret >= line.start && state.caret <= line.end &&
                                (i == 0 || state.caret > lines[size_t(i - 1)].end ||
                                 lines[size_t(i - 1)].end != line.start);
        if (caret_here) draw_caret(hdc, area.left + width_of(font, text, line.start, state.caret), y, height);
    }
}

}  // namespace win16::gdi::look
