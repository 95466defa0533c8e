// DrawText: text laid out in a rectangle, with line and word breaks, tabs,
// alignment and '&' mnemonics.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/text.h"

using namespace win16::gdi;

namespace {

struct Line {
    size_t start = 0, end = 0;  // in the text without prefixes
};

struct Layout {
    std::string text;                // '&' prefixes removed
    std::vector<size_t> underlined;  // positions in text
    std::vector<Line> lines;
};

class Measure {
public:
    Measure(const RenderedFont& font, int tab_width, bool expand_tabs)
        : font_(font), tab_width_(std::max(1, tab_width)), expand_tabs_(expand_tabs) {}

    // The pen position after text[start, end), tabs expanded from start.
    int advance(const std::string& text, size_t start, size_t end) const {
        int x = 0;
        for (size_t i = start; i < end; ++i) x = step(x, text[i]);
        return x;
    }
    int step(int x, char c) const {
        if (c == '\t' && expand_tabs_) return (x / tab_width_ + 1) * tab_width_;
        return x + font_.advance(uint8_t(c));
    }
    bool expands_tabs() const { return expand_tabs_; }

private:
    const RenderedFont& font_;
    int tab_width_;
    bool expand_tabs_;
};

void strip_prefixes(const char* text, size_t count, bool prefixes, Layout& layout) {
    layout.text.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (prefixes && text[i] == '&') {
            if (++i == count) break;
            if (text[i] != '&') layout.underlined.push_back(layout.text.size());
        }
        layout.text += text[i];
    }
}

// Lines of one paragraph [start, end), broken between words so that each
// fits `width`; a word too wide for any line has one of its own.
void break_words(const Layout& layout, const Measure& measure, size_t start, size_t end, int width,
                 std::vector<Line>& lines) {
    const std::string& t = layout.text;
    size_t pos = start;
    do {
        const size_t line_start = pos;
        size_t accepted = line_start;
        size_t i = line_start;
        while (true) {
            size_t word = i;
            while (word < end && t[word] == ' ') ++word;
            size_t word_end = word;
            while (word_end < end && t[word_end] != ' ') ++word_end;
            if (word_end == word) break;
            if (accepted != line_start && measure.advance(t, line_start, word_end) > width) break;
            accepted = word_end;
            i = word_end;
        }
        lines.push_back({line_start, accepted});
        pos = accepted;
        while (pos < end && t[pos] == ' ') ++pos;
        if (accepted == line_start) break;  // nothing but spaces left
    } while (pos < end);
}

void lay_out(Layout& layout, const Measure& measure, UINT format, int width) {
    const std::string& t = layout.text;
    if (t.empty()) return;
    if (format & DT_SINGLELINE) {
        layout.lines.push_back({0, t.size()});
        return;
    }
    size_t start = 0;
    while (true) {
        size_t end = start;
        while (end < t.size() && t[end] != '\r' && t[end] != '\n') ++end;
        if (format & DT_WORDBREAK)
            break_words(layout, measure, start, end, width, layout.lines);
        else
            layout.lines.push_back({start, end});
        if (end == t.size()) break;
        start = end + ((t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n') ? 2 : 1);
        if (start == t.size()) break;
    }
}

void draw_line(Target& target, const Font& font, const Measure& measure, const Layout& layout, const Line& line,
               int x, int y) {
    const std::string& t = layout.text;
    size_t run = line.start;
    int pen = 0;
    for (size_t i = line.start; i <= line.end; ++i) {
        const bool tab = i < line.end && t[i] == '\t' && measure.expands_tabs();
        if (i < line.end && !tab) continue;
        if (i > run) pen += draw_text_run(target, font, x + pen, y, t.data() + run, int(i - run));
        if (tab) pen = measure.step(pen, '\t');
        run = i + 1;
    }
    for (size_t u : layout.underlined) {
        if (u < line.start || u >= line.end || t[u] == '\t') continue;
        const int left = measure.advance(t, line.start, u);
        draw_underline(target, font, x + left, y, font.rendered->advance(uint8_t(t[u])));
    }
}

}  // namespace

extern "C" {

INT16 DrawText(HDC hdc, LPCSTR lpsz, INT16 cb, LPRECT lprc, UINT fuFormat) {
    auto target = target_of(hdc);
    if (!target || !lpsz || !lprc) return 0;
    const size_t count = cb < 0 ? std::strlen(lpsz) : size_t(cb);
    UINT format = fuFormat;
    int tab_chars = 8;
    if (format & DT_TABSTOP) {
        // The high byte is the tab size then, not flags.
        tab_chars = (format >> 8) & 0xFF;
        format &= 0x00FF;
    }
    const Font& font = selected_font(*target);
    const TEXTMETRIC& tm = font.metrics;
    const Measure measure(*font.rendered, tab_chars * tm.tmAveCharWidth, format & DT_EXPANDTABS);

    Layout layout;
    strip_prefixes(lpsz, count, !(format & DT_NOPREFIX), layout);
    const RECT r = *lprc;
    lay_out(layout, measure, format, r.right - r.left);

    const int line_height = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int height = line_height * int(layout.lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : layout.lines)
            widest = std::max(widest, measure.advance(layout.text, line.start, line.end));
        lprc->right = INT16(std::min(0x7FFF, r.left + widest));
        lprc->bottom = INT16(std::min(0x7FFF, r.top + height));
        return INT16(std::min(0x7FFF, height));
    }

    int y = r.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = r.top + (r.bottom - r.top - height) / 2;
        else if (format & DT_BOTTOM)
            y = r.bottom - height;
    }
    Region inside;
    if (!(format & DT_NOCLIP)) {
        inside = target->clip();
        inside.intersect(target->device_box(r.left, r.top, r.right, r.bottom));
        target->region = &inside;
    }
    for (const Line& line : layout.lines) {
        const int width = measure.advance(layout.text, line.start, line.end);
        int x = r.left;
        if (format & DT_CENTER)
            x = r.left + (r.right - r.left - width) / 2;
        else if (format & DT_RIGHT)
            x = r.right - width;
        draw_line(*target, font, measure, layout, line, x, y);
        y += line_height;
    }
    return INT16(std::min(0x7FFF, height));
}

}  // extern "C"
