// The MDICLIENT class: the window that fills a frame window's client area
// and holds its document windows. It makes them (WM_MDICREATE) and destroys
// them, keeps one of them active (its caption in the active colours while
// the frame is active, the focus with it), lists them in the frame's Window
// menu, goes from one to the next, cascades and tiles them and arranges
// their icons, as Windows 3.1's does.
#include <algorithm>
#include <cmath>
#include <string>

#include "gdi/look.h"
#include "user/iconic.h"
#include "user/mdi.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

namespace look = gdi::look;

constexpr int kListed = 9;  // documents the Window menu lists
constexpr int kCascadeStep = look::kCaption + look::kFrame;

struct MdiClientData : WindowData {
    HMENU window_menu = 0;
    UINT first_id = 0;
    HWND active = 0;
    std::vector<HWND> documents;  // in the order they were made: their ids
    bool listed = false;          // the Window menu has the list (after a separator)
    int next_default = 0;         // the next CW_USEDEFAULT place, in steps
};

// The client's data, its documents as they are: one destroyed by other
// means than WM_MDIDESTROY (its program ended, say) is no longer one.
MdiClientData* client_data(HWND client) {
    Window* w = window(client);
    auto* d = w ? dynamic_cast<MdiClientData*>(w->data.get()) : nullptr;
    if (!d) return nullptr;
    auto gone = [client](HWND h) {
        Window* doc = window(h);
        return !doc || doc->destroying || doc->parent != client;
    };
    d->documents.erase(std::remove_if(d->documents.begin(), d->documents.end(), gone), d->documents.end());
    if (d->active && gone(d->active)) d->active = 0;
    return d;
}

bool is_document(MdiClientData& d, HWND hwnd) {
    return std::find(d.documents.begin(), d.documents.end(), hwnd) != d.documents.end();
}

// The visible documents, topmost first.
std::vector<HWND> documents_in_z_order(HWND client) {
    std::vector<HWND> out;
    Window* c = window(client);
    MdiClientData* d = client_data(client);
    if (!c || !d) return out;
    for (HWND h : c->children)
        if (Window* w = window(h); w && (w->style & WS_VISIBLE) && is_document(*d, h)) out.push_back(h);
    return out;
}

void refresh_window_menu(HWND client) {
    MdiClientData* d = client_data(client);
    if (!d || !IsMenu(d->window_menu)) return;
    HMENU m = d->window_menu;
    for (int i = 0; i < kListed; ++i) RemoveMenu(m, UINT(d->first_id + i), MF_BYCOMMAND);
    if (d->listed) {
        const INT16 last = INT16(GetMenuItemCount(m) - 1);
        if (last >= 0 && (GetMenuState(m, UINT(last), MF_BYPOSITION) & MF_SEPARATOR)) RemoveMenu(m, UINT(last), MF_BYPOSITION);
        d->listed = false;
    }
    if (d->documents.empty()) return;
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    d->listed = true;
    for (size_t i = 0; i < d->documents.size() && i < size_t(kListed); ++i) {
        char title[128] = "";
        GetWindowText(d->documents[i], title, sizeof title);
        const std::string text = "&" + std::to_string(i + 1) + " " + title;
        AppendMenu(m, MF_STRING | (d->documents[i] == d->active ? MF_CHECKED : MF_UNCHECKED), UINT(d->first_id + i),
                   text.c_str());
    }
}

// Makes `document` the active one: on top of the others, its caption
// active, the focus in it while the frame is the active window.
void activate(HWND client, HWND document) {
    MdiClientData* d = client_data(client);
    if (!d || (document && !is_document(*d, document))) return;
    const HWND old = d->active;
    if (old != document) {
        d->active = document;
        if (window(old)) {
            SendMessage(old, WM_NCACTIVATE, FALSE, 0);
            if (window(old)) SendMessage(old, WM_MDIACTIVATE, FALSE, MAKELPARAM(document, old));
        }
        if (Window* w = window(document)) {
            bring_to_top(document);
            if (visible_chain(*w)) invalidate_all(*w, true);
            SendMessage(document, WM_NCACTIVATE, TRUE, 0);
            if (window(document)) SendMessage(document, WM_MDIACTIVATE, TRUE, MAKELPARAM(document, old));
        }
        refresh_window_menu(client);
    }
    // The focus follows, but never takes the activation from another program.
    if (window(document) && d->active == document && state().active == top_level_of(client) &&
        GetFocus() != document && !IsChild(document, GetFocus()))
        SetFocus(document);
}

