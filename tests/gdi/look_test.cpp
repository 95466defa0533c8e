// The Windows 3.1 look: every element painted on one screen, written as a
// PNG to look at, with probes of the colours that make each recognisable.
#include <fstream>
#include <iostream>

#include "gdi/look.h"
#include "gdi_fixture.h"

namespace gditest {
namespace {

namespace look = win16::gdi::look;

class Look : public GdiTest {
protected:
    // A window's frame painted at its place on the screen; returns the
    // client area in screen coordinates.
    RECT window(RECT at, const look::FrameStyle& style, const char* title) {
        HDC hdc = window_dc(at.left, at.top, at.right - at.left, at.bottom - at.top);
        const RECT local{0, 0, INT16(at.right - at.left), INT16(at.bottom - at.top)};
        look::paint_frame(hdc, local, style, title);
        close(hdc);
        RECT client = look::frame_layout(local, style).client;
        OffsetRect(&client, at.left, at.top);
        HDC inside = client_dc(client);
        RECT whole{0, 0, INT16(client.right - client.left), INT16(client.bottom - client.top)};
        FillRect(inside, &whole, HBRUSH(COLOR_WINDOW + 1));
        return client;
    }
    HDC client_dc(const RECT& client) {
        return window_dc(client.left, client.top, client.right - client.left, client.bottom - client.top);
    }
    static look::FrameStyle top_level(bool active) {
        look::FrameStyle s;
        s.kind = look::FrameKind::thick;
        s.caption = s.system_menu = s.minimize_box = s.maximize_box = true;
        s.active = active;
        return s;
    }
    static look::FrameStyle dialog(bool active) {
        look::FrameStyle s;
        s.kind = look::FrameKind::dialog;
        s.caption = s.system_menu = true;
        s.active = active;
        return s;
    }

