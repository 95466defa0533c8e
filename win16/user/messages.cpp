// Message queues: posting, sending between tasks, taking messages in the
// order Windows 3.1 hands them out (sent, posted, quit, paint, timer), and
// the timers.
#include <algorithm>
#include <cctype>

#include "user/window_manager.h"

namespace win16::user {
namespace {

constexpr HWND kBroadcast = 0xFFFF;

bool in_range(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool for_window(HWND msg_hwnd, HWND filter) {
    return filter == 0 || msg_hwnd == filter || IsChild(filter, msg_hwnd);
}

struct Filter {
    HWND hwnd;
    UINT first, last;
};

// The first window of `hwnd`'s tree, parents before children, that wants
// painting. Every poll of the message queue looks, so it makes no list.
HWND first_to_paint(HWND hwnd, uint32_t task, HWND filter) {
    Window* w = window(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return 0;
    if (w->task == task && w->needs_paint && for_window(hwnd, filter)) return hwnd;
    for (HWND c : w->children)
        if (HWND h = first_to_paint(c, task, filter)) return h;
    return 0;
}

HWND window_to_paint(Task& t, const Filter& f) {
    UserState& s = state();
    if (t.nothing_to_paint_at == s.paint_epoch) return 0;
    for (HWND h : s.top_level)
        if (HWND found = first_to_paint(h, t.id, f.hwnd)) return found;
    // What a filter finds nothing in says nothing of the other windows.
    if (f.hwnd == 0) t.nothing_to_paint_at = s.paint_epoch;
    return 0;
}

Timer* due_timer(uint32_t task, const Filter& f) {
    uint64_t now = state().session.clock.now();
    for (Timer& t : state().timers)
        if (t.task == task && t.due <= now && for_window(t.hwnd, f.hwnd)) return &t;
    return nullptr;
}

// Finds the next message for the task without removing it (remove=false) or
// taking it. Mouse input waiting for its hit test is given its window when
// the message is looked at (out set), as Windows does when a program takes it.
bool next_message(Task& t, const Filter& f, bool remove, MSG* out) {
    for (auto it = t.posted.begin(); it != t.posted.end();) {
        if (!in_range(it->msg.message, f.first, f.last) || !for_window(it->msg.hwnd, f.hwnd)) {
            ++it;
            continue;
        }
        if (it->hit_test && out) {
            size_t at = size_t(it - t.posted.begin());
            MSG routed = it->msg;
            bool keep = route_mouse(routed, it->input_time);  // may send messages, and the queue may change
            it = t.posted.begin() + std::ptrdiff_t(std::min(at, t.posted.size()));
            if (it == t.posted.end() || !it->hit_test || it->msg.time != routed.time) continue;
            if (!keep) {
                it = t.posted.erase(it);
                continue;
            }
            it->msg = routed;
            it->hit_test = false;
            if (!in_range(it->msg.message, f.first, f.last) || !for_window(it->msg.hwnd, f.hwnd)) {
                ++it;
                continue;
            }
        }
        if (out) *out = it->msg;
        if (remove) t.posted.erase(it);
        return true;
    }
    if (t.quit && f.hwnd == 0 && in_range(WM_QUIT, f.first, f.last)) {
        if (out) *out = MSG{0, WM_QUIT, WPARAM(t.quit_code), 0, 0, {}};
        if (remove) t.quit = false;
        return true;
    }
    if (in_range(WM_PAINT, f.first, f.last)) {
        if (HWND h = window_to_paint(t, f)) {
            if (out) *out = MSG{h, WM_PAINT, 0, 0, 0, {}};
            return true;
        }
    }
    if (in_range(WM_TIMER, f.first, f.last)) {
        if (Timer* tm = due_timer(t.id, f)) {
            if (out) *out = MSG{tm->hwnd, WM_TIMER, WPARAM(tm->id), reinterpret_cast<LPARAM>(tm->proc), 0, {}};
            if (remove) tm->due = state().session.clock.now() + std::max<UINT>(tm->period, 1);
            return true;
        }
    }
    return false;
}

// A press in a child window (in its frame too, and the second of a
// double-click alike) is told to its parents, each in its own client
// coordinates, up to the top-level window or a window that asks not to be
// told (WS_EX_NOPARENTNOTIFY): WM_PARENTNOTIFY with WM_LBUTTONDOWN.
void notify_parents_of_press(HWND hwnd, POINT at) {
    for (Window* w = window(hwnd); w && w->parent && !(w->ex_style & WS_EX_NOPARENTNOTIFY);) {
        HWND parent = w->parent;
        POINT p = at;
        ScreenToClient(parent, &p);
        send(parent, WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(p.x, p.y));
        w = window(parent);
    }
}

// What happens when a program takes an input message: the key state, and
// the activation of a window clicked while another was active.
void took(Task& t, MSG& msg) {
    UserState& s = state();
    msg.time = DWORD(s.session.clock.now());
    // Mouse messages keep the position the mouse had when it acted.
    if (!is_mouse_message(msg.message)) msg.pt = s.cursor;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) s.key_down[msg.wParam & 0xFF] = true;
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) s.key_down[msg.wParam & 0xFF] = false;
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
        msg.message == WM_NCLBUTTONDBLCLK) {
        HWND top = top_level_of(msg.hwnd);
        if (top && top != s.active) SetActiveWindow(top);
        if (!s.capture) notify_parents_of_press(msg.hwnd, msg.pt);
    }
    t.last_message = msg;
}

Task* task_of_window(Window& w) { return state().scheduler.find(w.task); }

}  // namespace

