// Moving a window (SC_MOVE), as Windows 3.1 does: while the mouse drags the
// caption, or the arrow keys push, a halftone frame shows where the window
// would go; the window moves there when the button is let go or Enter is
// pressed. Escape leaves it where it was.
#include <algorithm>

#include "user/nonclient.h"
#include "user/window_manager.h"

namespace win16::user {
namespace {

namespace look = gdi::look;

constexpr int kKeyStep = 8;  // pixels an arrow key moves the frame

RECT moved(const RECT& r, int dx, int dy) {
    RECT out = r;
    OffsetRect(&out, INT16(dx), INT16(dy));
    return out;
}

class WindowMove {
public:
    WindowMove(HWND hwnd, bool by_mouse, POINT start) : hwnd_(hwnd), following_(by_mouse), anchor_(start) {
        Window* w = window(hwnd);
        from_ = w ? w->rect : RECT{};
        frame_ = from_;
    }

    bool run() {
        Window* w = window(hwnd_);
        if (!w) return false;
        SetCapture(hwnd_);
        show(true);
        bool accepted = loop();
        if (!window(hwnd_)) {
            // Gone meanwhile: what lay under the frame was painted again, so
            // the frame is painted away rather than inverted back.
            shown_ = false;
            expose(frame_);
            return false;
        }
        show(false);
        if (GetCapture() == hwnd_) ReleaseCapture();
        if (!accepted) return false;
        const int dx = frame_.left - from_.left, dy = frame_.top - from_.top;
        if (!dx && !dy) return false;
        RECT now;
        GetWindowRect(hwnd_, &now);
        POINT to{INT16(now.left + dx), INT16(now.top + dy)};
        if (HWND parent = window(hwnd_)->parent) ScreenToClient(parent, &to);
        SetWindowPos(hwnd_, 0, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetWindowRect(hwnd_, &now);
        kernel::notify(EventKind::window_moved,
                       describe_window(hwnd_) + " to " + std::to_string(now.left) + "," + std::to_string(now.top));
        return true;
    }

private:
    // The frame on the screen, drawn over every window, or taken away.
    void show(bool on) {
        if (on == shown_) return;
        HDC screen = GetDC(0);
        look::invert_drag_frame(screen, frame_, look::kFrame);
        ReleaseDC(0, screen);
        shown_ = on;
    }

    void place(const RECT& r) {
        if (r.left == frame_.left && r.top == frame_.top) return;
        const bool was = shown_;
        show(false);
        frame_ = r;
        if (was) show(true);
    }

    // The caption stays where the mouse can take it again.
    RECT kept_on_screen(RECT r) const {
        const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        const int dx = std::clamp<int>(r.left, -(r.right - r.left) + 2 * look::kCaptionButton, sw - 2 * look::kCaptionButton) - r.left;
        const int dy = std::clamp<int>(r.top, 0, sh - look::kCaption) - r.top;
        return moved(r, dx, dy);
    }

    bool loop() {
        for (;;) {
            MSG msg;
            if (!GetMessage(&msg, 0, 0, 0)) {
                PostQuitMessage(INT16(msg.wParam));
                return false;
            }
            if (!IsWindow(hwnd_) || GetCapture() != hwnd_) return false;
            switch (msg.message) {
            case WM_MOUSEMOVE:
                if (following_) place(moved(from_, msg.pt.x - anchor_.x, msg.pt.y - anchor_.y));
                continue;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                // Moved from the system menu, the window follows a press.
                if (!following_) {
                    following_ = true;
                    anchor_ = POINT{INT16(msg.pt.x - (frame_.left - from_.left)), INT16(msg.pt.y - (frame_.top - from_.top))};
                }
                continue;
            case WM_LBUTTONUP:
                if (!following_) continue;
                place(moved(from_, msg.pt.x - anchor_.x, msg.pt.y - anchor_.y));
                return true;
            case WM_KEYDOWN:
                switch (msg.wParam) {
                case VK_RETURN: return true;
                case VK_ESCAPE: return false;
                case VK_LEFT: place(kept_on_screen(moved(frame_, -kKeyStep, 0))); break;
                case VK_RIGHT: place(kept_on_screen(moved(frame_, kKeyStep, 0))); break;
                case VK_UP: place(kept_on_screen(moved(frame_, 0, -kKeyStep))); break;
                case VK_DOWN: place(kept_on_screen(moved(frame_, 0, kKeyStep))); break;
                default: break;
                }
                continue;
            case WM_KEYUP:
            case WM_CHAR:
            case WM_SYSKEYDOWN:
            case WM_SYSKEYUP:
            case WM_SYSCHAR:
                continue;
            default:
                // What the program paints meanwhile goes under the frame.
                show(false);
                TranslateMessage(&msg);
                DispatchMessage(&msg);
                if (IsWindow(hwnd_)) show(true);
            }
        }
    }

    HWND hwnd_;
    bool following_;  // the frame follows the mouse from anchor_
    POINT anchor_;
    RECT from_{}, frame_{};
    bool shown_ = false;
};

}  // namespace

bool move_window_loop(HWND hwnd, bool by_mouse, POINT start) { return WindowMove(hwnd, by_mouse, start).run(); }

}  // namespace win16::user
