#include "every_statement.h"

#include "test_files.h"

namespace rc16_test {

std::filesystem::path write_every_statement_script(const std::filesystem::path& dir) {
    write_text(dir / "ids.h", R"(/* Ids shared with a program: only the #define lines count here. */
#ifndef IDS_H
#define IDS_H
typedef struct { int unused; } NOT_FOR_RC;
extern int not_for_rc(void);
#define IDS_HELLO       16
#define IDS_ESCAPES     (IDS_HELLO + 2)
#define IDD_ALL         5
#define IDC_STATIC      (-1)
#define LICENSE_TYPE    "LUMILICENSE"
#define LONG_STYLE      WS_CHILD | \
                        WS_VISIBLE
#endif
)");
    write_bytes(dir / "app.ico", make_ico(32));
    write_bytes(dir / "art" / "picture.bmp", make_bmp(24, 8));
    write_text(dir / "licence.txt", "Terms.\r\n<<trailer");
    write_bytes(dir / "raw.bin", {0, 1, 2, 0xFF});
    write_text(dir / "every.rc", R"(// Every statement rc16 knows.
#pragma code_page(65001)
#include <win16/styles.h>
#include "ids.h"
#include "ids.h"

#ifdef NOT_DEFINED
#error NOT_DEFINED is not defined
#else
#define IN_ELSE 1
#endif
#ifndef IN_ELSE
#error IN_ELSE is defined
#endif
#if defined(IN_ELSE) && IN_ELSE == 1 && !defined NOT_DEFINED
#define FROM_IF 3
#elif 1
#error the #if was true
#endif

STRINGTABLE PRELOAD
BEGIN
    IDS_HELLO,          "Hello, world"
    IDS_HELLO + 1       "Two " "pieces"
    IDS_ESCAPES,        "Tab\tquote\" and ""doubled"" \x41\102 Ä €"
    FROM_IF * 16 + 2,   "In another block"
END

/* A dialog with every control statement,
   after a comment of two lines. */
IDD_ALL DIALOG DISCARDABLE 10, 20, 200, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU
CAPTION "Every control"
FONT 8, "MS Sans Serif"
CLASS "AllDialogClass"
MENU MainMenu
BEGIN
    LTEXT           "Left", 101, 1, 2, 50, 8
    RTEXT           "Right", 102, 1, 12, 50, 8
    CTEXT           "Centre", 103, 1, 22, 50, 8, SS_NOPREFIX
    PUSHBUTTON      "Push", 104, 60, 2, 40, 14
    DEFPUSHBUTTON   "Default", IDOK, 60, 18, 40, 14
    CHECKBOX        "Check", 105, 110, 2, 60, 10
    AUTOCHECKBOX    "Auto check", 106, 110, 12, 60, 10, NOT WS_TABSTOP
    RADIOBUTTON     "Radio", 107, 110, 22, 60, 10, WS_GROUP
    AUTORADIOBUTTON "Auto radio", 108, 110, 32, 60, 10
    GROUPBOX        "Group", IDC_STATIC, 1, 40, 100, 40
    EDITTEXT        109, 5, 50, 90, 12, ES_LOWERCASE | ES_AUTOHSCROLL
    ICON            "AppIcon", 110, 5, 64
    ICON            7, 111, 30, 64, 0, 0, SS_ICON | WS_BORDER
    CONTROL         "", 112, "Banner", 0, 110, 50, 80, 30
    CONTROL         "Button", 113, BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, 110, 90, 60, 10
    CONTROL         "", 114, "static", SS_BLACKRECT | NOT WS_VISIBLE, 1, 100, 198, 1
    CONTROL         "Long", 115, "edit", LONG_STYLE, 1, 110, 50, 12
END

AppIcon         ICON            "app.ico"
7               ICON            "app.ico"
Picture         BITMAP          "picture.bmp"
300             BITMAP LOADONCALL "art\\picture.bmp"
KorvoLicense    LICENSE_TYPE    "licence.txt"
"Quoted Name"   256             BEGIN 1, 2L, "ab", 0xFFFF, -1 END
Table           RCDATA          { 0x1234 0x56 }
42              RCDATA          "raw.bin"
)");
    return dir / "every.rc";
}

}  // namespace rc16_test