LRESULT call_proc(Window& w, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (!w.proc) return 0;
    return w.proc(w.hwnd, msg, wparam, lparam);
}

LRESULT send(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) { return SendMessage(hwnd, msg, wparam, lparam); }

void post_to_task(Task& task, const MSG& msg) { task.posted.push_back(QueuedMessage{msg, false}); }

bool post_input(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Window* w = window(hwnd);
    if (!w) return false;
    Task* t = task_of_window(*w);
    if (!t) return false;
    post_to_task(*t, MSG{hwnd, msg, wparam, lparam, 0, state().cursor});
    return true;
}

bool post_mouse_for_hit_test(HWND top, UINT msg, WPARAM buttons, POINT at) {
    Window* w = window(top);
    if (!w) return false;
    Task* t = task_of_window(*w);
    if (!t) return false;
    // The time field tells this input from any other while it waits.
    DWORD serial = ++state().input_serial;
    t->posted.push_back(
        QueuedMessage{MSG{top, msg, buttons, MAKELPARAM(at.x, at.y), serial, at}, true, state().session.clock.now()});
    return true;
}

bool is_mouse_message(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= 0x00A9);  // up to WM_NCMBUTTONDBLCLK
}

}  // namespace win16::user

using namespace win16::user;

extern "C" {

BOOL PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == kBroadcast) {
        for (HWND h : std::vector<HWND>(state().top_level)) PostMessage(h, uMsg, wParam, lParam);
        return TRUE;
    }
    if (hwnd == 0) {
        Task* t = current_task();
        if (!t) return FALSE;
        post_to_task(*t, MSG{0, uMsg, wParam, lParam, 0, {}});
        return TRUE;
    }
    Window* w = window(hwnd);
    if (!w) return FALSE;
    if (Task* t = task_of_window(*w)) post_to_task(*t, MSG{hwnd, uMsg, wParam, lParam, 0, {}});
    return TRUE;
}

