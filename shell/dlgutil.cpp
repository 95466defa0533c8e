// Dialogs and messages of the installer.
#include "dlgutil.h"

#include <string.h>

#include "res/resource_ids.h"

#define MAX_COUNT_PIECES 10

// A dialog that cannot be had is told, so that it is never mistaken for an
// answer. `lpszFormat` takes the dialog's number.
static void tellDialogFault(LPCSTR lpszFormat, WORD wID) {
    char cText[128];
    char cTitle[128];
    wsprintf(cText, lpszFormat, (UINT)wID);
    if (!LoadString(g_hLibrary, IDS_ERROR_TITLE, cTitle, 127)) lstrcpy(cTitle, "Error");
    MessageBox(GetActiveWindow(), cText, cTitle, MB_SYSTEMMODAL | MB_ICONINFORMATION);
}

extern "C" {

HGLOBAL getDialogTemplete(HINSTANCE hLib_or_hInst, WORD wID) {
    HRSRC hRes = FindResource(hLib_or_hInst, MAKEINTRESOURCE(wID), RT_DIALOG);
    if (!hRes) {
        tellDialogFault("The language library has no dialog %u.", wID);
        return 0;
    }
    DWORD dwSize = SizeofResource(hLib_or_hInst, hRes);
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwSize);
    LPSTR lpCopy = hCopy ? (LPSTR)GlobalLock(hCopy) : NULL;
    HGLOBAL hLoaded = lpCopy ? LoadResource(hLib_or_hInst, hRes) : 0;
    LPSTR lpRes = hLoaded ? (LPSTR)LockResource(hLoaded) : NULL;
    if (lpCopy && lpRes) memcpy(lpCopy, lpRes, dwSize);
    if (hLoaded) {
        GlobalUnlock(hLoaded);
        FreeResource(hLoaded);
    }
    if (lpCopy) GlobalUnlock(hCopy);
    if (!lpRes) {
        if (hCopy) GlobalFree(hCopy);
        // Short of memory: told, for the same reason as a missing template.
        errorMsg(g_hInstance, IDS_NO_MEMORY);
        return 0;
    }
    return hCopy;
}

BOOL getMessageText(HINSTANCE hInst, WORD wID, LPSTR lpBuff, INT16 maxsize) {
    (void)hInst;
    INT16 i, n, l;
    if (maxsize <= 0) return FALSE;
    lpBuff[0] = 0;
    if (!LoadString(g_hLibrary, wID, lpBuff, maxsize)) return FALSE;
    n = 0;
    i = 0;
    while (lpBuff[i] == ' ' || lpBuff[i] == '\t') i++;
    for (; lpBuff[i] >= '0' && lpBuff[i] <= '9' && n <= MAX_COUNT_PIECES; i++) n = (INT16)(n * 10 + (lpBuff[i] - '0'));
    if (n < 1 || n > MAX_COUNT_PIECES) return FALSE;
    memset(lpBuff, 0, (size_t)maxsize);
    l = 0;
    for (i = 1; i <= n; i++) {
        if (maxsize - l <= 1) break;
        l = (INT16)(l + LoadString(g_hLibrary, (UINT)(wID + i), lpBuff + l, (INT16)(maxsize - l)));
        lpBuff[l] = 0;
    }
    lpBuff[maxsize - 1] = 0;
    return TRUE;
}

void errorMsg(HINSTANCE hInst, WORD wID) {
    (void)hInst;
    char cText[255];
    char cTitle[127];
    HWND hOwner = GetActiveWindow();
    if (!LoadString(g_hLibrary, wID, cText, sizeof cText)) return;
    LoadString(g_hLibrary, IDS_ERROR_TITLE, cTitle, sizeof cTitle);
    MessageBox(hOwner, cText, cTitle, MB_SYSTEMMODAL | MB_ICONINFORMATION);
}

void errorMsgStr(HINSTANCE hInst, WORD wID, LPCSTR s) {
    (void)hInst;
    char cFormat[255];
    char cText[516];
    char cTitle[127];
    char cArg[261];
    HWND hOwner = GetActiveWindow();
    if (!LoadString(g_hLibrary, wID, cFormat, sizeof cFormat)) return;
    LoadString(g_hLibrary, IDS_ERROR_TITLE, cTitle, sizeof cTitle);
    // The argument is a path: 260 characters at the most, so that the text
    // (a format of 254 and the path) stays within its buffer.
    lstrcpyn(cArg, s ? s : "", sizeof cArg);
    wsprintf(cText, cFormat, (LPCSTR)cArg);
    MessageBox(hOwner, cText, cTitle, MB_SYSTEMMODAL | MB_ICONINFORMATION);
}

INT16 MBP(HWND hWnd, HINSTANCE hinst, LPCSTR sz, UINT wflags) {
    (void)hinst;
    char cText[256];
    char cCaption[80];
    lstrcpyn(cText, sz ? sz : "", sizeof cText);
    LoadString(g_hLibrary, IDS_INSTALLER_TITLE, cCaption, sizeof cCaption);
    return MessageBox(hWnd, cText, cCaption, wflags | MB_ICONINFORMATION);
}

void cntrDlgBox(HWND hDlg, BOOL bRepaint) {
    RECT rc;
    INT16 cxScreen = GetSystemMetrics(SM_CXSCREEN);
    INT16 cyScreen = GetSystemMetrics(SM_CYSCREEN);
    GetWindowRect(hDlg, &rc);
    INT16 cx = (INT16)(rc.right - rc.left);
    INT16 cy = (INT16)(rc.bottom - rc.top);
    if (cx > cxScreen) cx = cxScreen;
    if (cy > cyScreen) cy = cyScreen;
    MoveWindow(hDlg, (INT16)((cxScreen - cx) / 2), (INT16)((cyScreen - cy) / 2), cx, cy, bRepaint);
}

BOOL unpdatWndProc(HWND hWnd, LPARAM lParam) {
    (void)lParam;
    UpdateWindow(hWnd);
    return TRUE;
}

HWND hWndFindFirst(HWND hWndApp) {
    HWND hWnd = hWndApp;
    HWND hPrev;
    while ((hPrev = GetWindow(hWnd, GW_HWNDPREV)) != 0) hWnd = hPrev;
    return hWnd;
}

void UpdateAllWindows(void) {
    if (!g_ped) return;
    WNDENUMPROC lpfnEnum = (WNDENUMPROC)MakeProcInstance((FARPROC)unpdatWndProc, g_hInstance);
    for (HWND hWnd = hWndFindFirst(g_ped->hWnd); hWnd; hWnd = GetWindow(hWnd, GW_HWNDNEXT))
        EnumChildWindows(hWnd, lpfnEnum, 0);
    FreeProcInstance((FARPROC)lpfnEnum);
}

INT16 runLibraryDialog(WORD wID, HWND hWndOwner, DLGPROC lpfnDlg, LPARAM lParam, BOOL bUpdate) {
    DLGPROC lpfnProc = (DLGPROC)MakeProcInstance((FARPROC)lpfnDlg, g_hInstance);
    HGLOBAL hTemplate = getDialogTemplete(g_hLibrary, wID);
    INT16 nResult = 0;
    if (hTemplate) {
        nResult = DialogBoxIndirectParam(g_hInstance, hTemplate, hWndOwner, lpfnProc, lParam);
        GlobalFree(hTemplate);
        if (nResult == -1) tellDialogFault("The dialog %u of the language library cannot be shown.", wID);
    }
    FreeProcInstance((FARPROC)lpfnProc);
    if (bUpdate) UpdateAllWindows();
    return nResult == -1 ? 0 : nResult;
}

}  // extern "C"
