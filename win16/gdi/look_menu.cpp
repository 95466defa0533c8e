// Menus: the menu bar of a window and popup menus, in the system font, the
// selected item in the selection colours.
#include <algorithm>
#include <string>

#include "gdi/display.h"
#include "gdi/look_paint.h"

namespace win16::gdi::look {
namespace {

constexpr int kBarPad = 8;       // before and after the text of a menu bar item
constexpr int kCheckRoom = 16;   // left of a popup item's text: the check mark's place
constexpr int kArrowRoom = 16;   // right of it: the arrow of an item that opens a popup
constexpr int kAccelGap = 16;    // between the longest text and the column of the keys
constexpr int kSeparator = 8;    // the height of a separator

HFONT menu_font() { return HFONT(GetStockObject(SYSTEM_FONT)); }

// The text before the tab and the key's name after it.
std::pair<std::string, std::string> split_text(const char* text) {
    // A null text is treated as an empty one.
    std::string t = text ? text : "";
    size_t tab = t.find('\t');
    // Only the first tab splits: "&Close\tAlt+F4" gives "&Close" and "Alt+F4". Without a tab the
    // key part is empty, which callers take as no key.
    if (tab == std::string::npos) return {t, ""};
    return {t.substr(0, tab), t.substr(tab + 1)};
}

// A context to measure text in, drawing nowhere.
class MeasuringDc {
public:
    // The empty clip list leaves nothing to draw on. The menu font is selected at once, so that
    // widths are measured in the font the labels are drawn in.
    MeasuringDc() : hdc_(open_display_dc(POINT{0, 0}, std::span<const RECT>{})) { SelectObject(hdc_, menu_font()); }
    ~MeasuringDc() { close_display_dc(hdc_); }
    // A copy would close the same context a second time.
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;
    operator HDC() const { return hdc_; }

private:
    HDC hdc_;
};

// popup_menu_size and popup_menu_layout both take heights from here, so the items fill the frame
// exactly.
int item_height() {
    TEXTMETRIC tm{};
    font_metrics(menu_font(), &tm);
    return tm.tmHeight + 2;
}

struct PopupColumns {
    int text = 0;  // the widest text
    int keys = 0;  // the widest key name
};

// Separators have no text and are passed over. If no item names a key, keys stays 0 and
// popup_menu_size leaves out the key column with its gap.
PopupColumns popup_columns(HDC hdc, const std::vector<MenuItemLook>& items) {
    PopupColumns c;
    for (const auto& item : items) {
        if (item.separator) continue;
        auto [text, keys] = split_text(item.text);
        c.text = std::max<int>(c.text, label_size(hdc, text.c_str()).cx);
        if (!keys.empty()) c.keys = std::max<int>(c.keys, label_size(hdc, keys.c_str()).cx);
    }
    return c;
}

// Grayed goes before selected: a grayed item keeps its gray text even on the highlight.
void text_colours(HDC hdc, bool selected, bool grayed) {
    prepare_text(hdc, menu_font(),
                 colour(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
}

// The check mark of a checked item, centred on (x, y) for its height.
void paint_check_mark(HDC hdc, int x, int y, COLORREF c) {
    static constexpr const char* kMark[] = {
        "......X", ".....XX", "X...XX.", "XX.XX..", ".XXX...", "..X....",
    };
    // Six rows put the mark from y - 3 to y + 2; x is its left column, not its centre.
    constexpr int rows = int(sizeof kMark / sizeof kMark[0]);
    for (int r = 0; r < rows; ++r)
        for (int col = 0; kMark[r][col]; ++col)
            if (kMark[r][col] == 'X') SetPixel(hdc, INT16(x + col), INT16(y - rows / 2 + r), c);
}

void paint_popup_arrow(HDC hdc, int x, int cy, COLORREF c) {
    for (int i = 0; i < 4; ++i) vline(hdc, x + i, cy - 3 + i, cy + 4 - i, c);
}

}  // namespace

// Works in two passes: the items are first set side by side from the left, then the help item and
// its followers are shifted as a block.
std::vector<RECT> menu_bar_layout(const RECT& bar, const std::vector<MenuItemLook>& items) {
    MeasuringDc hdc;
    std::vector<RECT> out(items.size());
    int x = bar.left;
    for (size_t i = 0; i < items.size(); ++i) {
        // A text 30 pixels wide gets a place of 30 + 2 * 8 = 46.
        const int width = label_size(hdc, items[i].text).cx + 2 * kBarPad;
        out[i] = rect(x, bar.top, x + width, bar.bottom);
        x += width;
    }
    // The help item, and those after it, go to the bar's right end.
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].help) continue;
        // The shift is the room left after the last item: a bar ending at 300 with items ending at
        // 120 moves them by 180. When the items overflow the bar it is 0, so nothing is pushed
        // back over its neighbours.
        const int shift = std::max(0, bar.right - out.back().right);
        for (size_t j = i; j < items.size(); ++j) out[j] = rect(out[j].left + shift, out[j].top, out[j].right + shift, out[j].bottom);
        break;
    }
    return out;
}

