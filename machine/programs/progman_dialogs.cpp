/*
 * Builds dialog templates in memory, runs them as modal dialogs and hands back what the user typed
 * or checked. An ask function lays out a Template, lists the ids of its fields in a Form and calls
 * show, which copies the template into global memory and starts the dialog. The dialog procedure
 * finds that Form through t_form, sets the controls from it and, on OK, writes their contents back
 * into it. Results are then taken by position, so the order of ids in the Form decides which text
 * or check becomes which member.
 */
#include "machine/programs/progman_dialogs.h"

#include <cstring>
#include <utility>
#include <vector>

namespace machine::progman {
namespace {

constexpr uint8_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82;
// The size counts the ending zero: an edit is limited to 259 characters, so that its text fits the
// buffer read on OK.
constexpr INT16 kFieldSize = 260;  // a path, and what the fields take

// A dialog template in memory, in the Windows 3.x form.
class Template {
public:
    Template(const char* caption, int cx, int cy) : caption_(caption), cx_(cx), cy_(cy) {}

    // Packs one control record: five words for place, size and id, a dword of style, a class byte,
    // the text, and a zero byte. The fields follow one another without padding, as this template
    // form wants them.
    Template& item(int x, int y, int cx, int cy, int id, DWORD style, uint8_t cls, const char* text) {
        std::vector<uint8_t> i;
        word(i, unsigned(x));
        word(i, unsigned(y));
        word(i, unsigned(cx));
        word(i, unsigned(cy));
        word(i, unsigned(id));
        dword(i, style | WS_CHILD | WS_VISIBLE);
        // A class byte with its high bit set names a predefined window class and takes the place
        // of a class name string.
        i.push_back(cls);
        string(i, text);
        i.push_back(0);  // no creation data
        items_.push_back(std::move(i));
        return *this;
    }
    Template& label(int x, int y, int cx, const char* text) {
        // A label's id is 0xFFFF because nothing looks it up. Add a label just before its edit:
        // the letter after & in a static control moves the focus to the next control that takes
        // it.
        return item(x, y, cx, 8, 0xFFFF, SS_LEFT, kStatic, text);
    }
    Template& edit(int x, int y, int cx, int id) {
        return item(x, y, cx, 12, id, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kEdit, "");
    }
    Template& check(int x, int y, int cx, int id, const char* text) {
        return item(x, y, cx, 10, id, WS_TABSTOP | BS_AUTOCHECKBOX, kButton, text);
    }
    // OK and Cancel, one under the other at the right.
    Template& ok_cancel(int x) {
        item(x, 6, 48, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, kButton, "OK");
        return item(x, 24, 48, 14, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, kButton, "Cancel");
    }

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b;
        dword(b, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
        // The item count is one byte, so a template holds at most 255 controls.
        b.push_back(uint8_t(items_.size()));
        word(b, 40);
        word(b, 40);
        word(b, unsigned(cx_));
        word(b, unsigned(cy_));
        b.push_back(0);  // no menu
        string(b, "");   // the dialog class
        string(b, caption_);
        // Point size and face name are here only because the style has DS_SETFONT; without that
        // flag the items would have to start at this place.
        word(b, 8);
        string(b, "MS Sans Serif");
        for (const auto& i : items_) b.insert(b.end(), i.begin(), i.end());
        return b;
    }

private:
    // Low byte first: a width of 230 (0x00E6) becomes E6 00.
    static void word(std::vector<uint8_t>& b, unsigned v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    static void dword(std::vector<uint8_t>& b, uint32_t v) {
        word(b, v & 0xFFFF);
        word(b, v >> 16);
    }
    // Copies the ending zero too, so an empty string is a single zero byte; for the class that
    // means the standard dialog class.
    static void string(std::vector<uint8_t>& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s) + 1); }

