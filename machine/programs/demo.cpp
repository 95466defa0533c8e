// LVDEMO: a small program of the machine, to show what a run looks like: it
// asks for a name in a dialog and answers in a message box.
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "machine/programs.h"
#include "win16/platform.h"

namespace machine {
namespace {

enum { ID_NAME = 101, ID_GREET = 102 };

void put_word(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put_dword(std::vector<uint8_t>& b, uint32_t v) {
    put_word(b, v & 0xFFFF);
    put_word(b, v >> 16);
}
void put_string(std::vector<uint8_t>& b, const char* s) {
    b.insert(b.end(), s, s + std::strlen(s) + 1);
}
void put_item(std::vector<uint8_t>& b, int x, int y, int cx, int cy, unsigned id, uint32_t style, uint8_t cls,
              const char* text) {
    put_word(b, unsigned(x));
    put_word(b, unsigned(y));
    put_word(b, unsigned(cx));
    put_word(b, unsigned(cy));
    put_word(b, id);
    put_dword(b, style | WS_CHILD | WS_VISIBLE);
    b.push_back(cls);
    put_string(b, text);
    b.push_back(0);
}

std::vector<uint8_t> name_dialog() {
    std::vector<uint8_t> b;
    put_dword(b, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    b.push_back(5);
    put_word(b, 60);
    put_word(b, 40);
    put_word(b, 170);
    put_word(b, 72);
    b.push_back(0);
    put_string(b, "");
    put_string(b, "Lumivex Demo");
    put_word(b, 8);
    put_string(b, "MS Sans Serif");
    put_item(b, 8, 10, 40, 10, 0xFFFF, SS_LEFT, 0x82, "&Name:");
    put_item(b, 50, 8, 110, 12, ID_NAME, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0x81, "");
    put_item(b, 8, 28, 150, 10, ID_GREET, WS_TABSTOP | BS_AUTOCHECKBOX, 0x80, "&Greet me warmly");
    put_item(b, 36, 50, 44, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 0x80, "OK");
    put_item(b, 90, 50, 44, 14, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 0x80, "Cancel");
    return b;
}

thread_local char t_name[64];
thread_local BOOL t_warm;

BOOL name_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
        GetDlgItemText(dlg, ID_NAME, t_name, sizeof t_name);
        t_warm = IsDlgButtonChecked(dlg, ID_GREET) != 0;
        EndDialog(dlg, INT16(wp));
        return TRUE;
    }
    return FALSE;
}

int16_t demo_main(uint16_t instance, uint16_t, char*, int16_t) {
    std::vector<uint8_t> bytes = name_dialog();
    HGLOBAL t = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    std::memcpy(GlobalLock(t), bytes.data(), bytes.size());
    GlobalUnlock(t);
    INT16 r = DialogBoxIndirectParam(instance, t, 0, name_proc, 0);
    GlobalFree(t);
    if (r != IDOK) return 1;
    char text[160];
    wsprintf(text, t_warm ? "A very warm welcome, %s!" : "Hello, %s.", (LPSTR)(t_name[0] ? t_name : "stranger"));
    MessageBox(0, text, "Lumivex Demo", MB_OK | MB_ICONINFORMATION);
    WritePrivateProfileString("Demo", "LastName", t_name, "LVDEMO.INI");
    return 0;
}

}  // namespace

void register_demo_program() { win16::register_program("LVDEMO", demo_main); }

}  // namespace machine