void renumber(HWND client) {
    MdiClientData* d = client_data(client);
    if (!d) return;
    for (size_t i = 0; i < d->documents.size(); ++i)
        if (Window* w = window(d->documents[i])) w->id = WORD(d->first_id + i);
}

HWND create_document(HWND client, const MDICREATESTRUCT* cs) {
    MdiClientData* d = client_data(client);
    if (!d || !cs || !cs->szClass) return 0;
    RECT area;
    GetClientRect(client, &area);
    INT16 x = cs->x, y = cs->y, cx = cs->cx, cy = cs->cy;
    if (x == CW_USEDEFAULT) {
        const int step = (d->next_default++ % 8) * kCascadeStep;
        x = INT16(step);
        y = INT16(step);
    }
    if (cx == CW_USEDEFAULT) {
        cx = INT16(area.right * 3 / 4);
        cy = INT16(area.bottom * 3 / 4);
    }
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                        WS_MINIMIZEBOX | WS_MAXIMIZEBOX | (cs->style & (WS_VSCROLL | WS_HSCROLL | WS_DISABLED));
    const WORD id = WORD(d->first_id + d->documents.size());
    HWND document = CreateWindow(cs->szClass, cs->szTitle, style, x, y, cx, cy, client, HMENU(id), cs->hOwner,
                                 const_cast<MDICREATESTRUCT*>(cs));
    d = client_data(client);
    if (!document || !d || !window(document)) return 0;
    d->documents.push_back(document);
    ShowWindow(document, (cs->style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW);
    activate(client, document);
    refresh_window_menu(client);
    return document;
}

void destroy_document(HWND client, HWND document) {
    MdiClientData* d = client_data(client);
    if (!d || !is_document(*d, document)) return;
    if (d->active == document) {
        std::vector<HWND> order = documents_in_z_order(client);
        order.erase(std::remove(order.begin(), order.end(), document), order.end());
        activate(client, order.empty() ? 0 : order.front());
    }
    DestroyWindow(document);
    if ((d = client_data(client))) {
        d->documents.erase(std::remove(d->documents.begin(), d->documents.end(), document), d->documents.end());
        if (d->active == document) d->active = 0;
    }
    renumber(client);
    refresh_window_menu(client);
}

// The next document below the current one becomes active, the current one
// going to the bottom; or the one at the bottom comes up.
void next_document(HWND client, HWND from, bool previous) {
    MdiClientData* d = client_data(client);
    if (!d) return;
    std::vector<HWND> order = documents_in_z_order(client);
    if (order.size() < 2) return;
    const HWND current = from ? from : d->active;
    if (previous) {
        activate(client, order.back());
        return;
    }
    auto it = std::find(order.begin(), order.end(), current);
    const HWND next = (it == order.end() || it + 1 == order.end()) ? order.front() : *(it + 1);
    activate(client, next);
    if (Window* c = window(client); c && window(current)) {
        auto& list = c->children;
        list.erase(std::remove(list.begin(), list.end(), current), list.end());
        list.push_back(current);
        invalidate_all(*c, true);
    }
}

std::vector<HWND> open_documents(HWND client, bool skip_disabled) {
    std::vector<HWND> out;
    for (HWND h : documents_in_z_order(client)) {
        Window* w = window(h);
        if (!w || (w->style & WS_MINIMIZE) || (skip_disabled && (w->style & WS_DISABLED))) continue;
        out.push_back(h);
    }
    return out;
}

// The client's area above its row of icons, when it has any.
RECT area_above_icons(HWND client) {
    RECT area;
    GetClientRect(client, &area);
    Window* c = window(client);
    if (!c) return area;
    for (HWND h : c->children)
        if (Window* w = window(h); w && (w->style & WS_VISIBLE) && (w->style & WS_MINIMIZE)) {
            area.bottom = INT16(std::max<int>(area.top + kCascadeStep, area.bottom - look::kIconRowSpacing));
            break;
        }
    return area;
}

void cascade(HWND client) {
    ArrangeIconicWindows(client);
    std::vector<HWND> list = open_documents(client, false);
    const RECT area = area_above_icons(client);
    const int n = int(list.size());
    const int cx = std::max(look::kCaptionButton * 6, (area.right - area.left) - (n - 1) * kCascadeStep);
    const int cy = std::max(look::kCaption * 3, (area.bottom - area.top) - (n - 1) * kCascadeStep);
    // The bottom of the Z-order goes first, at the top left.
    for (int i = 0; i < n; ++i) {
        const HWND h = list[size_t(n - 1 - i)];
        SetWindowPos(h, 0, INT16(area.left + i * kCascadeStep), INT16(area.top + i * kCascadeStep), INT16(cx), INT16(cy),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void tile(HWND client, WPARAM how) {
    ArrangeIconicWindows(client);
    std::vector<HWND> list = open_documents(client, (how & MDITILE_SKIPDISABLED) != 0);
    if (list.empty()) return;
    const RECT area = area_above_icons(client);
    const int n = int(list.size());
    // Columns side by side (rows one above the other when horizontal), the
    // last ones taking one more window each when they do not come out even.
    const int lines = std::max(1, int(std::ceil(std::sqrt(double(n)))));
    const bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    const int across = horizontal ? area.bottom - area.top : area.right - area.left;
    const int along = horizontal ? area.right - area.left : area.bottom - area.top;
    int placed = 0;
    for (int line = 0; line < lines; ++line) {
        const int count = n / lines + (line >= lines - n % lines ? 1 : 0);
        const int a0 = across * line / lines, a1 = across * (line + 1) / lines;
        for (int k = 0; k < count; ++k, ++placed) {
            const int b0 = along * k / count, b1 = along * (k + 1) / count;
            const HWND h = list[size_t(placed)];
            if (horizontal)
                SetWindowPos(h, 0, INT16(area.left + b0), INT16(area.top + a0), INT16(b1 - b0), INT16(a1 - a0),
                             SWP_NOZORDER | SWP_NOACTIVATE);
            else
                SetWindowPos(h, 0, INT16(area.left + a0), INT16(area.top + b0), INT16(a1 - a0), INT16(b1 - b0),
                             SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

// A press in a document (its client area, frame or icon) activates it.
void pressed_at(HWND client, POINT at) {
    ClientToScreen(client, &at);
    for (HWND h : documents_in_z_order(client)) {
        Window* w = window(h);
        if (w && at.x >= w->rect.left && at.x < w->rect.right && at.y >= w->rect.top && at.y < w->rect.bottom) {
            activate(client, h);
            return;
        }
    }
}

}  // namespace

bool is_mdi_child(const Window& w) {
    if (!w.parent) return false;
    MdiClientData* d = client_data(w.parent);
    return d && is_document(*d, w.hwnd);
}

HWND mdi_active_child(HWND client) {
    MdiClientData* d = client_data(client);
    return d && window(d->active) ? d->active : 0;
}

LRESULT mdi_client_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_CREATE: {
        Window* w = window(hwnd);
        if (!w) return -1;
        auto data = std::make_unique<MdiClientData>();
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
        if (const auto* ccs = cs ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr) {
            data->window_menu = ccs->hWindowMenu;
            data->first_id = ccs->idFirstChild;
        }
        w->data = std::move(data);
        return 0;
    }
    case WM_MDICREATE: return LRESULT(create_document(hwnd, reinterpret_cast<const MDICREATESTRUCT*>(lparam)));
    case WM_MDIDESTROY: destroy_document(hwnd, HWND(wparam)); return 0;
    case WM_MDIACTIVATE: activate(hwnd, HWND(wparam)); return 0;
    case WM_MDIGETACTIVE: return LRESULT(MAKELONG(mdi_active_child(hwnd), 0));
    case WM_MDINEXT: next_document(hwnd, HWND(wparam), lparam != 0); return 0;
    case WM_MDIRESTORE:
        if (MdiClientData* d = client_data(hwnd); d && is_document(*d, HWND(wparam))) ShowWindow(HWND(wparam), SW_RESTORE);
        return 0;
    case WM_MDIMAXIMIZE: return 0;  // not carried out
    case WM_MDICASCADE: cascade(hwnd); return TRUE;
    case WM_MDITILE: tile(hwnd, wparam); return TRUE;
    case WM_MDIICONARRANGE: ArrangeIconicWindows(hwnd); return 0;
    case WM_MDISETMENU: {
        MdiClientData* d = client_data(hwnd);
        if (!d) return 0;
        HWND frame = GetParent(hwnd);
        HMENU old = GetMenu(frame);
        const HMENU frame_menu = HMENU(LOWORD(lparam)), window_menu = HMENU(HIWORD(lparam));
        if (window_menu) {
            const std::vector<HWND> keep = d->documents;
            d->documents.clear();
            refresh_window_menu(hwnd);  // the list leaves the old menu
            d->documents = keep;
            d->window_menu = window_menu;
        }
        if (frame_menu) SetMenu(frame, frame_menu);
        refresh_window_menu(hwnd);
        if (wparam) DrawMenuBar(frame);
        return LRESULT(old);
    }
    case WM_PARENTNOTIFY:
        if (wparam == WM_LBUTTONDOWN) pressed_at(hwnd, POINT{INT16(LOWORD(lparam)), INT16(HIWORD(lparam))});
        return 0;
    case WM_SETFOCUS:
        if (HWND active = mdi_active_child(hwnd)) SetFocus(active);
        return 0;
    default: return DefWindowProc(hwnd, msg, wparam, lparam);
    }
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

LRESULT DefFrameProc(HWND hwnd, HWND hwndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    MdiClientData* d = client_data(hwndMDIClient);
    switch (uMsg) {
    case WM_COMMAND:
        // A document chosen from the Window menu comes up, restored.
        if (d && wParam >= d->first_id && wParam < d->first_id + d->documents.size()) {
            HWND document = d->documents[size_t(wParam - d->first_id)];
            if (IsIconic(document)) SendMessage(hwndMDIClient, WM_MDIRESTORE, document, 0);
            SendMessage(hwndMDIClient, WM_MDIACTIVATE, document, 0);
            return 0;
        }
        break;
    case WM_NCACTIVATE: {
        LRESULT r = DefWindowProc(hwnd, uMsg, wParam, lParam);
        if (HWND active = mdi_active_child(hwndMDIClient)) SendMessage(active, WM_NCACTIVATE, wParam, lParam);
        return r;
    }
    case WM_SETFOCUS:
        if (IsWindow(hwndMDIClient)) SetFocus(hwndMDIClient);
        return 0;
    case WM_SIZE:
        if (IsWindow(hwndMDIClient)) MoveWindow(hwndMDIClient, 0, 0, INT16(LOWORD(lParam)), INT16(HIWORD(lParam)), TRUE);
        return 0;
    default: break;
    }
    return DefWindowProc(hwnd, uMsg, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    Window* w = window(hwnd);
    if (!w || !is_mdi_child(*w)) return DefWindowProc(hwnd, uMsg, wParam, lParam);
    const HWND client = w->parent;
    switch (uMsg) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            // Minimized, it stays the active one, its title in the caption's colours.
            activate(client, hwnd);
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            activate(client, hwnd);
            return 0;
        case SC_MAXIMIZE: return 0;  // not carried out
        case SC_NEXTWINDOW: SendMessage(client, WM_MDINEXT, 0, 0); return 0;
        case SC_PREVWINDOW: SendMessage(client, WM_MDINEXT, 0, 1); return 0;
        default: break;
        }
        break;
    case WM_CLOSE: SendMessage(client, WM_MDIDESTROY, hwnd, 0); return 0;
    case WM_CHILDACTIVATE: activate(client, hwnd); return 0;
    case WM_SETFOCUS:
        if (mdi_active_child(client) != hwnd) activate(client, hwnd);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, uMsg, wParam, lParam);
        if (IsIconic(hwnd)) place_icon(hwnd, icon_position_of(window_or_die(hwnd)));  // the title's box changed
        refresh_window_menu(client);
        return r;
    }
    default: break;
    }
    return DefWindowProc(hwnd, uMsg, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND hwndClient, LPMSG lpmsg) {
    if (!lpmsg || (lpmsg->message != WM_KEYDOWN && lpmsg->message != WM_SYSKEYDOWN)) return FALSE;
    if (GetKeyState(VK_CONTROL) >= 0) return FALSE;
    HWND active = mdi_active_child(hwndClient);
    if (!active) return FALSE;
    switch (lpmsg->wParam) {
    case VK_F4: PostMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0); return TRUE;
    case VK_F5: PostMessage(active, WM_SYSCOMMAND, SC_RESTORE, 0); return TRUE;
    case VK_F6:
    case VK_TAB:
        PostMessage(active, WM_SYSCOMMAND, GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
        return TRUE;
    default: return FALSE;
    }
}

}  // extern "C"