BOOL PostAppMessage(HTASK htask, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    Task* t = state().scheduler.by_handle(htask);
    if (!t) return FALSE;
    post_to_task(*t, MSG{0, uMsg, wParam, lParam, 0, {}});
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == kBroadcast) {
        for (HWND h : std::vector<HWND>(state().top_level)) SendMessage(h, uMsg, wParam, lParam);
        return 0;
    }
    Window* w = window(hwnd);
    if (!w) return 0;
    Task* me = current_task();
    Task* owner = task_of_window(*w);
    if (!me || !owner || owner == me) return call_proc(*w, uMsg, wParam, lParam);
    SentMessage m;
    m.hwnd = hwnd;
    m.message = uMsg;
    m.wparam = wParam;
    m.lparam = lParam;
    return state().scheduler.send(*me, *owner, m);
}

void PostQuitMessage(INT16 nExitCode) {
    if (Task* t = current_task()) {
        t->quit = true;
        t->quit_code = nExitCode;
    }
}

BOOL GetMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax) {
    Task* t = current_task();
    if (!t) return FALSE;
    Filter f{hwnd, uMsgFilterMin, uMsgFilterMax};
    state().scheduler.wait(*t, [t, &f] { return next_message(*t, f, false, nullptr); });
    MSG msg{};
    next_message(*t, f, true, &msg);
    took(*t, msg);
    *lpmsg = msg;
    return msg.message != WM_QUIT;
}

BOOL PeekMessage(LPMSG lpmsg, HWND hwnd, UINT uFilterFirst, UINT uFilterLast, UINT fuRemove) {
    Task* t = current_task();
    if (!t) return FALSE;
    Filter f{hwnd, uFilterFirst, uFilterLast};
    bool remove = (fuRemove & PM_REMOVE) != 0;
    auto take = [&]() -> bool {
        // What was sent meanwhile is answered first; a long operation polls
        // between its every step, and mostly nothing was.
        if (t->terminate || !t->sent.empty()) state().scheduler.wait(*t, [] { return true; });
        MSG msg{};
        if (!next_message(*t, f, remove, &msg)) return false;
        took(*t, msg);
        *lpmsg = msg;
        return true;
    };
    if (take()) return TRUE;
    if (fuRemove & PM_NOYIELD) return FALSE;
    // Nothing waits: other programs get their turn.
    state().scheduler.yield(*t);
    return take() ? TRUE : FALSE;
}

void WaitMessage(void) {
    Task* t = current_task();
    if (!t) return;
    Filter f{0, 0, 0};
    state().scheduler.wait(*t, [t, &f] { return next_message(*t, f, false, nullptr); });
}

