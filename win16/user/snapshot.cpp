#include "user/snapshot.h"

#include "user/controls.h"
#include "user/window_manager.h"

namespace win16 {

const ControlView* WindowView::control(int id) const {
    for (const auto& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

const ControlView* WindowView::default_button() const {
    for (const auto& c : controls)
        if (c.is_default && c.enabled && c.visible) return &c;
    return nullptr;
}

const WindowView* Snapshot::find(HWND hwnd) const {
    for (const auto& w : windows)
        if (w.hwnd == hwnd) return &w;
    return nullptr;
}

const WindowView* Snapshot::input_window() const {
    for (const auto& w : windows)
        if (w.system_modal) return &w;
    if (const WindowView* w = find(active)) return w;
    return windows.empty() ? nullptr : &windows.front();
}

namespace user {
namespace {

ScreenRect screen_rect(const RECT& r) { return ScreenRect{r.left, r.top, r.right, r.bottom}; }

std::string kind_of(const Window& w) {
    std::string cls = class_name_of(w);
    if (cls == "button") {
        switch (button_type(w)) {
        case BS_PUSHBUTTON: return "push";
        case BS_DEFPUSHBUTTON: return "default push";
        case BS_CHECKBOX: return "check box";
        case BS_AUTOCHECKBOX: return "auto check box";
        case BS_RADIOBUTTON: return "radio";
        case BS_AUTORADIOBUTTON: return "auto radio";
        case BS_3STATE: case BS_AUTO3STATE: return "3-state";
        case BS_GROUPBOX: return "group box";
        case BS_OWNERDRAW: return "owner draw";
        default: return "button";
        }
    }
    if (cls == "edit") return (w.style & ES_MULTILINE) ? "multi-line edit" : "edit";
    if (cls == "static") {
        DWORD type = w.style & 0x0F;
        if (type == SS_ICON) return "icon";
        if (type >= SS_BLACKRECT && type <= SS_WHITERECT) return "rectangle";
        if (type >= SS_BLACKFRAME && type <= SS_WHITEFRAME) return "frame";
        return "text";
    }
    return cls;
}

ControlView control_view(HWND hwnd) {
    Window& w = window_or_die(hwnd);
    ControlView c;
    c.hwnd = hwnd;
    c.id = w.id;
    c.class_name = class_name_of(w);
    c.kind = kind_of(w);
    c.text = w.text;
    c.style = w.style;
    c.enabled = !(w.style & WS_DISABLED);
    c.visible = visible_chain(w);
    c.focused = state().focus == hwnd;
    c.rect = screen_rect(w.rect);
    if (auto* b = dynamic_cast<ButtonData*>(w.data.get())) {
        UINT type = button_type(w);
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX && type != BS_OWNERDRAW &&
            type != BS_USERBUTTON)
            c.check = int(b->check);
        c.is_default = type == BS_DEFPUSHBUTTON;
    }
    return c;
}

}  // namespace

WindowView view_of(HWND hwnd) {
    Window& w = window_or_die(hwnd);
    WindowView v;
    v.hwnd = hwnd;
    v.program = module_of_task(w.task);
    const Task* owner = state().scheduler.find(w.task);
    v.resident = owner && owner->resident;
    v.class_name = class_name_of(w);
    v.caption = w.text;
    v.enabled = !(w.style & WS_DISABLED);
    v.active = state().active == hwnd;
    v.system_modal = state().system_modal == hwnd;
    v.rect = screen_rect(w.rect);
    if (auto* d = dynamic_cast<DialogData*>(w.data.get())) {
        v.is_dialog = !d->is_message_box;
        v.is_message_box = d->is_message_box;
        v.dialog_key = d->template_key;
        v.occurrence = d->occurrence;
        v.message_text = d->message_text;
        v.message_style = uint16_t(d->message_style);
        v.modal = d->modal;
    }
    for (HWND c : descendants(hwnd)) v.controls.push_back(control_view(c));
    return v;
}

Snapshot make_snapshot() {
    UserState& s = state();
    Snapshot snap;
    snap.active = s.active;
    snap.focus = s.focus;
    snap.time_ms = s.session.clock.now();
    for (HWND h : s.top_level) {
        Window* w = window(h);
        if (w && !w->destroying && visible_chain(*w)) snap.windows.push_back(view_of(h));
    }
    return snap;
}

}  // namespace user
}  // namespace win16
