// Window classes: the program's own, and the system's (button, edit,
// static, dialog).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "user/controls.h"
#include "user/mdi.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

ATOM next_class_atom = 0xC000;

bool same_name(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) == 0; }

}  // namespace

std::shared_ptr<WindowClass> find_class(const std::string& name, HINSTANCE instance) {
    UserState& s = state();
    // The instance's own classes hide the global ones, which hide the system's.
    for (auto& c : s.classes)
        if (c->instance && c->instance == instance && same_name(c->name, name)) return c;
    for (auto& c : s.classes)
        if (c->instance && (c->style & CS_GLOBALCLASS) && same_name(c->name, name)) return c;
    for (auto& c : s.classes)
        if (!c->instance && same_name(c->name, name)) return c;
    // A program's class is reachable from the other instances of the program
    // (the dialogs of a program are made with its instance).
    for (auto& c : s.classes)
        if (c->instance && same_name(c->name, name) && !instance) return c;
    return nullptr;
}

void register_system_classes(UserState& s) {
    auto add = [&s](const char* name, WNDPROC proc, int extra, UINT style) {
        auto c = std::make_shared<WindowClass>();
        c->name = name;
        c->proc = proc;
        c->window_extra = extra;
        c->style = style;
        c->atom = next_class_atom++;
        s.classes.push_back(c);
        return c;
    };
    add("button", button_proc, 0, CS_DBLCLKS | CS_PARENTDC);
    add("edit", edit_proc, 0, CS_DBLCLKS | CS_PARENTDC);
    add("static", static_proc, 0, CS_PARENTDC);
    add("scrollbar", scroll_bar_proc, 0, CS_DBLCLKS | CS_PARENTDC);
    add("#32768", popup_menu_proc, 0, CS_SAVEBITS);  // popup menus
    add("#32770", dialog_class_proc, kDialogExtraBytes, CS_SAVEBITS);
    add("#32769", DefWindowProc, 0, 0);  // the desktop
    add("MDIClient", mdi_client_proc, 0, 0)->background = HBRUSH(COLOR_APPWORKSPACE + 1);
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

ATOM RegisterClass(const WNDCLASS* lpwc) {
    if (!lpwc || !lpwc->lpszClassName || !lpwc->lpfnWndProc) return 0;
    UserState& s = state();
    std::string name = lpwc->lpszClassName;
    for (auto& c : s.classes)
        if (c->instance == lpwc->hInstance && lstrcmpi(c->name.c_str(), name.c_str()) == 0) return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = name;
    c->style = lpwc->style;
    c->proc = lpwc->lpfnWndProc;
    c->class_extra.assign(size_t(std::max<int>(0, lpwc->cbClsExtra)), 0);
    c->window_extra = std::max<int>(0, lpwc->cbWndExtra);
    c->instance = lpwc->hInstance;
    c->icon = lpwc->hIcon;
    c->cursor = lpwc->hCursor;
    c->background = lpwc->hbrBackground;
    if (reinterpret_cast<uintptr_t>(lpwc->lpszMenuName) >= 0x10000)
        c->menu_name = lpwc->lpszMenuName;
    else if (lpwc->lpszMenuName)
        c->menu_name = "#" + std::to_string(reinterpret_cast<uintptr_t>(lpwc->lpszMenuName));
    c->atom = next_class_atom++;
    s.classes.push_back(c);
    return c->atom;
}

BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE hinst) {
    auto& classes = state().classes;
    auto it = std::find_if(classes.begin(), classes.end(), [&](const std::shared_ptr<WindowClass>& c) {
        return c->instance == hinst && lstrcmpi(c->name.c_str(), lpszClassName) == 0;
    });
    if (it == classes.end()) return FALSE;
    classes.erase(it);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE hinst, LPCSTR lpszClassName, WNDCLASS* lpwc) {
    auto c = find_class(lpszClassName ? lpszClassName : "", hinst);
    if (!c || !lpwc) return FALSE;
    lpwc->style = c->style;
    lpwc->lpfnWndProc = c->proc;
    lpwc->cbClsExtra = INT16(c->class_extra.size());
    lpwc->cbWndExtra = INT16(c->window_extra);
    lpwc->hInstance = c->instance;
    lpwc->hIcon = c->icon;
    lpwc->hCursor = c->cursor;
    lpwc->hbrBackground = c->background;
    lpwc->lpszMenuName = c->menu_name.empty()       ? nullptr
                         : c->menu_name[0] == '#' ? MAKEINTRESOURCE(std::atoi(c->menu_name.c_str() + 1))
                                                  : c->menu_name.c_str();
    lpwc->lpszClassName = lpszClassName;
    return TRUE;
}

INT16 GetClassName(HWND hwnd, LPSTR lpszClassName, INT16 cchClassName) {
    Window* w = window(hwnd);
    if (!w || !lpszClassName || cchClassName <= 0) return 0;
    return INT16(std::strlen(lstrcpyn(lpszClassName, w->cls->name.c_str(), cchClassName)));
}

WORD GetClassWord(HWND hwnd, INT16 offset) {
    Window* w = window(hwnd);
    if (!w) return 0;
    if (offset == GCW_HBRBACKGROUND) return w->cls->background;
    if (offset == GCW_HICON) return w->cls->icon;
    auto& extra = w->cls->class_extra;
    if (offset < 0 || size_t(offset) + 2 > extra.size()) return 0;
    return WORD(extra[size_t(offset)] | (extra[size_t(offset) + 1] << 8));
}

WORD SetClassWord(HWND hwnd, INT16 offset, WORD value) {
    Window* w = window(hwnd);
    if (!w) return 0;
    WORD old = GetClassWord(hwnd, offset);
    if (offset == GCW_HBRBACKGROUND) {
        w->cls->background = value;
    } else if (offset == GCW_HICON) {
        w->cls->icon = value;
    } else {
        auto& extra = w->cls->class_extra;
        if (offset < 0 || size_t(offset) + 2 > extra.size()) return 0;
        extra[size_t(offset)] = uint8_t(value);
        extra[size_t(offset) + 1] = uint8_t(value >> 8);
    }
    return old;
}

LONG_PTR GetClassLong(HWND hwnd, INT16 offset) {
    Window* w = window(hwnd);
    if (!w) return 0;
    if (offset == GCL_WNDPROC) return reinterpret_cast<LONG_PTR>(w->cls->proc);
    return 0;
}

}  // extern "C"
