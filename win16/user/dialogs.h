// Internals of the dialog manager shared with message boxes and painting.
#pragma once

#include <memory>
#include <string>

#include "user/controls.h"

namespace win16::user {

struct DialogFont {
    HFONT font = 0;
    int base_x = 6;
    int base_y = 13;
};
// The font of a template's FONT statement (or the system font when none),
// with the dialog base units it gives.
DialogFont dialog_font(const std::string& face, int points);

HWND create_dialog(HINSTANCE hinst, const uint8_t* data, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal, std::unique_ptr<DialogData> prepared);
INT16 run_modal_dialog(HINSTANCE hinst, const uint8_t* data, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                       std::unique_ptr<DialogData> prepared);
void notify_dialog(EventKind kind, HWND dlg);
void set_dialog_focus(HWND dlg, HWND control);
void update_default_button(HWND dlg, HWND focus);
// Names the templates of a resource, so that drivers and transcripts can
// tell a dialog by "MODULE.ID" whatever copy of the template made it.
void remember_template(const uint8_t* data, size_t size, const std::string& key);

}  // namespace win16::user
