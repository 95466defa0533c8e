// Windows: creation and destruction, the tree, Z-order, geometry, text,
// window words, visibility, enabling, activation and focus.
#include <algorithm>
#include <cstring>

#include "gdi/look.h"
#include "user/controls.h"
#include "user/dialogs.h"
#include "user/iconic.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

constexpr int kBorder = gdi::look::kBorder;
constexpr int kFrame = gdi::look::kFrame;
constexpr int kDialogFrame = gdi::look::kDialogFrame;
constexpr int kCaption = gdi::look::kCaption + 1;  // with the border line above the bar
constexpr int kScrollBar = gdi::look::kScrollBar;

// Each new overlapped window with a default position steps down and right.
int default_position_step = 0;

void remove_from(std::vector<HWND>& list, HWND hwnd) { list.erase(std::remove(list.begin(), list.end(), hwnd), list.end()); }

HWND next_window_to_activate(HWND leaving) {
    Window* w = window(leaving);
    if (w && w->owner && window(w->owner) && visible_chain(*window(w->owner))) return w->owner;
    for (HWND h : state().top_level) {
        if (h == leaving) continue;
        Window* o = window(h);
        if (o && !o->destroying && visible_chain(*o) && !(o->style & WS_DISABLED)) return h;
    }
    return 0;
}

}  // namespace

bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT rect_intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (rect_empty(r)) r = RECT{0, 0, 0, 0};
    return r;
}