BOOL TranslateMessage(const MSG* lpmsg) {
    if (!lpmsg || (lpmsg->message != WM_KEYDOWN && lpmsg->message != WM_SYSKEYDOWN)) return FALSE;
    UserState& s = state();
    UINT vk = lpmsg->wParam & 0xFF;
    bool shift = s.key_down[VK_SHIFT];
    bool alt = lpmsg->message == WM_SYSKEYDOWN && (lpmsg->lParam & (LPARAM(1) << 29));
    if (lpmsg->message == WM_SYSKEYDOWN && !alt) return FALSE;  // F10: a key of the system, no character
    // With Alt, letters, digits and space make the system characters of
    // mnemonics and of the system menu.
    if (alt && !((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE)) return FALSE;
    bool ctrl = s.key_down[VK_CONTROL] && !alt;
    int ch = -1;
    if (ctrl) {
        // Ctrl with a letter types its control character (Ctrl+H is a backspace).
        if (vk >= 'A' && vk <= 'Z') ch = int(vk - 'A' + 1);
        else if (vk == VK_RETURN) ch = '\n';
        else if (vk == VK_BACK) ch = 0x7F;
        else if (vk == VK_SPACE) ch = ' ';
    } else if (vk >= 'A' && vk <= 'Z') ch = shift ? int(vk) : int(vk + 32);
    else if (vk >= '0' && vk <= '9') ch = int(vk);
    else if (vk == VK_SPACE) ch = ' ';
    else if (vk == VK_RETURN) ch = '\r';
    else if (vk == VK_TAB) ch = '\t';
    else if (vk == VK_ESCAPE) ch = 0x1B;
    else if (vk == VK_BACK) ch = 0x08;
    if (ch < 0) return FALSE;
    Task* t = current_task();
    if (!t) return FALSE;
    // The character comes right after its key, before anything else queued.
    t->posted.push_front(
        QueuedMessage{MSG{lpmsg->hwnd, UINT(alt ? WM_SYSCHAR : WM_CHAR), WPARAM(ch), lpmsg->lParam, lpmsg->time, lpmsg->pt}});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* lpmsg) {
    if (!lpmsg) return 0;
    if (lpmsg->message == WM_TIMER && lpmsg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(lpmsg->lParam);
        proc(lpmsg->hwnd, WM_TIMER, lpmsg->wParam, GetTickCount());
        return 0;
    }
    Window* w = window(lpmsg->hwnd);
    if (!w) return 0;
    return call_proc(*w, lpmsg->message, lpmsg->wParam, lpmsg->lParam);
}

BOOL InSendMessage(void) {
    Task* t = current_task();
    return t && t->in_send > 0;
}

void ReplyMessage(LRESULT lResult) { (void)lResult; }

DWORD GetMessageTime(void) {
    Task* t = current_task();
    return t ? t->last_message.time : 0;
}

LONG GetMessagePos(void) {
    Task* t = current_task();
    return t ? MAKELONG(t->last_message.pt.x, t->last_message.pt.y) : 0;
}

UINT RegisterWindowMessage(LPCSTR lpsz) {
    if (!lpsz || !*lpsz) return 0;
    UserState& s = state();
    std::string key(lpsz);
    for (char& c : key) c = char(std::toupper((unsigned char)c));
    auto it = s.registered_messages.find(key);
    if (it != s.registered_messages.end()) return it->second;
    if (s.next_registered_message == 0) return 0;  // all used up
    UINT id = s.next_registered_message++;
    s.registered_messages[key] = id;
    return id;
}

BOOL Yield(void) {
    if (Task* t = current_task()) state().scheduler.yield(*t);
    return TRUE;
}

DWORD GetTickCount(void) { return DWORD(state().session.clock.now()); }
DWORD GetCurrentTime(void) { return GetTickCount(); }
HTASK GetCurrentTask(void) { return current_task_handle(); }

INT16 GetKeyState(INT16 nVirtKey) { return state().key_down[uint8_t(nVirtKey)] ? INT16(0x8000) : 0; }

UINT SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc) {
    UserState& s = state();
    if (hwnd && !window(hwnd)) return 0;
    uint32_t task = hwnd ? window(hwnd)->task : current_task_id();
    uint64_t due = s.session.clock.now() + std::max<UINT>(uTimeout, 1);
    if (hwnd) {
        for (Timer& t : s.timers)
            if (t.hwnd == hwnd && t.id == idTimer) {
                t.period = uTimeout;
                t.due = due;
                t.proc = tmprc;
                return idTimer ? idTimer : 1;
            }
    } else {
        // A timer without a window gets an id of its own.
        idTimer = 1;
        while (std::any_of(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return !t.hwnd && t.id == idTimer; }))
            ++idTimer;
    }
    s.timers.push_back(Timer{hwnd, idTimer, uTimeout, due, tmprc, task, false});
    return idTimer ? idTimer : 1;
}

BOOL KillTimer(HWND hwnd, UINT idTimer) {
    auto& timers = state().timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    if (Task* t = current_task())
        t->posted.erase(std::remove_if(t->posted.begin(), t->posted.end(),
                                       [&](const QueuedMessage& q) {
                                           return q.msg.message == WM_TIMER && q.msg.hwnd == hwnd && q.msg.wParam == idTimer;
                                       }),
                        t->posted.end());
    return TRUE;
}

}  // extern "C"
