// Painting the windows on the screen: update regions, the device contexts
// of windows clipped to what of them is visible, frames and captions,
// backgrounds, and the desktop.
#include "user/painting.h"

#include <algorithm>

#include "gdi/display.h"
#include "gdi/look.h"
#include "user/controls.h"
#include "user/dialogs.h"
#include "user/iconic.h"
#include "user/mdi.h"
#include "user/nonclient.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

namespace look = gdi::look;

// Rectangles of `area` not covered by `cover`.
std::vector<RECT> subtract(const std::vector<RECT>& area, const RECT& cover) {
    std::vector<RECT> out;
    for (const RECT& r : area) {
        RECT c = rect_intersection(r, cover);
        if (rect_empty(c)) {
            out.push_back(r);
            continue;
        }
        if (r.top < c.top) out.push_back(RECT{r.left, r.top, r.right, c.top});
        if (c.bottom < r.bottom) out.push_back(RECT{r.left, c.bottom, r.right, r.bottom});
        if (r.left < c.left) out.push_back(RECT{r.left, c.top, c.left, c.bottom});
        if (c.right < r.right) out.push_back(RECT{c.right, c.top, r.right, c.bottom});
    }
    return out;
}

RECT screen_bounds() {
    const auto& spec = state().session.machine.spec();
    return RECT{0, 0, INT16(spec.screen_width), INT16(spec.screen_height)};
}

// What covers a window: its visible children when it clips them
// (WS_CLIPCHILDREN, for its client area), its siblings above it when it or a
// parent clips its siblings (WS_CLIPSIBLINGS, as MDI children do), and the
// top-level windows above its own. Each is taken out of `visible` once it
// meets `area`; false when nothing is left.
bool take_out_covers(const Window& w, bool client, const RECT& area, HWND top, std::vector<RECT>& visible) {
    auto cover = [&](const RECT& r) {
        if (visible.empty()) {
            if (rect_empty(rect_intersection(area, r))) return true;
            visible.push_back(area);
        }
        visible = subtract(visible, r);
        return !visible.empty();
    };
    if (client && (w.style & WS_CLIPCHILDREN))
        for (HWND c : w.children)
            if (Window* cw = window(c); cw && (cw->style & WS_VISIBLE) && !cover(cw->rect)) return false;
    for (const Window* p = &w; p->parent; p = window(p->parent)) {
        Window* parent = window(p->parent);
        if (!parent) break;
        if (!(p->style & WS_CLIPSIBLINGS)) continue;
        for (HWND s : parent->children) {
            if (s == p->hwnd) break;
            if (Window* sw = window(s); sw && (sw->style & WS_VISIBLE) && !cover(sw->rect)) return false;
        }
    }
    for (HWND h : state().top_level) {
        if (h == top) break;
        Window* above = window(h);
        if (above && visible_chain(*above) && !cover(above->rect)) return false;
    }
    return true;
}

// A context on what of `area` (screen coordinates) the window may draw on:
// inside its parents' client areas and the screen, and not under what
// covers it. Windows get one for every bit of painting, mostly with nothing
// above them: then no list is made.
HDC open_on_visible_part(const Window& w, RECT area, POINT origin, bool client) {
    area = rect_intersection(area, screen_bounds());
    // One walk up the parents: their client areas, whether all are shown,
    // and the top-level window.
    bool shown = (w.style & WS_VISIBLE) != 0;
    HWND top = w.hwnd;
    for (const Window* p = &w; p->parent;) {
        p = window(p->parent);
        if (!p) {
            top = 0;
            break;
        }
        area = rect_intersection(area, client_rect_screen(*p));
        shown = shown && (p->style & WS_VISIBLE);
        top = p->hwnd;
    }
    if (rect_empty(area) || !shown) return gdi::open_display_dc(origin, {});
    std::vector<RECT> visible;
    if (!take_out_covers(w, client, area, top, visible)) return gdi::open_display_dc(origin, {});
    if (visible.empty()) return gdi::open_display_dc(origin, std::span(&area, 1));
    return gdi::open_display_dc(origin, visible);
}

HDC open_for(HWND hwnd, bool whole_window, const RECT* clip_client) {
    Window* w = window(hwnd);
    if (!w) {
        const RECT screen = screen_bounds();
        return gdi::open_display_dc(POINT{0, 0}, std::span(&screen, 1));
    }
    RECT area = whole_window ? w->rect : client_rect_screen(*w);
    POINT origin{area.left, area.top};
    if (clip_client) {
        RECT c = *clip_client;
        RECT screen_clip{INT16(c.left + area.left), INT16(c.top + area.top), INT16(c.right + area.left),
                         INT16(c.bottom + area.top)};
        area = rect_intersection(area, screen_clip);
    }
    return open_on_visible_part(*w, area, origin, !whole_window);
}