RECT rect_union(const RECT& a, const RECT& b) {
    if (rect_empty(a)) return b;
    if (rect_empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void offset_window_tree(Window& w, int dx, int dy) {
    w.rect.left = INT16(w.rect.left + dx);
    w.rect.right = INT16(w.rect.right + dx);
    w.rect.top = INT16(w.rect.top + dy);
    w.rect.bottom = INT16(w.rect.bottom + dy);
    for (HWND c : w.children)
        if (Window* cw = window(c)) offset_window_tree(*cw, dx, dy);
}

void frame_changed(HWND hwnd, const RECT& old_client) {
    Window* w = window(hwnd);
    if (!w) return;
    RECT now = client_rect_screen(*w);
    int dx = now.left - old_client.left, dy = now.top - old_client.top;
    if (dx || dy)
        for (HWND c : w->children)
            if (Window* cw = window(c)) offset_window_tree(*cw, dx, dy);
    if (now.right - now.left != old_client.right - old_client.left ||
        now.bottom - now.top != old_client.bottom - old_client.top)
        call_proc(*w, WM_SIZE, 0, MAKELPARAM(now.right - now.left, now.bottom - now.top));
    if (Window* again = window(hwnd); again && visible_chain(*again)) invalidate_all(*again, true);
}

RECT client_rect_screen(const Window& w) {
    FrameInsets f = window_insets(w);
    RECT r{INT16(w.rect.left + f.left), INT16(w.rect.top + f.top), INT16(w.rect.right - f.right),
           INT16(w.rect.bottom - f.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

HWND top_level_of(HWND hwnd) {
    Window* w = window(hwnd);
    while (w && w->parent) {
        hwnd = w->parent;
        w = window(hwnd);
    }
    return w ? hwnd : 0;
}

bool visible_chain(const Window& w) {
    const Window* p = &w;
    while (p) {
        if (!(p->style & WS_VISIBLE)) return false;
        p = p->parent ? window(p->parent) : nullptr;
    }
    return true;
}

bool enabled_chain(const Window& w) {
    const Window* p = &w;
    while (p) {
        if (p->style & WS_DISABLED) return false;
        p = p->parent ? window(p->parent) : nullptr;
    }
    return true;
}

bool accepts_input(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w || w->destroying || !visible_chain(*w) || !enabled_chain(*w)) return false;
    HWND modal = state().system_modal;
    if (modal && window(modal)) {
        HWND top = top_level_of(hwnd);
        // The system-modal window and the windows it owns take input; no other.
        for (HWND h = top; h; h = window(h) ? window(h)->owner : 0)
            if (h == modal) return true;
        return false;
    }
    return true;
}

std::vector<HWND> descendants(HWND hwnd) {
    std::vector<HWND> out;
    Window* w = window(hwnd);
    if (!w) return out;
    for (HWND c : w->children) {
        out.push_back(c);
        auto sub = descendants(c);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

std::vector<HWND>& siblings_of(Window& w) {
    if (w.parent)
        if (Window* p = window(w.parent)) return p->children;
    return state().top_level;
}

void bring_to_top(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return;
    auto& list = siblings_of(*w);
    remove_from(list, hwnd);
    list.insert(list.begin(), hwnd);
    if (w->parent) return;
    // Windows it owns stay above it.
    std::vector<HWND> owned;
    for (HWND h : state().top_level)
        if (Window* o = window(h); o && o->owner == hwnd) owned.push_back(h);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) bring_to_top(*it);
}

std::string class_name_of(const Window& w) { return w.cls ? w.cls->name : ""; }

HTASK current_task_handle() {
    Task* t = current_task();
    return t ? t->handle : 0;
}

uint32_t current_task_id() {
    Task* t = current_task();
    return t ? t->id : 0;
}

std::string module_of_task(uint32_t task_id) {
    Task* t = state().scheduler.find(task_id);
    return t ? t->module : "";
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, INT16 x, INT16 y,
                    INT16 nWidth, INT16 nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst, void* lpvParam) {
    UserState& s = state();
    std::string class_name;
    if (reinterpret_cast<uintptr_t>(lpszClassName) < 0x10000) {
        ATOM atom = ATOM(reinterpret_cast<uintptr_t>(lpszClassName));
        for (auto& c : s.classes)
            if (c->atom == atom) class_name = c->name;
    } else {
        class_name = lpszClassName;
    }
    auto cls = find_class(class_name, hinst);
    if (!cls) return 0;
    bool child = (dwStyle & WS_CHILD) != 0;
    Window* parent = child ? window(hwndParent) : nullptr;
    if (child && !parent) return 0;

    auto w = std::make_unique<Window>();
    w->cls = cls;
    w->style = dwStyle & ~WS_VISIBLE;
    w->ex_style = dwExStyle;
    w->text = lpszWindowName ? lpszWindowName : "";
    w->instance = hinst;
    w->proc = cls->proc;
    w->extra.assign(size_t(std::max(0, cls->window_extra)), 0);
    w->task = current_task_id();
    if (child) {
        w->parent = hwndParent;
        w->id = WORD(hmenu);
    } else if (hwndParent && window(hwndParent)) {
        w->owner = top_level_of(hwndParent);
    }
    if (!child) {
        // A top-level window's menu bar: the one given, else its class's.
        // (A name kept as "#123" is read as the number by FindResource.)
        if (!hmenu && !cls->menu_name.empty()) hmenu = LoadMenu(cls->instance ? cls->instance : hinst, cls->menu_name.c_str());
        w->menu = IsMenu(hmenu) ? hmenu : 0;
    }

    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (!child && x == CW_USEDEFAULT) {
        int step = (default_position_step++ % 8) * 20;
        x = INT16(step);
        y = INT16(step);
    }
    if (!child && nWidth == CW_USEDEFAULT) {
        nWidth = INT16(sw * 3 / 4);
        nHeight = INT16(sh * 3 / 4);
    }
    if (x == CW_USEDEFAULT) x = 0;
    if (y == CW_USEDEFAULT) y = 0;
    if (nWidth == CW_USEDEFAULT) nWidth = 0;
    if (nHeight == CW_USEDEFAULT) nHeight = 0;
    int ox = 0, oy = 0;
    if (parent) {
        RECT pc = client_rect_screen(*parent);
        ox = pc.left;
        oy = pc.top;
    }
    w->rect = RECT{INT16(ox + x), INT16(oy + y), INT16(ox + x + std::max<int>(0, nWidth)),
                   INT16(oy + y + std::max<int>(0, nHeight))};

    Window* raw = w.get();
    HWND hwnd = s.windows.add(std::move(w));
    if (!hwnd) return 0;
    raw->hwnd = hwnd;
    if (parent)
        parent->children.push_back(hwnd);  // new children go to the bottom of their siblings
    else
        s.top_level.insert(s.top_level.begin(), hwnd);

    CREATESTRUCT cs{};
    cs.lpCreateParams = lpvParam;
    cs.hInstance = hinst;
    cs.hMenu = hmenu;
    cs.hwndParent = hwndParent;
    cs.x = INT16(raw->rect.left - ox);
    cs.y = INT16(raw->rect.top - oy);
    cs.cx = INT16(raw->rect.right - raw->rect.left);
    cs.cy = INT16(raw->rect.bottom - raw->rect.top);
    cs.style = LONG(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = cls->name.c_str();
    cs.dwExStyle = dwExStyle;
    if (!call_proc(*raw, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        call_proc(*raw, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (!window(hwnd)) return 0;  // it destroyed itself while being made
    RECT client;
    GetClientRect(hwnd, &client);
    call_proc(*raw, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    if (!window(hwnd)) return 0;
    if (dwStyle & WS_VISIBLE) ShowWindow(hwnd, child ? SW_SHOW : SW_SHOWNORMAL);
    return hwnd;
}

HWND CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, INT16 x, INT16 y, INT16 nWidth,
                  INT16 nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst, void* lpvParam) {
    return CreateWindowEx(0, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hwndParent, hmenu, hinst,
                          lpvParam);
}

BOOL DestroyWindow(HWND hwnd) {
    UserState& s = state();
    Window* w = window(hwnd);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    // Windows it owns go first.
    std::vector<HWND> owned;
    for (HWND h : s.top_level)
        if (Window* o = window(h); o && o->owner == hwnd) owned.push_back(h);
    for (HWND h : owned) DestroyWindow(h);

    bool was_visible = visible_chain(*w);
    RECT area = w->rect;
    if (w->style & WS_VISIBLE) {
        w->style &= ~WS_VISIBLE;
        call_proc(*w, WM_SHOWWINDOW, FALSE, 0);
    }
    std::vector<HWND> tree = descendants(hwnd);
    tree.insert(tree.begin(), hwnd);
    if (std::find(tree.begin(), tree.end(), s.focus) != tree.end()) {
        HWND old = s.focus;
        s.focus = 0;
        if (Window* f = window(old)) call_proc(*f, WM_KILLFOCUS, 0, 0);
    }
    if (s.capture && std::find(tree.begin(), tree.end(), s.capture) != tree.end()) s.capture = 0;
    if (s.active == hwnd) {
        s.active = 0;
        HWND next = next_window_to_activate(hwnd);
        if (next) SetActiveWindow(next);
    }
    if (s.system_modal == hwnd) s.system_modal = 0;

    // WM_DESTROY reaches the window before its children, which all still exist.
    for (HWND h : tree)
        if (Window* t = window(h)) {
            t->destroying = true;
            call_proc(*t, WM_DESTROY, 0, 0);
        }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        Window* t = window(*it);
        if (!t) continue;
        call_proc(*t, WM_NCDESTROY, 0, 0);
        s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& tm) { return tm.hwnd == *it; }),
                       s.timers.end());
        if (Window* p = t->parent ? window(t->parent) : nullptr) remove_from(p->children, *it);
        remove_from(s.top_level, *it);
        // A window's menus go with it.
        if (t->menu) DestroyMenu(t->menu);
        if (t->system_menu) DestroyMenu(t->system_menu);
        s.windows.remove(*it);
    }
    if (was_visible) expose(area);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return window(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = window(hwnd);
    return w && visible_chain(*w);
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = window(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsChild(HWND hwndParent, HWND hwnd) {
    for (Window* w = window(hwnd); w && w->parent; w = window(w->parent))
        if (w->parent == hwndParent) return TRUE;
    return FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = window(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL ShowWindow(HWND hwnd, INT16 nCmdShow) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    if (w->parent) {
        change_iconic_state(hwnd, nCmdShow);
        w = window(hwnd);
        if (!w) return FALSE;
    }
    bool was = (w->style & WS_VISIBLE) != 0;
    bool show = nCmdShow != SW_HIDE;
    if (show != was) {
        if (show) {
            w->style |= WS_VISIBLE;
            state().paint_may_be_due();
        } else {
            w->style &= ~WS_VISIBLE;
        }
        call_proc(*w, WM_SHOWWINDOW, show, 0);
        if (!window(hwnd)) return was;
        // A modeless dialog is seen when it is first shown.
        if (show && !w->parent) {
            DialogData* d = dialog_data(hwnd);
            if (d && !d->modal && !d->announced) notify_dialog(win16::EventKind::dialog_shown, hwnd);
        }
        if (show)
            invalidate_all(*w, true);
        else
            expose(w->rect);
    }
    bool activates = nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW || nCmdShow == SW_SHOWMAXIMIZED ||
                     nCmdShow == SW_RESTORE;
    if (show && activates && !w->parent) SetActiveWindow(hwnd);
    if (!show && state().active == hwnd) {
        HWND next = next_window_to_activate(hwnd);
        state().active = 0;
        if (next) SetActiveWindow(next);
    }
    return was;
}

BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, INT16 x, INT16 y, INT16 cx, INT16 cy, UINT fuFlags) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    RECT before = w->rect;
    if (!(fuFlags & SWP_NOMOVE)) {
        int ox = 0, oy = 0;
        if (Window* p = w->parent ? window(w->parent) : nullptr) {
            RECT pc = client_rect_screen(*p);
            ox = pc.left;
            oy = pc.top;
        }
        offset_window_tree(*w, ox + x - w->rect.left, oy + y - w->rect.top);
    }
    if (!(fuFlags & SWP_NOSIZE)) {
        w->rect.right = INT16(w->rect.left + std::max<int>(0, cx));
        w->rect.bottom = INT16(w->rect.top + std::max<int>(0, cy));
    }
    if (!(fuFlags & SWP_NOZORDER)) {
        auto& list = siblings_of(*w);
        if (hwndInsertAfter == HWND_TOP) {
            bring_to_top(hwnd);
        } else if (hwndInsertAfter == HWND_BOTTOM) {
            remove_from(list, hwnd);
            list.push_back(hwnd);
        } else if (window(hwndInsertAfter)) {
            remove_from(list, hwnd);
            auto it = std::find(list.begin(), list.end(), hwndInsertAfter);
            list.insert(it == list.end() ? list.end() : it + 1, hwnd);
        }
    }
    bool moved = std::memcmp(&before, &w->rect, sizeof before) != 0;
    if (moved) {
        RECT client;
        GetClientRect(hwnd, &client);
        if (!(fuFlags & SWP_NOSIZE)) call_proc(*w, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
        if (!(fuFlags & SWP_NOMOVE)) call_proc(*w, WM_MOVE, 0, 0);
    }
    if (fuFlags & SWP_SHOWWINDOW) ShowWindow(hwnd, (fuFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (fuFlags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if ((moved || !(fuFlags & SWP_NOZORDER)) && !(fuFlags & SWP_NOREDRAW) && window(hwnd) && visible_chain(*w)) {
        expose(before);
        invalidate_all(*w, true);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, INT16 x, INT16 y, INT16 cx, INT16 cy, BOOL fRepaint) {
    return SetWindowPos(hwnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (fRepaint ? 0 : SWP_NOREDRAW));
}

void BringWindowToTop(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return;
    bring_to_top(hwnd);
    if (visible_chain(*w)) invalidate_all(*w, false);
    if (!w->parent && (w->style & WS_VISIBLE)) SetActiveWindow(hwnd);
}

HWND GetActiveWindow(void) { return state().active; }

HWND SetActiveWindow(HWND hwnd) {
    UserState& s = state();
    HWND old = s.active;
    Window* w = window(hwnd);
    if (!w) return old;
    if (w->parent) hwnd = top_level_of(hwnd);
    w = window(hwnd);
    if (hwnd == old) return old;
    // The old window no longer counts as active while it repaints its frame,
    // so that its caption turns inactive (also in another program's window).
    s.active = hwnd;
    if (Window* o = window(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        if (window(old)) send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, (o->style & WS_MINIMIZE) ? 1 : 0));
    }
    if (!window(hwnd)) {
        if (s.active == hwnd) s.active = 0;
        return old;
    }
    s.active = hwnd;
    bring_to_top(hwnd);
    send(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (window(hwnd)) send(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, 0));
    return old;
}

HWND GetFocus(void) { return state().focus; }

HWND SetFocus(HWND hwnd) {
    UserState& s = state();
    HWND old = s.focus;
    if (hwnd == old) return old;
    if (hwnd) {
        Window* w = window(hwnd);
        if (!w || (w->style & WS_DISABLED)) return old;
        HWND top = top_level_of(hwnd);
        if (top != s.active) SetActiveWindow(top);
        if (s.focus == hwnd) return old;
        old = s.focus;
    }
    s.focus = hwnd;
    if (window(old)) send(old, WM_KILLFOCUS, hwnd, 0);
    if (hwnd && window(hwnd) && s.focus == hwnd) send(hwnd, WM_SETFOCUS, old, 0);
    return old;
}

HWND SetCapture(HWND hwnd) {
    HWND old = state().capture;
    state().capture = hwnd;
    return old;
}

void ReleaseCapture(void) { state().capture = 0; }
HWND GetCapture(void) { return state().capture; }

BOOL EnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    bool was_disabled = (w->style & WS_DISABLED) != 0;
    if (bool(fEnable) == !was_disabled) return was_disabled;
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (!fEnable && state().focus == hwnd) SetFocus(0);
    send(hwnd, WM_ENABLE, fEnable ? TRUE : FALSE, 0);
    if (Window* again = window(hwnd)) invalidate_all(*again, true);
    return was_disabled;
}

INT16 GetWindowText(HWND hwnd, LPSTR lpsz, INT16 cbMax) {
    if (!lpsz || cbMax <= 0) return 0;
    lpsz[0] = 0;
    if (!window(hwnd)) return 0;
    return INT16(send(hwnd, WM_GETTEXT, WPARAM(cbMax), reinterpret_cast<LPARAM>(lpsz)));
}

INT16 GetWindowTextLength(HWND hwnd) {
    if (!window(hwnd)) return 0;
    return INT16(send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

void SetWindowText(HWND hwnd, LPCSTR lpsz) {
    if (window(hwnd)) send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpsz ? lpsz : ""));
}

HWND GetParent(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return 0;
    // A popup's parent, as Windows 3.1 reports it, is its owner.
    return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND hwndChild, HWND hwndNewParent) {
    Window* w = window(hwndChild);
    Window* p = window(hwndNewParent);
    if (!w || !p || !w->parent) return 0;
    HWND old = w->parent;
    if (Window* op = window(old)) remove_from(op->children, hwndChild);
    p->children.insert(p->children.begin(), hwndChild);
    w->parent = hwndNewParent;
    state().paint_may_be_due();
    return old;
}

HWND GetWindow(HWND hwnd, UINT fuRel) {
    Window* w = window(hwnd);
    if (!w) return 0;
    if (fuRel == GW_OWNER) return w->owner;
    if (fuRel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    auto& list = siblings_of(*w);
    auto it = std::find(list.begin(), list.end(), hwnd);
    switch (fuRel) {
    case GW_HWNDFIRST: return list.empty() ? 0 : list.front();
    case GW_HWNDLAST: return list.empty() ? 0 : list.back();
    case GW_HWNDNEXT: return (it == list.end() || it + 1 == list.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == list.end() || it == list.begin()) ? 0 : *(it - 1);
    default: return 0;
    }
}

HWND GetDesktopWindow(void) { return state().desktop; }

HWND GetTopWindow(HWND hwnd) {
    if (!hwnd || hwnd == state().desktop) return state().top_level.empty() ? 0 : state().top_level.front();
    return GetWindow(hwnd, GW_CHILD);
}

HWND FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindow) {
    for (HWND h : state().top_level) {
        Window* w = window(h);
        if (!w || w->destroying) continue;
        if (lpszClassName && lstrcmpi(class_name_of(*w).c_str(), lpszClassName) != 0) continue;
        if (lpszWindow && w->text != lpszWindow) continue;
        return h;
    }
    return 0;
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    std::vector<HWND> list = state().top_level;
    for (HWND h : list)
        if (window(h) && !lpEnumFunc(h, lParam)) return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND hwndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    for (HWND h : descendants(hwndParent))
        if (window(h) && !lpEnumFunc(h, lParam)) return FALSE;
    return TRUE;
}

BOOL EnumTaskWindows(HTASK htask, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    Task* t = state().scheduler.by_handle(htask);
    if (!t) return FALSE;
    std::vector<HWND> list = state().top_level;
    for (HWND h : list)
        if (Window* w = window(h); w && w->task == t->id && !lpEnumFunc(h, lParam)) return FALSE;
    return TRUE;
}

void GetClientRect(HWND hwnd, LPRECT lprc) {
    Window* w = window(hwnd);
    if (!w) {
        *lprc = RECT{0, 0, 0, 0};
        return;
    }
    RECT c = client_rect_screen(*w);
    *lprc = RECT{0, 0, INT16(c.right - c.left), INT16(c.bottom - c.top)};
}

void GetWindowRect(HWND hwnd, LPRECT lprc) {
    Window* w = window(hwnd);
    *lprc = w ? w->rect : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, LPPOINT lppt) {
    if (Window* w = window(hwnd)) {
        RECT c = client_rect_screen(*w);
        lppt->x = INT16(lppt->x + c.left);
        lppt->y = INT16(lppt->y + c.top);
    }
}

void ScreenToClient(HWND hwnd, LPPOINT lppt) {
    if (Window* w = window(hwnd)) {
        RECT c = client_rect_screen(*w);
        lppt->x = INT16(lppt->x - c.left);
        lppt->y = INT16(lppt->y - c.top);
    }
}

HWND WindowFromPoint(POINT pt) {
    auto inside = [&pt](const RECT& r) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; };
    for (HWND h : state().top_level) {
        Window* w = window(h);
        if (!w || !visible_chain(*w) || !inside(w->rect)) continue;
        HWND found = h;
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (HWND c : window(found)->children) {
                Window* cw = window(c);
                if (cw && (cw->style & WS_VISIBLE) && inside(cw->rect)) {
                    found = c;
                    deeper = true;
                    break;
                }
            }
        }
        return found;
    }
    return state().desktop;
}

INT16 GetSystemMetrics(INT16 nIndex) {
    const auto& spec = state().session.machine.spec();
    switch (nIndex) {
    case SM_CXSCREEN: return INT16(spec.screen_width);
    case SM_CYSCREEN: return INT16(spec.screen_height);
    case SM_CXVSCROLL: case SM_CYHSCROLL: return kScrollBar;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER: case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return kDialogFrame;
    case SM_CXFRAME: case SM_CYFRAME: return kFrame;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return win16::gdi::look::kMenuBar;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return win16::gdi::look::kIconSpacing;
    case SM_CYICONSPACING: return win16::gdi::look::kIconRowSpacing;
    case SM_CYVTHUMB: case SM_CXHTHUMB: case SM_CYVSCROLL: case SM_CXHSCROLL: return kScrollBar;
    case SM_CXFULLSCREEN: return INT16(spec.screen_width);
    case SM_CYFULLSCREEN: return INT16(spec.screen_height - kCaption);
    default: return 0;
    }
}

WORD GetWindowWord(HWND hwnd, INT16 nOffset) {
    Window* w = window(hwnd);
    if (!w) return 0;
    switch (nOffset) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    case GWW_ID: return w->id;
    default: break;
    }
    if (nOffset < 0 || size_t(nOffset) + 2 > w->extra.size()) return 0;
    return WORD(w->extra[size_t(nOffset)] | (w->extra[size_t(nOffset) + 1] << 8));
}

WORD SetWindowWord(HWND hwnd, INT16 nOffset, WORD nVal) {
    Window* w = window(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, nOffset);
    if (nOffset == GWW_ID) {
        w->id = nVal;
        return old;
    }
    if (nOffset < 0 || size_t(nOffset) + 2 > w->extra.size()) return 0;
    w->extra[size_t(nOffset)] = uint8_t(nVal);
    w->extra[size_t(nOffset) + 1] = uint8_t(nVal >> 8);
    // A word written over a long leaves only the bytes of the long.
    for (auto it = w->longs.begin(); it != w->longs.end();)
        it = (nOffset + 2 > it->first && nOffset < it->first + 4) ? w->longs.erase(it) : std::next(it);
    return old;
}

LONG_PTR GetWindowLong(HWND hwnd, INT16 nOffset) {
    Window* w = window(hwnd);
    if (!w) return 0;
    switch (nOffset) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE: return LONG_PTR(int32_t(w->style));
    case GWL_EXSTYLE: return LONG_PTR(int32_t(w->ex_style));
    default: break;
    }
    if (nOffset < 0 || size_t(nOffset) + 4 > w->extra.size()) return 0;
    if (auto it = w->longs.find(nOffset); it != w->longs.end()) return it->second;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | w->extra[size_t(nOffset + i)];
    return LONG_PTR(int32_t(v));
}

LONG_PTR SetWindowLong(HWND hwnd, INT16 nOffset, LONG_PTR nVal) {
    Window* w = window(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLong(hwnd, nOffset);
    switch (nOffset) {
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(nVal); return old;
    case GWL_STYLE:
        w->style = DWORD(nVal);
        state().paint_may_be_due();  // it may have been made visible
        return old;
    case GWL_EXSTYLE: w->ex_style = DWORD(nVal); return old;
    default: break;
    }
    if (nOffset < 0 || size_t(nOffset) + 4 > w->extra.size()) return 0;
    for (int i = 0; i < 4; ++i) w->extra[size_t(nOffset + i)] = uint8_t(uint64_t(nVal) >> (8 * i));
    w->longs[nOffset] = nVal;
    return old;
}

HTASK GetWindowTask(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return 0;
    Task* t = state().scheduler.find(w->task);
    return t ? t->handle : 0;
}

}  // extern "C"
