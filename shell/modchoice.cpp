// The module choice dialog.
#include "modchoice.h"

#include <string.h>

#include <win16/dosrt.h>

#include "dlgutil.h"
#include "qfmclient.h"
#include "res/resource_ids.h"

// Lets the user tick the viewer, the font manager or both. GETPARMS is the dialog procedure: at
// the start it presets the ticks and the source directory, a click changes the help text, and OK
// stores the ticks. Settings and help text go through the KVINSTALL record whose pointer the owner
// window keeps at offset 0 of its extra bytes; without that pointer the choice is not stored.
#define VERSION_LABEL_SIZE 24
#define HELP_TEXT_MAX 510

extern "C" {

BOOL isCurrentFontManager(WORD wVersion) {
    // The major number is the low byte: 0x0A03 is 3.10 and passes, 0x0003 is 3.0 and does not.
    BYTE bMajor = LOBYTE(wVersion);
    BYTE bMinor = HIBYTE(wVersion);
    return bMajor > 3 || (bMajor == 3 && bMinor > 0);
}

void defaultSourceDirectory(LPSTR cPath) {
    char cFile[KV_PATH_SIZE];
    cPath[0] = 0;
    HINSTANCE hHost = GetModuleHandle(SETUP_HOST_MODULE);
    if (hHost && GetModuleFileName(hHost, cFile, KV_PATH_SIZE - 1)) {
        char cDrive[_MAX_DRIVE], cDir[_MAX_DIR];
        _splitpath(cFile, cDrive, cDir, NULL, NULL);
        _makepath(cPath, cDrive, cDir, NULL, NULL);
    } else if (!_getcwd(cPath, KV_PATH_SIZE - 1)) {
        cPath[0] = 0;
    }
    // "C:\DIST\" becomes "C:\DIST", while "A:\" keeps its backslash because a colon stands before
    // it. The test n > 1 leaves a lone "\" as it is and keeps the index n - 2 inside the string.
    INT16 n = (INT16)lstrlen(cPath);
    if (n > 1 && cPath[n - 1] == '\\' && cPath[n - 2] != ':') cPath[n - 1] = 0;
}

static LPKVINSTALL ownerRecord(HWND hDlg) {
    HWND hOwner = GetParent(hDlg);
    return hOwner ? (LPKVINSTALL)GetWindowLong(hOwner, 0) : NULL;
}

static BOOL initModuleChoice(HWND hDlg) {
    cntrDlgBox(hDlg, FALSE);
    CheckDlgButton(hDlg, IDC_MODULE_VIEWER, 1);
    BOOL bCurrent = FALSE;
    if (QFMPROPERLYLOADED()) bCurrent = isCurrentFontManager(QFMGETVERSION());
    CheckDlgButton(hDlg, IDC_MODULE_QFM, bCurrent ? 0 : 1);

    LPKVINSTALL ped = ownerRecord(hDlg);
    if (ped) defaultSourceDirectory(ped->szSrcPath);

    char szVersion[VERSION_LABEL_SIZE];
    if (!LoadString(g_hLibrary, IDS_VERSION_LABEL, szVersion, sizeof szVersion)) szVersion[0] = 0;
    SetDlgItemText(hDlg, IDC_MODULE_VERSION, szVersion);
    // Posted, so that it is handled after the dialog has set the first focus itself, which
    // returning TRUE asks for; lParam 1 tells that wParam is a window handle.
    PostMessage(hDlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(hDlg, IDOK), 1L);
    return TRUE;
}

static void showModuleHelp(HWND hDlg, INT16 nBox) {
    LPKVINSTALL ped = ownerRecord(hDlg);
    if (!ped) return;
    BOOL bChecked = IsDlgButtonChecked(hDlg, nBox) != 0;
    UINT wText;
    if (nBox == IDC_MODULE_QFM)
        wText = bChecked ? IDS_HELP_QFM_CHECKED : IDS_HELP_QFM_UNCHECKED;
    else
        wText = bChecked ? IDS_HELP_VIEWER_CHECKED : IDS_HELP_VIEWER_UNCHECKED;
    if (LoadString(g_hLibrary, wText, ped->szHelpBuffer, HELP_TEXT_MAX + 1))
        SetDlgItemText(hDlg, IDC_MODULE_HELP, ped->szHelpBuffer);
}

BOOL GETPARMS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return initModuleChoice(hDlg);
    case WM_COMMAND:
        switch (wParam) {
        case IDOK: {
            LPKVINSTALL ped = ownerRecord(hDlg);
            if (ped) {
                ped->bUserWantsQFM = IsDlgButtonChecked(hDlg, IDC_MODULE_QFM) != 0;
                ped->bUserWantsVektrilo = IsDlgButtonChecked(hDlg, IDC_MODULE_VIEWER) != 0;
                // Kept outside the record too, for offerRestart, which reads it after the message
                // loop.
                g_bUserWantedQFM = ped->bUserWantsQFM;
            }
            EndDialog(hDlg, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        case IDC_MODULE_QFM:
        case IDC_MODULE_VIEWER:
            if (HIWORD(lParam) == BN_CLICKED) showModuleHelp(hDlg, (INT16)wParam);
            return FALSE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // extern "C"