    HFONT font = win16::gdi::font_for("MS Sans Serif", 8, true);
};

TEST_F(Look, EveryElementOnOneScreen) {
    HDC desktop = window_dc(0, 0, 640, 480);
    look::paint_desktop(desktop, RECT{0, 0, 640, 480});

    // A main window, active, with a progress bar in it; another inactive
    // and maximized.
    const RECT main = window(RECT{10, 10, 310, 160}, top_level(true), "Program Manager");
    HDC hdc = client_dc(main);
    look::paint_static_text(hdc, RECT{10, 10, 280, 30}, "Installing Lumivex...", font, {});
    look::FrameStyle other = top_level(false);
    other.maximized = true;
    window(RECT{330, 10, 630, 110}, other, "Inactive Window");
    {
        HDC bar = window_dc(main.left + 10, main.top + 40, 260, 20);
        RECT rc{0, 0, 260, 20};
        FrameRect(bar, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ old = SelectObject(bar, blue);
        Rectangle(bar, 0, 0, 148, 20);
        PatBlt(bar, 149, 1, 260 - 148 - 2, 18, WHITENESS);
        SelectObject(bar, old);
        DeleteObject(blue);
        SetBkMode(bar, TRANSPARENT);
        const int w = LOWORD(GetTextExtent(bar, "57%", 3));
        ExcludeClipRect(bar, 148, 0, 260, 20);
        SetTextColor(bar, RGB(255, 255, 255));
        TextOut(bar, INT16((260 - w) / 2), 2, "57%", 3);
        close(bar);
        bar = window_dc(main.left + 10, main.top + 40, 260, 20);
        SetBkMode(bar, TRANSPARENT);
        ExcludeClipRect(bar, 0, 0, 148, 20);
        SetTextColor(bar, RGB(0, 0, 255));
        TextOut(bar, INT16((260 - w) / 2), 2, "57%", 3);
        close(bar);
    }

    // A dialog with every control.
    const RECT dlg = window(RECT{10, 170, 430, 470}, dialog(true), "Lumivex Setup");
    hdc = client_dc(dlg);
    look::paint_static_text(hdc, RECT{10, 8, 250, 40},
                            "Setup will install &Lumivex into the following directory, which it will create.", font, {});
    look::EditState edit;
    edit.text = "C:\\LUMIVEX";
    edit.selection_start = 3;
    edit.selection_end = 10;
    edit.caret = 10;
    edit.focused = true;
    look::paint_edit(hdc, RECT{10, 44, 250, 64}, font, edit);
    look::paint_group_box(hdc, RECT{10, 70, 250, 160}, "Options", font, true);
    look::CheckState on, off;
    on.check = look::Check::checked;
    look::paint_radio_button(hdc, RECT{20, 86, 240, 102}, "&Full installation", font, on);
    look::paint_radio_button(hdc, RECT{20, 104, 240, 120}, "&Minimal installation", font, off);
    look::CheckState focused = on;
    focused.focused = true;
    look::paint_check_box(hdc, RECT{20, 122, 240, 138}, "Create &program group", font, focused);
    look::paint_check_box(hdc, RECT{20, 140, 240, 156}, "Read the licence", font, off);
    look::EditState multi;
    multi.text = "A multi-line field whose first line wraps at its right edge.\r\nA second paragraph.";
    multi.multiline = true;
    look::paint_edit(hdc, RECT{10, 166, 250, 226}, font, multi);
    look::StaticTextState centred, right, grey;
    centred.align = look::TextAlign::center;
    right.align = look::TextAlign::right;
    grey.enabled = false;
    look::paint_static_text(hdc, RECT{10, 232, 250, 248}, "Centred text", font, centred);
    look::paint_static_text(hdc, RECT{10, 250, 250, 266}, "Right-aligned text", font, right);
    look::PushButtonState ok, cancel, help, disabled;
    ok.is_default = ok.focused = true;
    help.pressed = true;
    disabled.enabled = false;
    look::paint_push_button(hdc, RECT{300, 10, 390, 34}, "OK", font, ok);
    look::paint_push_button(hdc, RECT{300, 42, 390, 66}, "Cancel", font, cancel);
    look::paint_push_button(hdc, RECT{300, 74, 390, 98}, "&Help", font, help);
    look::paint_push_button(hdc, RECT{300, 106, 390, 130}, "Disabled", font, disabled);
    look::paint_static_shape(hdc, RECT{300, 140, 330, 170}, look::StaticShape::black_rect);
    look::paint_static_shape(hdc, RECT{335, 140, 365, 170}, look::StaticShape::gray_rect);
    look::paint_static_shape(hdc, RECT{370, 140, 400, 170}, look::StaticShape::black_frame);
    look::paint_static_shape(hdc, RECT{300, 175, 330, 205}, look::StaticShape::gray_frame);
    look::paint_static_text(hdc, RECT{300, 210, 400, 226}, "Greyed text", font, grey);

    // A message box, and the standard icons.
    const RECT box = window(RECT{440, 170, 630, 290}, dialog(false), "Setup");
    hdc = client_dc(box);
    look::paint_icon(hdc, 12, 12, look::StandardIcon::hand);
    look::paint_static_text(hdc, RECT{56, 12, 180, 50}, "There is not enough room on drive C:.", font, {});
    look::paint_push_button(hdc, RECT{60, 58, 122, 82}, "OK", font, ok);
    look::FrameStyle bordered;
    bordered.caption = true;
    const RECT icons = window(RECT{440, 300, 630, 370}, bordered, "Icons");
    hdc = client_dc(icons);
    int x = 4;
    for (auto icon : {look::StandardIcon::hand, look::StandardIcon::question, look::StandardIcon::exclamation,
                      look::StandardIcon::asterisk, look::StandardIcon::application}) {
        look::paint_icon(hdc, x, 8, icon);
        x += 37;
    }

    lvtest::TempDir shot_dir;  // of its own: other runs of the suite may be at work
    const std::string path = (shot_dir.path() / "gdi_look.png").string();
    ASSERT_TRUE(win16::gdi::write_png(path, nullptr));
    std::cout << "The look: " << path << std::endl;
    RecordProperty("screenshot", path);

    // Probes: the colours by which each element is known.
    EXPECT_EQ(at(36, 16), Rgb{0x000080});              // the active caption
    EXPECT_EQ(at(356, 16), kWhite);                    // the inactive one
    EXPECT_EQ(at(32, 16), kBlack);                     // the system menu box's line
    EXPECT_EQ(at(10, 80), kBlack);                     // the thick frame's outer line
    EXPECT_EQ(at(12, 80), kGrey);                      // and its band
    EXPECT_EQ(at(12, 300), Rgb{0x000080});             // the active dialog frame's band
    const int ox = dlg.left, oy = dlg.top;
    EXPECT_EQ(at(ox + 300, oy + 10), kWhite);          // a button's rounded corner
    EXPECT_EQ(at(ox + 301, oy + 10), kBlack);
    EXPECT_EQ(at(ox + 301, oy + 11), kBlack);          // the default button's second line
    EXPECT_EQ(at(ox + 302, oy + 12), kWhite);          // its light edge
    EXPECT_EQ(at(ox + 387, oy + 31), Rgb{0x808080});   // its shadow
    EXPECT_EQ(at(ox + 300, oy + 43), kBlack);          // an ordinary button: one black line,
    EXPECT_EQ(at(ox + 302, oy + 45), kWhite);          // two of light,
    EXPECT_EQ(at(ox + 320, oy + 54), kGrey);           // the face
    EXPECT_EQ(at(ox + 301, oy + 75), Rgb{0x808080});   // a pressed one: shadow above
    EXPECT_EQ(at(ox + 26, oy + 129), kBlack);          // the check box's X, in its middle
    EXPECT_EQ(at(ox + 26, oy + 147), kWhite);          // unchecked
    EXPECT_EQ(at(ox + 26, oy + 94), kBlack);           // the radio button's dot
    EXPECT_EQ(at(ox + 26, oy + 112), kWhite);
    EXPECT_EQ(at(ox + 10, oy + 54), kBlack);           // the edit field's border
    EXPECT_GT(count(RECT{INT16(ox + 11), INT16(oy + 45), INT16(ox + 249), INT16(oy + 63)}, Rgb{0x000080}), 100);
    EXPECT_EQ(at(ox + 310, oy + 150), kBlack);         // SS_BLACKRECT
    EXPECT_EQ(at(box.left + 28, box.top + 20), kRed);  // the stop sign
}

TEST_F(Look, FrameLayoutAndInsetsAgree) {
    const RECT w{0, 0, 200, 100};
    const auto s = top_level(true);
    const RECT in = look::frame_insets(s);
    const auto layout = look::frame_layout(w, s);
    EXPECT_EQ(layout.client.left, in.left);
    EXPECT_EQ(layout.client.top, look::kFrame + look::kCaption);
    EXPECT_EQ(layout.client.bottom, 100 - look::kFrame);
    EXPECT_EQ(layout.system_menu.right - layout.system_menu.left, look::kCaptionButton);
    EXPECT_EQ(layout.maximize.right, 200 - look::kFrame);
    EXPECT_EQ(layout.minimize.right, layout.maximize.left - 1);
    EXPECT_EQ(layout.title.left, layout.system_menu.right + 1);
    EXPECT_EQ(layout.title.right, layout.minimize.left - 1);
    look::FrameStyle plain;
    EXPECT_EQ(look::frame_insets(plain).top, look::kBorder);
    const RECT no_caption = look::frame_layout(w, plain).caption;
    EXPECT_TRUE(IsRectEmpty(&no_caption));
}

TEST_F(Look, EditLinesBreakBetweenWordsAndAtLineEnds) {
    const HFONT f = win16::gdi::font_for("MS Sans Serif", 8, false);
    const int w = win16::gdi::text_extent(f, "alpha beta", 10).cx;
    const auto lines = look::edit_lines(f, "alpha beta gamma\r\ndelta", w, true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].start, 0);
    EXPECT_EQ(lines[0].end, 11);  // the space stays with its word
    EXPECT_EQ(lines[1].start, 11);
    EXPECT_EQ(lines[1].end, 16);
    EXPECT_EQ(lines[2].start, 18);
    EXPECT_EQ(lines[2].end, 23);
    EXPECT_EQ(look::edit_lines(f, "alpha beta gamma", w, false).size(), 1u);
    EXPECT_EQ(look::edit_lines(f, "", w, true).size(), 1u);
    // A word wider than the field is broken where it must be.
    const auto broken = look::edit_lines(f, "abcdefghijklmnopqrstuvwxyz", w, true);
    EXPECT_GT(broken.size(), 1u);
    EXPECT_EQ(broken.back().end, 26);
}

}  // namespace
}  // namespace gditest