look::FrameStyle frame_style_of(DWORD style, DWORD ex_style, bool child, bool active) {
    look::FrameStyle f;
    bool modal = (ex_style & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER));
    if (modal)
        f.kind = look::FrameKind::dialog;
    else if (style & WS_THICKFRAME)
        f.kind = look::FrameKind::thick;
    else if (style & WS_BORDER)
        f.kind = look::FrameKind::border;
    else
        f.kind = look::FrameKind::none;
    f.caption = (style & WS_CAPTION) == WS_CAPTION;
    f.system_menu = f.caption && (style & WS_SYSMENU);
    // The box styles share their bits with WS_GROUP and WS_TABSTOP: they
    // mean boxes only on a window with a caption.
    f.minimize_box = f.caption && !child && (style & WS_MINIMIZEBOX);
    f.maximize_box = f.caption && !child && (style & WS_MAXIMIZEBOX);
    f.maximized = (style & WS_MAXIMIZE) != 0;
    f.active = active;
    return f;
}

}  // namespace

look::FrameStyle frame_style_of_window(const Window& w) {
    if (!is_mdi_child(w)) return frame_style_of(w.style, w.ex_style, w.parent != 0, state().active == w.hwnd);
    // A document window of an MDI frame: active while it is its client's
    // active child and the frame is the active window; with the boxes of
    // its style.
    look::FrameStyle f = frame_style_of(w.style, w.ex_style, false, false);
    f.active = mdi_active_child(w.parent) == w.hwnd && state().active == top_level_of(w.hwnd);
    return f;
}

void invalidate_all(Window& w, bool erase) {
    state().paint_may_be_due();
    w.needs_paint = true;
    w.needs_frame = true;
    w.needs_erase = w.needs_erase || erase;
    RECT client;
    GetClientRect(w.hwnd, &client);
    w.update = client;
    for (HWND c : w.children)
        if (Window* cw = window(c)) invalidate_all(*cw, erase);
}

void paint_desktop_area(const RECT& screen_rect) {
    std::vector<RECT> uncovered{rect_intersection(screen_rect, screen_bounds())};
    for (HWND h : state().top_level) {
        Window* w = window(h);
        if (w && visible_chain(*w)) uncovered = subtract(uncovered, w->rect);
    }
    if (uncovered.empty() || rect_empty(uncovered.front())) return;
    HDC hdc = gdi::open_display_dc(POINT{0, 0}, uncovered);
    look::paint_desktop(hdc, screen_rect);
    gdi::close_display_dc(hdc);
}

void expose(const RECT& screen_rect) {
    for (HWND h : state().top_level) {
        Window* w = window(h);
        if (!w || !visible_chain(*w)) continue;
        if (!rect_empty(rect_intersection(w->rect, screen_rect))) invalidate_all(*w, true);
    }
    paint_desktop_area(screen_rect);
}

void paint_frame(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w || !visible_chain(*w)) return;
    w->needs_frame = false;
    if (is_child_icon(*w)) {
        paint_iconic_window(hwnd);
        return;
    }
    look::FrameStyle style = frame_style_of_window(*w);
    bool scroll = (w->style & (WS_VSCROLL | WS_HSCROLL)) != 0;
    bool bar = has_menu_bar(*w);
    if (style.kind == look::FrameKind::none && !style.caption && !scroll && !bar) return;
    HDC hdc = open_for(hwnd, true, nullptr);
    RECT whole{0, 0, INT16(w->rect.right - w->rect.left), INT16(w->rect.bottom - w->rect.top)};
    look::paint_frame(hdc, whole, style, w->text.c_str());
    if (w->system_box_hilite && style.system_menu) {
        RECT box = system_box_rect(*w);
        OffsetRect(&box, INT16(-w->rect.left), INT16(-w->rect.top));
        look::invert_system_box(hdc, box);
    }
    ReleaseDC(hwnd, hdc);
    if (bar) paint_menu_bar_of(hwnd);
    if (scroll) paint_scroll_bars_of(hwnd);
}

HDC open_window_dc(HWND hwnd) { return open_for(hwnd, true, nullptr); }

bool erase_background(HWND hwnd, HDC hdc) {
    Window* w = window(hwnd);
    if (!w || !hdc) return false;
    HBRUSH brush = w->cls ? w->cls->background : 0;
    if (!brush && dynamic_cast<DialogData*>(w->data.get())) brush = default_control_brush();
    if (!brush) return false;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, brush);
    return true;
}

HBRUSH default_control_brush() { return gdi::system_colour_brush(COLOR_WINDOW); }

