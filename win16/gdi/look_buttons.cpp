// Buttons: push buttons, check boxes, radio buttons and group boxes.
#include <algorithm>

#include "gdi/look_paint.h"

namespace win16::gdi::look {
namespace {

// The radio button's circle: 'X' the outline, ' ' the inside, 'O' the dot
// of a checked button (inside otherwise); '.' is left alone.
constexpr const char* kRadio[kRadioButton] = {
    "....XXXX....",
    "..XX    XX..",
    ".X        X.",
    ".X   OO   X.",
    "X   OOOO   X",
    "X  OOOOOO  X",
    "X  OOOOOO  X",
    "X   OOOO   X",
    ".X   OO   X.",
    ".X        X.",
    "..XX    XX..",
    "....XXXX....",
};

// The text beside a check box or radio button, and its focus rectangle.
void paint_check_label(HDC hdc, const RECT& area, const char* text, HFONT font, const CheckState& state) {
    prepare_text(hdc, font, colour(state.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    draw_label(hdc, area, text, false);
    if (state.focused && text && *text) {
        const SIZE size = label_size(hdc, text);
        const int top = area.top + (area.bottom - area.top - size.cy) / 2;
        RECT focus = rect(area.left - 1, top, std::min<int>(area.right, area.left + size.cx + 1), top + size.cy);
        DrawFocusRect(hdc, &focus);
    }
}

// Where the box goes and where the text goes, for either order.
void split(const RECT& r, int box_size, bool text_left, RECT& box, RECT& text) {
    const int top = r.top + (r.bottom - r.top - box_size) / 2;
    if (text_left) {
        box = rect(r.right - box_size, top, r.right, top + box_size);
        text = rect(r.left, r.top, r.right - box_size - kCheckGap, r.bottom);
    } else {
        box = rect(r.left, top, r.left + box_size, top + box_size);
        text = rect(r.left + box_size + kCheckGap, r.top, r.right, r.bottom);
    }
}

}  // namespace

void paint_push_button(HDC hdc, const RECT& r, const char* text, HFONT font, const PushButtonState& state) {
    SavedDc saved(hdc);
    const COLORREF black = colour(COLOR_WINDOWFRAME);
    fill(hdc, r, background_or_window(state.background));
    // The outline leaves the corner pixels out, which rounds the button.
    hline(hdc, r.left + 1, r.right - 1, r.top, black);
    hline(hdc, r.left + 1, r.right - 1, r.bottom - 1, black);
    vline(hdc, r.left, r.top + 1, r.bottom - 1, black);
    vline(hdc, r.right - 1, r.top + 1, r.bottom - 1, black);
    int d = 1;
    if (state.is_default) {
        frame(hdc, inset(r, 1), black);
        d = 2;
    }
    const RECT face = inset(r, d);
    fill(hdc, face, colour(COLOR_BTNFACE));
    int shift = 0;
    if (state.pressed) {
        hline(hdc, face.left, face.right, face.top, colour(COLOR_BTNSHADOW));
        vline(hdc, face.left, face.top, face.bottom, colour(COLOR_BTNSHADOW));
        shift = 1;
    } else {
        bevel(hdc, face, 2, 2);
    }
    IntersectClipRect(hdc, face.left, face.top, face.right, face.bottom);
    prepare_text(hdc, font, colour(state.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT label = rect(face.left + shift, face.top + shift, face.right + shift, face.bottom + shift);
    draw_label(hdc, label, text, true);
    if (state.focused && text && *text) {
        const SIZE size = label_size(hdc, text);
        const int left = label.left + (label.right - label.left - size.cx) / 2;
        const int top = label.top + (label.bottom - label.top - size.cy) / 2;
        RECT focus = rect(left - 2, top, left + size.cx + 2, top + size.cy);
        DrawFocusRect(hdc, &focus);
    }
}

void paint_check_box(HDC hdc, const RECT& r, const char* text, HFONT font, const CheckState& state) {
    SavedDc saved(hdc);
    fill(hdc, r, background_or_window(state.background));
    RECT box, label;
    split(r, kCheckBox, state.text_left, box, label);
    const COLORREF black = colour(COLOR_WINDOWFRAME);
    fill(hdc, box, state.check == Check::indeterminate ? colour(COLOR_BTNFACE) : colour(COLOR_WINDOW));
    frame(hdc, box, black);
    if (state.pressed) frame(hdc, inset(box, 1), black);
    if (state.check == Check::checked) {
        // An X from corner to corner of the inside.
        const HPEN pen = CreatePen(PS_SOLID, 1, black);
        const HGDIOBJ old = SelectObject(hdc, pen);
        MoveTo(hdc, box.left + 1, box.top + 1);
        LineTo(hdc, box.right - 1, box.bottom - 1);
        MoveTo(hdc, box.right - 2, box.top + 1);
        LineTo(hdc, box.left, box.bottom - 1);
        SelectObject(hdc, old);
        DeleteObject(pen);
    }
    paint_check_label(hdc, label, text, font, state);
}

void paint_radio_button(HDC hdc, const RECT& r, const char* text, HFONT font, const CheckState& state) {
    SavedDc saved(hdc);
    fill(hdc, r, background_or_window(state.background));
    RECT box, label;
    split(r, kRadioButton, state.text_left, box, label);
    const COLORREF black = colour(COLOR_WINDOWFRAME);
    const COLORREF inside = colour(COLOR_WINDOW);
    for (int y = 0; y < kRadioButton; ++y)
        for (int x = 0; x < kRadioButton; ++x) {
            const char c = kRadio[y][x];
            if (c == '.') continue;
            const bool dark = c == 'X' || (c == 'O' && state.check != Check::unchecked);
            SetPixel(hdc, INT16(box.left + x), INT16(box.top + y), dark ? black : inside);
        }
    if (state.pressed)
        for (int y = 1; y < kRadioButton - 1; ++y)
            for (int x = 1; x < kRadioButton - 1; ++x)
                if (kRadio[y][x] == ' ' && (kRadio[y - 1][x] == 'X' || kRadio[y + 1][x] == 'X' ||
                                            kRadio[y][x - 1] == 'X' || kRadio[y][x + 1] == 'X'))
                    SetPixel(hdc, INT16(box.left + x), INT16(box.top + y), black);
    paint_check_label(hdc, label, text, font, state);
}

void paint_group_box(HDC hdc, const RECT& r, const char* text, HFONT font, bool enabled, COLORREF background) {
    SavedDc saved(hdc);
    prepare_text(hdc, font, colour(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    const int line = r.top + tm.tmHeight / 2;
    frame(hdc, rect(r.left, line, r.right - 1, r.bottom - 1), colour(COLOR_BTNSHADOW));
    frame(hdc, rect(r.left + 1, line + 1, r.right, r.bottom), colour(COLOR_BTNHIGHLIGHT));
    if (!text || !*text) return;
    const SIZE size = label_size(hdc, text);
    const int left = r.left + tm.tmAveCharWidth;
    RECT label = rect(left, r.top, std::min<int>(r.right - 2, left + size.cx + 2), r.top + tm.tmHeight);
    fill(hdc, label, background_or_window(background));
    label.left = INT16(label.left + 1);
    DrawText(hdc, text, -1, &label, DT_SINGLELINE | DT_LEFT | DT_NOCLIP);
}

}  // namespace win16::gdi::look
