// Double-clicks: the second press of the left button on the same window and
// the same part of it, within the double-click time of the first (WIN.INI
// [windows] DoubleClickSpeed, read when first needed; SetDoubleClickTime)
// and within the double-click rectangle around it (SM_CXDOUBLECLK by
// SM_CYDOUBLECLK pixels). A press that made a double-click begins none: a
// third press is a press again.
#include "user/double_click.h"

#include <cstdlib>

#include "user/window_manager.h"

namespace win16::user {
namespace {

constexpr UINT kDefaultTime = 500;  // Windows' own, when WIN.INI says nothing

bool near(POINT a, POINT b) {
    return std::abs(a.x - b.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(a.y - b.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

}  // namespace

UINT double_click_time() {
    UserState& s = state();
    if (!s.double_click_time) {
        UINT speed = UINT(GetProfileInt("windows", "DoubleClickSpeed", kDefaultTime));
        s.double_click_time = speed ? speed : kDefaultTime;
    }
    return s.double_click_time;
}

UINT press_message(HWND hwnd, int area, POINT at, uint64_t when, bool captured) {
    UserState& s = state();
    const bool client = area == HTCLIENT;
    const std::optional<UserState::Press> last = s.last_press;
    const bool second = last && last->hwnd == hwnd && (last->area == area || captured) && when >= last->time &&
                        when - last->time <= double_click_time() && near(last->at, at);
    if (second) {
        s.last_press.reset();
        if (!client) return WM_NCLBUTTONDBLCLK;
        Window* w = window(hwnd);
        if ((w && w->cls && (w->cls->style & CS_DBLCLKS)) || (captured && last->area != HTCLIENT))
            return WM_LBUTTONDBLCLK;
        return WM_LBUTTONDOWN;
    }
    s.last_press = UserState::Press{hwnd, area, when, at};
    return client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
}

std::string mouse_words(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN: return "mouse down";
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK: return "mouse double-click";
    default: return "mouse up";
    }
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

UINT GetDoubleClickTime(void) { return double_click_time(); }

void SetDoubleClickTime(UINT uInterval) { state().double_click_time = uInterval ? uInterval : kDefaultTime; }

}  // extern "C"