FrameInsets frame_insets(DWORD style, DWORD ex_style) {
    // Most controls have neither frame nor scroll bar; every GetDC asks.
    constexpr DWORD kFramed = WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL;
    if (!(style & kFramed) && !(ex_style & WS_EX_DLGMODALFRAME)) return FrameInsets{0, 0, 0, 0};
    look::FrameStyle frame = frame_style_of(style, ex_style, false, false);
    RECT in = look::frame_insets(frame);
    FrameInsets out{in.left, in.top, in.right, in.bottom};
    // A scroll bar's outer outline is the frame's inner line.
    const int shared = frame.kind == look::FrameKind::none ? 0 : 1;
    if (style & WS_VSCROLL) out.right += GetSystemMetrics(SM_CXVSCROLL) - shared;
    if (style & WS_HSCROLL) out.bottom += GetSystemMetrics(SM_CYHSCROLL) - shared;
    return out;
}

FrameInsets window_insets(const Window& w) {
    // A child minimized to its icon has no client area to speak of.
    if (is_child_icon(w)) return FrameInsets{w.rect.right - w.rect.left, 0, 0, 0};
    FrameInsets out = frame_insets(w.style, w.ex_style);
    if (has_menu_bar(w)) out.top += look::kMenuBar + 1;  // and the line under it
    return out;
}

DialogFont dialog_font(const std::string& face, int points) {
    DialogFont f;
    f.font = face.empty() || points <= 0 ? HFONT(GetStockObject(SYSTEM_FONT)) : gdi::font_for(face.c_str(), points, true);
    TEXTMETRIC tm{};
    if (gdi::font_metrics(f.font, &tm)) {
        f.base_x = std::max<int>(1, tm.tmAveCharWidth);
        f.base_y = std::max<int>(1, tm.tmHeight);
    }
    return f;
}

TextSize measure_text(const std::string& text, int max_width, HFONT font) {
    HDC hdc = gdi::open_display_dc(POINT{0, 0}, std::span<const RECT>{});
    HGDIOBJ old = SelectObject(hdc, font ? font : HFONT(GetStockObject(SYSTEM_FONT)));
    RECT r{0, 0, INT16(max_width), 0};
    DrawText(hdc, text.c_str(), INT16(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(hdc, old);
    gdi::close_display_dc(hdc);
    return TextSize{r.right - r.left, r.bottom - r.top};
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

void UpdateWindow(HWND hwnd) {
    Window* w = window(hwnd);
    if (w && w->needs_paint && visible_chain(*w)) SendMessage(hwnd, WM_PAINT, 0, 0);
}

void InvalidateRect(HWND hwnd, const RECT* lprc, BOOL fErase) {
    if (!hwnd) {
        for (HWND h : state().top_level)
            if (Window* w = window(h)) invalidate_all(*w, fErase);
        paint_desktop_area(RECT{0, 0, 0x7FFF, 0x7FFF});
        return;
    }
    Window* w = window(hwnd);
    if (!w) return;
    RECT client;
    GetClientRect(hwnd, &client);
    RECT r = lprc ? rect_intersection(*lprc, client) : client;
    if (rect_empty(r)) return;
    w->update = w->needs_paint ? rect_union(w->update, r) : r;
    state().paint_may_be_due();
    w->needs_paint = true;
    w->needs_erase = w->needs_erase || fErase;
    // The parent paints over its children: they paint again after it.
    for (HWND c : w->children)
        if (Window* cw = window(c)) invalidate_all(*cw, fErase);
}

void ValidateRect(HWND hwnd, const RECT* lprc) {
    (void)lprc;
    if (Window* w = window(hwnd)) w->needs_paint = w->needs_erase = false;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT lprc, BOOL fErase) {
    (void)fErase;
    Window* w = window(hwnd);
    if (!w || !w->needs_paint) {
        if (lprc) *lprc = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (lprc) *lprc = w->update;
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT lpps) {
    Window* w = window(hwnd);
    *lpps = PAINTSTRUCT{};
    if (!w) return 0;
    if (w->needs_frame) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    w = window(hwnd);
    if (!w) return 0;
    RECT update = w->needs_paint ? w->update : RECT{0, 0, 0, 0};
    lpps->hdc = open_for(hwnd, false, &update);
    lpps->rcPaint = update;
    bool erase = w->needs_erase;
    w->needs_paint = w->needs_erase = false;
    if (erase) lpps->fErase = SendMessage(hwnd, WM_ERASEBKGND, lpps->hdc, 0) ? FALSE : TRUE;
    return lpps->hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* lpps) { ReleaseDC(hwnd, lpps->hdc); }

HDC GetDC(HWND hwnd) { return open_for(hwnd, false, nullptr); }

HDC GetWindowDC(HWND hwnd) { return open_for(hwnd, true, nullptr); }

INT16 ReleaseDC(HWND hwnd, HDC hdc) {
    (void)hwnd;
    if (!hdc) return 0;
    win16::gdi::close_display_dc(hdc);
    return 1;
}

}  // extern "C"
