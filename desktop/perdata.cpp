// The personal data dialog and the check of its entries.
#include "desktop/perdata.h"

#include <string.h>

#include "res/resource_ids.h"
#include "shell/dlgutil.h"

#define MESSAGE_SIZE 512
#define CAPTION_SIZE 79

static thread_local LPPERSONAL_DATA s_pPersonal;
static thread_local LPKVINSTALL s_ped;

extern "C" {

BOOL doPERinstall(LPKVINSTALL ped, LPPERSONAL_DATA pPersonal) {
    s_pPersonal = pPersonal;
    memset(pPersonal, 0, sizeof *pPersonal);
    // A dialog that cannot be made counts as cancelled (its template's
    // absence has been told): the installation must not go on with an empty
    // name to stamp.
    INT16 nResult = runLibraryDialog(IDD_PERSONAL_DATA, ped->hWnd, dlgPERinstall, 0, TRUE);
    return nResult == 1;
}

BOOL dlgPERinstall(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    char cText[MESSAGE_SIZE];
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        s_ped = (LPKVINSTALL)GetWindowLong(GetParent(hDlg), 0);
        SendDlgItemMessage(hDlg, IDC_PERSONAL_NAME, EM_LIMITTEXT, PERSONAL_ENTRY_LIMIT, 0);
        SendDlgItemMessage(hDlg, IDC_PERSONAL_ORGANIZATION, EM_LIMITTEXT, PERSONAL_ENTRY_LIMIT, 0);
        memset(s_pPersonal->user_name, 0, sizeof s_pPersonal->user_name);
        memset(s_pPersonal->user_organization, 0, sizeof s_pPersonal->user_organization);
        SetDlgItemText(hDlg, IDC_PERSONAL_NAME, s_pPersonal->user_name);
        SetDlgItemText(hDlg, IDC_PERSONAL_ORGANIZATION, s_pPersonal->user_organization);
        if (getMessageText(g_hInstance, IDS_PERSONAL_TEXT, cText, sizeof cText))
            SetDlgItemText(hDlg, IDC_PERSONAL_TEXT, cText);
        cntrDlgBox(hDlg, FALSE);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            if (validEntries(hDlg, s_ped)) EndDialog(hDlg, 1);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL validEntries(HWND hDlg, LPKVINSTALL ped) {
    char cName[PERSONAL_FIELD_SIZE];
    char cOrganization[PERSONAL_FIELD_SIZE];
    char cCaption[CAPTION_SIZE];
    char cMessage[MESSAGE_SIZE];
    (void)ped;

    GetDlgItemText(hDlg, IDC_PERSONAL_NAME, cName, sizeof cName);
    if (!cName[0]) {
        if (!LoadString(g_hLibrary, IDS_ERROR_TITLE, cCaption, sizeof cCaption)) cCaption[0] = 0;
        getMessageText(g_hInstance, IDS_NAME_MISSING, cMessage, sizeof cMessage);
        MessageBox(hDlg, cMessage, cCaption, MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL);
        HWND hName = GetDlgItem(hDlg, IDC_PERSONAL_NAME);
        SendMessage(hName, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        PostMessage(hDlg, WM_NEXTDLGCTL, (WPARAM)hName, 1L);
        return FALSE;
    }
    lstrcpy(s_pPersonal->user_name, cName);
    GetDlgItemText(hDlg, IDC_PERSONAL_ORGANIZATION, cOrganization, sizeof cOrganization);
    lstrcpy(s_pPersonal->user_organization, cOrganization[0] ? cOrganization : " ");
    return TRUE;
}

}  // extern "C"
