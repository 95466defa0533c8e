// The source path dialog and the disk prompts.
#include "srcpath.h"

#include <string.h>

#include <win16/dosrt.h>

#include "dlgutil.h"

#define IDD_SOURCE_PATH 2
#define IDC_PROMPT 100
#define IDC_PATH 102

#define IDS_PROMPT_DISK 96
#define IDS_PROMPT_QFM 100
#define IDS_DISK_LABEL_BASE 386
#define IDS_QFM_LABEL 393
#define IDS_MARKER_MISSING 301
#define IDS_MARKER_CAPTION 302
#define IDS_NO_DRIVE 69
#define IDS_NO_DIRECTORY 70

#define MARKER_SIZE 8       /* "DISK" and up to three digits */
#define MAX_DISK_NUMBER 999

static thread_local char s_cLastTypedSourcePath[KV_PATH_SIZE];
static thread_local char s_cInitialPath[KV_PATH_SIZE];
static thread_local INT16 s_nDisk;
static thread_local UINT s_wID;

static const char cProgDisk[] = "ProgDisk";

namespace {

/* The first n characters of s are those of prefix, in any case. */
BOOL startsWithIgnoringCase(LPCSTR s, LPCSTR prefix, size_t n) {
    for (size_t i = 0; i < n; i++) {
        char a = s[i], b = prefix[i];
        if (a >= 'a' && a <= 'z') a = (char)(a - 32);
        if (b >= 'a' && b <= 'z') b = (char)(b - 32);
        if (a != b || !a) return FALSE;
    }
    return TRUE;
}

BOOL endsWithBackslash(LPCSTR s) {
    size_t n = strlen(s);
    return n > 0 && s[n - 1] == '\\';
}

void removeTrailingBackslash(LPSTR s) {
    size_t n = strlen(s);
    if (n > 0 && s[n - 1] == '\\') s[n - 1] = 0;
}

/* The marker file of a disk, "DISK%d"; FALSE for a number whose name would
 * not fit the marker's buffer. */
BOOL diskMarkerName(INT16 nDisk, LPSTR cMarker) {
    if (nDisk < 0 || nDisk > MAX_DISK_NUMBER) return FALSE;
    wsprintf(cMarker, "DISK%d", nDisk);
    return TRUE;
}

BOOL isDirectory(LPCSTR cPath) {
    struct _stat st;
    return _stat(cPath, &st) == 0 && (st.st_mode & _S_IFDIR);
}

BOOL isReadableFile(LPCSTR cPath) {
    struct _stat st;
    return _access(cPath, 4) == 0 && _stat(cPath, &st) == 0 && (st.st_mode & _S_IFREG);
}

void showLibraryMessage(HWND hWnd, WORD wID) {
    char cText[256];
    if (LoadString(g_hLibrary, wID, cText, sizeof cText)) MBP(hWnd, g_hInstance, cText, 0);
}

/* A network copy is taken as it is when the proposal holds the disk's
 * marker file, with the product's marker text for a distribution disk. */
BOOL acceptNetworkSource(HWND hDlg, INT16 eProd, LPSTR cProposal) {
    char cMarkerPath[KV_PATH_SIZE];
    char cMarker[MARKER_SIZE];
    LPCSTR lpName = cProgDisk;
    if (eProd == PROD_VIEWER) {
        if (!diskMarkerName(s_nDisk, cMarker)) return FALSE;
        lpName = cMarker;
    }
    lstrcpyn(cMarkerPath, cProposal, sizeof cMarkerPath);
    if (isDirectory(cMarkerPath) && !endsWithBackslash(cMarkerPath)) {
        if (strlen(cMarkerPath) + 1 >= sizeof cMarkerPath) return FALSE;
        lstrcat(cMarkerPath, "\\");
    }
    if (strlen(cMarkerPath) + strlen(lpName) >= sizeof cMarkerPath) return FALSE;
    lstrcat(cMarkerPath, lpName);

    OFSTRUCT of;
    HFILE hFile = OpenFile(cMarkerPath, &of, OF_READ);
    if (hFile == HFILE_ERROR) return FALSE;
    BOOL bOk = TRUE;
    if (eProd == PROD_VIEWER) {
        char cRead[24];
        char cExpected[96];
        memset(cRead, 0, sizeof cRead);
        _lread(hFile, cRead, 12);
        wsprintf(cExpected, "DISK%d,%s", s_nDisk, (LPSTR)g_cProduct);
        size_t nExpected = strlen(cExpected);
        if (nExpected < sizeof cRead) cRead[nExpected] = 0;
        bOk = lstrcmpi(cRead, cExpected) == 0;
    }
    _lclose(hFile);
    if (!bOk || !g_ped) return FALSE;

    char cPath[KV_PATH_SIZE];
    GetDlgItemText(hDlg, IDC_PATH, cPath, 256);
    if (cPath[0] && !endsWithBackslash(cPath) && strlen(cPath) + 1 < sizeof cPath) lstrcat(cPath, "\\");
    for (LPSTR p = cPath; *p; p++)
        if (*p >= 'A' && *p <= 'Z') *p = (char)(*p + ('a' - 'A'));
    lstrcpyn(g_ped->szSrcPath, cPath, sizeof g_ped->szSrcPath);
    return TRUE;
}

BOOL initDialog(HWND hDlg, LPARAM lParam) {
    INT16 eProd = (INT16)LOWORD(lParam);
    s_nDisk = (INT16)HIWORD(lParam);
    if (eProd == PROD_QFM)
        s_wID = IDS_PROMPT_QFM;
    else if (eProd == PROD_VIEWER)
        s_wID = IDS_PROMPT_DISK;
    else {
        EndDialog(hDlg, 0);
        return FALSE;
    }

    char cFormat[257];
    char cLabel[64];
    char cPrompt[512];
    LoadString(g_hLibrary, s_wID, cFormat, sizeof cFormat);
    UINT wLabel = eProd == PROD_QFM ? IDS_QFM_LABEL : (UINT)(IDS_DISK_LABEL_BASE + (s_nDisk < 1 ? 1 : s_nDisk));
    LoadString(g_hLibrary, wLabel, cLabel, sizeof cLabel);
    wsprintf(cPrompt, cFormat, (LPSTR)cLabel);
    SetDlgItemText(hDlg, IDC_PROMPT, cPrompt);

    char cProposal[KV_PATH_SIZE];
    if (s_cLastTypedSourcePath[0] && eProd == PROD_VIEWER)
        lstrcpyn(cProposal, s_cLastTypedSourcePath, sizeof cProposal);
    else
        lstrcpyn(cProposal, g_cOriginalPath, sizeof cProposal);
    removeTrailingBackslash(cProposal);
    if (eProd == PROD_QFM)
        formQFMpath(cProposal);
    else
        fixupdisknumberifpresent(cProposal, s_nDisk);
    SetDlgItemText(hDlg, IDC_PATH, cProposal);
    lstrcpyn(s_cInitialPath, cProposal, sizeof s_cInitialPath);

    if (g_bOnNetwork && acceptNetworkSource(hDlg, eProd, cProposal)) {
        EndDialog(hDlg, 1);
        return FALSE;
    }
    SendDlgItemMessage(hDlg, IDC_PATH, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    PostMessage(hDlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(hDlg, IDC_PATH), 1L);
    cntrDlgBox(hDlg, FALSE);
    return TRUE;
}

BOOL acceptTypedPath(HWND hDlg) {
    char cPath[KV_PATH_SIZE + 1];
    memset(cPath, 0, sizeof cPath);
    GetDlgItemText(hDlg, IDC_PATH, cPath, KV_PATH_SIZE + 1);
    cPath[KV_PATH_SIZE] = 0;
    stripLeadingBlanks(cPath, KV_PATH_SIZE);
    if (!cPath[0]) {
        SetDlgItemText(hDlg, IDC_PATH, s_cInitialPath);
        MessageBeep(0);
        return TRUE;
    }
    if (!endsWithBackslash(cPath)) {
        // A path that leaves no room for its backslash cannot be a source.
        if (strlen(cPath) + 1 >= KV_PATH_SIZE) {
            MessageBeep(0);
            return TRUE;
        }
        lstrcat(cPath, "\\");
    }
    if (s_wID == IDS_PROMPT_DISK) {
        char cMarker[MARKER_SIZE];
        if (!diskMarkerName(s_nDisk, cMarker)) {
            MessageBeep(0);
            return TRUE;
        }
        if (!findFileOnDisk(hDlg, cPath, cMarker)) return TRUE;
    }
    LPKVINSTALL ped = (LPKVINSTALL)GetWindowLong(GetParent(hDlg), 0);
    if (ped) lstrcpyn(ped->szSrcPath, cPath, sizeof ped->szSrcPath);
    EndDialog(hDlg, 1);
    return TRUE;
}

}  // namespace

extern "C" {

void stripLeadingBlanks(LPSTR s, INT16 length) {
    INT16 nBlanks = 0;
    while (nBlanks < length && s[nBlanks] == ' ') nBlanks++;
    if (nBlanks) memmove(s, s + nBlanks, strlen(s + nBlanks) + 1);
}

void formQFMpath(LPSTR cBuff) {
    LPSTR lpSlash = strrchr(cBuff, '\\');
    if (!lpSlash || (size_t)(lpSlash - cBuff) + 4 >= KV_PATH_SIZE) return;
    lstrcpy(lpSlash + 1, "qfm");
}

void fixupdisknumberifpresent(LPSTR cWorkBuff, INT16 nDisk) {
    char cDrive[_MAX_DRIVE], cDir[_MAX_DIR], cName[_MAX_FNAME], cExt[_MAX_EXT];
    char cNumber[8];
    _splitpath(cWorkBuff, cDrive, cDir, cName, cExt);
    if (nDisk == 0) {
        wsprintf(cWorkBuff, "%s\\", (LPSTR)cDrive);
        return;
    }
    wsprintf(cNumber, "%d", nDisk);
    size_t nName = strlen(cName);
    if (nName > 4 && startsWithIgnoringCase(cName, "DISK", 4)) {
        cName[4] = 0;
        lstrcat(cName, cNumber);
    } else if (nName <= 4 && nName >= 3 && startsWithIgnoringCase(cName, "QFM", 3)) {
        lstrcpy(cName, "DISK");
        lstrcat(cName, cNumber);
    } else {
        return;
    }
    _makepath(cWorkBuff, cDrive, cDir, cName, cExt);
}

BOOL findFileOnDisk(HWND hDlg, LPCSTR cPath, LPCSTR cfileName) {
    if (strlen(cPath) + strlen(cfileName) > 259) return FALSE;
    char cFull[KV_PATH_SIZE + 1];
    lstrcpy(cFull, cPath);
    if (cFull[0] && !endsWithBackslash(cFull)) lstrcat(cFull, "\\");
    lstrcat(cFull, cfileName);
    if (isReadableFile(cFull)) return TRUE;
    char cText[256];
    char cCaption[80];
    LoadString(g_hLibrary, IDS_MARKER_MISSING, cText, sizeof cText);
    LoadString(g_hLibrary, IDS_MARKER_CAPTION, cCaption, sizeof cCaption);
    MessageBeep(0);
    MessageBox(hDlg, cText, cCaption, MB_SYSTEMMODAL | MB_ICONINFORMATION);
    return FALSE;
}

BOOL dlgInstallPath(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return initDialog(hDlg, lParam);
    case WM_COMMAND:
        if (wParam == IDOK) return acceptTypedPath(hDlg);
        if (wParam == IDCANCEL) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT16 getInstallPath(HWND hWnd, LPKVINSTALL ped, INT16 eProd, INT16 ndisknum) {
    INT16 nResult = runLibraryDialog(IDD_SOURCE_PATH, hWnd, dlgInstallPath, MAKELPARAM(eProd, ndisknum), TRUE);
    if (g_hWndStatus && IsWindow(g_hWndStatus) && IsWindowVisible(g_hWndStatus)) SetActiveWindow(g_hWndStatus);
    if (nResult == 0) return PATH_CANCELLED;

    char cDrive[_MAX_DRIVE], cDir[_MAX_DIR], cName[_MAX_FNAME], cExt[_MAX_EXT];
    _splitpath(ped->szSrcPath, cDrive, cDir, cName, cExt);
    INT16 nWanted = (INT16)((unsigned char)cDrive[0] - 0x60);
    INT16 nPrevious = _getdrive();
    BOOL bChanged = FALSE;
    if (nWanted != nPrevious) {
        if (nWanted >= 1 && nWanted <= 26) _chdrive(nWanted);
        if (_getdrive() != nWanted) {
            showLibraryMessage(hWnd, IDS_NO_DRIVE);
            return PATH_NO_DRIVE;
        }
        bChanged = TRUE;
    }
    char cDirectory[KV_PATH_SIZE + 1];
    lstrcpyn(cDirectory, ped->szSrcPath, KV_PATH_SIZE);
    removeTrailingBackslash(cDirectory);
    if (strlen(cDirectory) == 2 && cDirectory[1] == ':') lstrcat(cDirectory, "\\");
    if (_chdir(cDirectory) != 0) {
        if (bChanged) _chdrive(nPrevious);
        showLibraryMessage(hWnd, IDS_NO_DIRECTORY);
        return PATH_NO_DIRECTORY;
    }
    if (ped->szSrcPath[0]) lstrcpyn(s_cLastTypedSourcePath, ped->szSrcPath, sizeof s_cLastTypedSourcePath);
    return PATH_ACCEPTED;
}

}  // extern "C"
