// The licence agreement dialog.
#include "license.h"

#include "dlgutil.h"
#include "res/resource_ids.h"

extern "C" {

void terminateLicenseText(LPSTR lpText, INT16 n) {
    if (n <= 0) return;
    lpText[n - 1] = 0;
    for (INT16 i = 0; i < n; i++) {
        if (!lpText[i]) return;
        if (lpText[i] != '<') continue;
        if (i == n - 1) return;
        if (lpText[i + 1] == '<') {
            lpText[i] = 0;
            return;
        }
    }
}

static BOOL initLicense(HWND hDlg) {
    cntrDlgBox(hDlg, FALSE);
    HRSRC hRes = FindResource(g_hLibrary, IDR_LICENSE, RT_LICENSE);
    HGLOBAL hData = hRes ? LoadResource(g_hLibrary, hRes) : 0;
    if (!hData) {
        MessageBox(hDlg, "0002", NULL, MB_SYSTEMMODAL | MB_ICONSTOP);
        EndDialog(hDlg, 0);
        return FALSE;
    }
    // A larger text is shown to its first 32767 bytes, so that it always
    // ends inside the resource.
    DWORD dwSize = SizeofResource(g_hLibrary, hRes);
    INT16 n = (INT16)(dwSize > LICENSE_MAX_SIZE ? LICENSE_MAX_SIZE : dwSize);
    LPSTR lpText = (LPSTR)LockResource(hData);
    if (lpText) {
        terminateLicenseText(lpText, n);
        SetDlgItemText(hDlg, IDC_LICENSE_TEXT, n > 0 ? lpText : "");
    }
    GlobalUnlock(hData);
    FreeResource(hData);
    PostMessage(hDlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(hDlg, IDOK), 1L);
    return TRUE;
}

BOOL dlgLicense(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return initLicense(hDlg);
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, wParam == IDOK ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // extern "C"