    // Only the pointer is kept, so the caption must outlive the template; the callers pass
    // literals.
    const char* caption_;
    int cx_, cy_;
    std::vector<std::vector<uint8_t>> items_;
};

// What a dialog shows to begin with and what the user left in it.
struct Form {
    std::vector<int> edits;                   // their ids
    std::vector<std::pair<int, bool>> checks;  // check boxes and radio buttons, checked or not
    std::vector<std::string> texts;            // the edits' texts, once OK was chosen
};

// Set only while show runs a dialog; the dialog is created with parameter 0, so this is the way
// its procedure reaches the Form.
thread_local Form* t_form;

BOOL form_proc(HWND dlg, UINT msg, WPARAM wparam, LPARAM) {
    Form* form = t_form;
    if (!form) return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        for (int id : form->edits) SendDlgItemMessage(dlg, INT16(id), EM_LIMITTEXT, kFieldSize - 1, 0);
        for (const auto& [id, on] : form->checks) CheckDlgButton(dlg, INT16(id), on ? 1 : 0);
        // TRUE lets the dialog manager give the focus to the first control that takes it.
        return TRUE;
    case WM_COMMAND:
        if (wparam == IDOK) {
            // The texts are rebuilt in the order of edits, so texts[i] belongs to edits[i]. Cancel
            // skips this and leaves the form as it was.
            form->texts.clear();
            for (int id : form->edits) {
                char text[kFieldSize] = "";
                GetDlgItemText(dlg, INT16(id), text, sizeof text);
                form->texts.push_back(text);
            }
            for (auto& [id, on] : form->checks) on = IsDlgButtonChecked(dlg, INT16(id)) != 0;
        }
        // Escape and the system menu's Close also arrive as IDCANCEL.
        if (wparam == IDOK || wparam == IDCANCEL) {
            EndDialog(dlg, INT16(wparam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

// True when the user chose OK; the form then holds what was in the dialog.
bool show(HWND owner, const Template& t, Form& form) {
    const std::vector<uint8_t> bytes = t.bytes();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    if (!memory) return false;
    void* p = GlobalLock(memory);
    if (!p) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(memory);
    // The previous form is kept and put back afterwards, so a dialog opened while another is up on
    // this thread does not take the outer one's form away.
    Form* outer = t_form;
    t_form = &form;
    // A dialog that cannot be created gives -1, which is not IDOK, so callers see it as a cancel.
    // The memory is freed only after this returns.
    const INT16 result = DialogBoxIndirectParam(HINSTANCE(GetWindowWord(owner, GWW_HINSTANCE)), memory, owner, form_proc, 0);
    t_form = outer;
    GlobalFree(memory);
    return result == IDOK;
}

// The numbers run on from each given value (ID_RUN_MINIMIZED is 102) and stay clear of IDOK and
// IDCANCEL, which form_proc treats as the end of the dialog.
enum { ID_COMMAND = 101, ID_RUN_MINIMIZED, ID_NEW_GROUP = 201, ID_NEW_ITEM, ID_GROUP_NAME = 301, ID_GROUP_FILE,
       ID_ITEM_NAME = 401, ID_ITEM_COMMAND, ID_ITEM_DIR, ID_ITEM_MINIMIZED };

}  // namespace

std::optional<RunRequest> ask_run(HWND owner) {
    Template t("Run", 230, 50);
    t.label(6, 6, 160, "&Command Line:").edit(6, 16, 160, ID_COMMAND).check(6, 34, 100, ID_RUN_MINIMIZED, "Run &Minimized");
    t.ok_cancel(176);
    Form form{{ID_COMMAND}, {{ID_RUN_MINIMIZED, false}}, {}};
    if (!show(owner, t, form)) return std::nullopt;
    return RunRequest{form.texts[0], form.checks[0].second};
}

std::optional<NewObject> ask_new_object(HWND owner, bool item_first) {
    Template t("New Program Object", 180, 52);
    t.item(6, 4, 110, 44, 0xFFFF, BS_GROUPBOX, kButton, "New");
    // WS_GROUP starts the radio group here; the next button lacks it and so belongs to the same
    // group, where choosing one clears the other.
    t.item(12, 16, 96, 10, ID_NEW_GROUP, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kButton, "Program &Group");
    t.item(12, 30, 96, 10, ID_NEW_ITEM, BS_AUTORADIOBUTTON, kButton, "Program &Item");
    t.ok_cancel(124);
    // Exactly one of the two starts as true, since CheckDlgButton sets each button by itself and
    // does not clear its neighbour.
    Form form{{}, {{ID_NEW_GROUP, !item_first}, {ID_NEW_ITEM, item_first}}, {}};
    if (!show(owner, t, form)) return std::nullopt;
    return form.checks[1].second ? NewObject::item : NewObject::group;
}

std::optional<GroupProperties> ask_group_properties(HWND owner) {
    Template t("Program Group Properties", 230, 46);
    t.label(6, 8, 56, "&Description:").edit(64, 6, 104, ID_GROUP_NAME);
    t.label(6, 26, 56, "&Group File:").edit(64, 24, 104, ID_GROUP_FILE);
    t.ok_cancel(176);
    Form form{{ID_GROUP_NAME, ID_GROUP_FILE}, {}, {}};
    if (!show(owner, t, form)) return std::nullopt;
    return GroupProperties{form.texts[0], form.texts[1]};
}

std::optional<ItemProperties> ask_item_properties(HWND owner) {
    Template t("Program Item Properties", 250, 76);
    t.label(6, 8, 66, "&Description:").edit(74, 6, 114, ID_ITEM_NAME);
    t.label(6, 26, 66, "&Command Line:").edit(74, 24, 114, ID_ITEM_COMMAND);
    t.label(6, 44, 66, "&Working Directory:").edit(74, 42, 114, ID_ITEM_DIR);
    t.check(74, 60, 100, ID_ITEM_MINIMIZED, "&Run Minimized");
    t.ok_cancel(196);
    Form form{{ID_ITEM_NAME, ID_ITEM_COMMAND, ID_ITEM_DIR}, {{ID_ITEM_MINIMIZED, false}}, {}};
    if (!show(owner, t, form)) return std::nullopt;
    // The indices follow the Form above: name, command, directory, then the single check box.
    return ItemProperties{form.texts[0], form.texts[1], form.texts[2], form.checks[0].second};
}

}  // namespace machine::progman