void paint_menu_bar(HDC hdc, const RECT& bar, const std::vector<MenuItemLook>& items, int selected) {
    SavedDc saved(hdc);
    fill(hdc, bar, colour(COLOR_MENU));
    // This line lies at bar.bottom, just outside the clip rectangle set below, so it has to be
    // drawn before the clipping.
    hline(hdc, bar.left, bar.right, bar.bottom, colour(COLOR_WINDOWFRAME));
    const std::vector<RECT> places = menu_bar_layout(bar, items);
    IntersectClipRect(hdc, bar.left, bar.top, bar.right, bar.bottom);
    for (size_t i = 0; i < items.size(); ++i) {
        const bool is_selected = int(i) == selected;
        if (is_selected) fill(hdc, places[i], colour(COLOR_HIGHLIGHT));
        text_colours(hdc, is_selected, items[i].grayed);
        // Padding is taken off the left only; the label starts there and may use the rest of the
        // place.
        RECT label = rect(places[i].left + kBarPad, places[i].top, places[i].right, places[i].bottom);
        draw_label(hdc, label, items[i].text, false);
    }
}

SIZE popup_menu_size(const std::vector<MenuItemLook>& items) {
    MeasuringDc hdc;
    const PopupColumns c = popup_columns(hdc, items);
    // The text column is as wide as the widest text. With texts up to 60 and keys up to 40 this is
    // 16 + 60 + 16 + 40 + 16 = 148.
    int width = kCheckRoom + c.text + (c.keys ? kAccelGap + c.keys : 0) + kArrowRoom;
    int height = 0;
    for (const auto& item : items) height += item.separator ? kSeparator : item_height();
    // The 2 is the frame, one pixel on each side; 148 becomes 152 with the shadow.
    return SIZE{INT16(width + 2 + kMenuShadow), INT16(height + 2 + kMenuShadow)};
}

// Undoes the sums of popup_menu_size: a popup from 0 to 152 gives items from 1 to 149, 148 wide.
// Separators get a rectangle too, so the result has the same indexes as items.
std::vector<RECT> popup_menu_layout(const RECT& popup, const std::vector<MenuItemLook>& items) {
    std::vector<RECT> out;
    int y = popup.top + 1;
    const int left = popup.left + 1, right = popup.right - kMenuShadow - 1;
    for (const auto& item : items) {
        const int h = item.separator ? kSeparator : item_height();
        out.push_back(rect(left, y, right, y + h));
        y += h;
    }
    return out;
}

void paint_popup_menu(HDC hdc, const RECT& popup, const std::vector<MenuItemLook>& items, int selected) {
    SavedDc saved(hdc);
    const RECT box = rect(popup.left, popup.top, popup.right - kMenuShadow, popup.bottom - kMenuShadow);
    fill(hdc, inset(box, 1), colour(COLOR_MENU));
    frame(hdc, box, colour(COLOR_WINDOWFRAME));
    const COLORREF shadow = colour(COLOR_BTNSHADOW);
    // Starts kMenuShadow below the top, and the strip below the menu starts as far in from the
    // left, which keeps the two outer corners unpainted. This strip also covers the bottom right
    // corner, so the other stops at box.right.
    fill(hdc, rect(box.right, popup.top + kMenuShadow, popup.right, popup.bottom), shadow);
    fill(hdc, rect(popup.left + kMenuShadow, box.bottom, box.right, popup.bottom), shadow);

    const std::vector<RECT> places = popup_menu_layout(popup, items);
    const PopupColumns c = popup_columns(hdc, items);
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemLook& item = items[i];
        const RECT& r = places[i];
        if (item.separator) {
            // Skips the rest, so a separator is not highlighted even if selected is its index.
            hline(hdc, r.left, r.right, (r.top + r.bottom) / 2, colour(COLOR_MENUTEXT));
            continue;
        }
        // The index counts separators as well; -1 matches no item.
        const bool is_selected = int(i) == selected;
        if (is_selected) fill(hdc, r, colour(COLOR_HIGHLIGHT));
        text_colours(hdc, is_selected, item.grayed);
        // Read after text_colours, so that the check mark and the arrow take the same colour as
        // the label.
        const COLORREF ink = GetTextColor(hdc);
        auto [text, keys] = split_text(item.text);
        RECT label = rect(r.left + kCheckRoom, r.top, r.right, r.bottom);
        draw_label(hdc, label, text.c_str(), false);
        if (!keys.empty()) {
            // Measured from the widest text, not this item's own, so the key names line up in one
            // column.
            RECT key = rect(r.left + kCheckRoom + c.text + kAccelGap, r.top, r.right, r.bottom);
            draw_label(hdc, key, keys.c_str(), false);
        }
        const int cy = (r.top + r.bottom) / 2;
        if (item.checked) paint_check_mark(hdc, r.left + 4, cy, ink);
        // The arrow is four pixels wide and starts 10 from the right edge, near the middle of the
        // room kept for it.
        if (item.opens_popup) paint_popup_arrow(hdc, r.right - kArrowRoom / 2 - 2, cy, ink);
    }
}

}  // namespace win16::gdi::look
