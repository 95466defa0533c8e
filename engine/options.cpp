// The options dialog: the components and the target directory, with the
// kilobytes the choice needs and those free on the target drive shown as
// they change.
#include "engine/options.h"

#include <string.h>

#include <win16/dosrt.h>

#include "engine/installscript.h"
#include "engine/transfer.h"
#include "res/resource_ids.h"
#include "shell/dlgutil.h"

#define EDITION_WITHOUT_PRINTER "Baseline"
#define OPTIONS_TEXT_SIZE 256
#define MESSAGE_SIZE 512
#define CAPTION_SIZE 79
/* The target as the dialog takes it: 258 characters. */
#define TARGET_TEXT_SIZE 259
#define MAX_DWORD 0xFFFFFFFFULL

extern "C" {
thread_local VK_INSTALL_CHOICES s_choices;
thread_local VK_INSTALL_SIZES s_sChoiceSizes;
thread_local DWORD s_RequiredSizeKRAMfilters;
}

static thread_local char cDefAppDir;
static thread_local LPKVINSTALL s_ped;

namespace {

DWORD heldAtMax(unsigned long long l) { return l > MAX_DWORD ? (DWORD)MAX_DWORD : (DWORD)l; }

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? (char)(c - ('a' - 'A')) : c; }

// A figure shown in the dialog, read back: its leading digits.
unsigned long long figureOf(HWND hDlg, INT16 nId) {
    char cText[FIGURE_TEXT_SIZE];
    GetDlgItemText(hDlg, nId, cText, sizeof cText);
    unsigned long long l = 0;
    for (LPCSTR lp = cText; *lp >= '0' && *lp <= '9'; lp++) l = l * 10 + (unsigned long long)(*lp - '0');
    return l;
}

void showRequired(HWND hDlg) {
    char cText[FIGURE_TEXT_SIZE];
    s_RequiredSizeKRAMfilters = getRequiredSpace();
    wsprintf(cText, "%lu", s_RequiredSizeKRAMfilters);
    SetDlgItemText(hDlg, IDC_OPTIONS_REQUIRED, cText);
}

// FALSE, showing nothing new, when the drive's free space cannot be read.
BOOL showFreeSpace(HWND hDlg, char cDrive) {
    struct diskfree_t df;
    char cText[FIGURE_TEXT_SIZE];
    char c = upperLetter(cDrive);
    if (c < 'A' || c > 'Z') return FALSE;
    if (_dos_getdiskfree((UINT)(c - 'A' + 1), &df) != 0) return FALSE;
    wsprintf(cText, "%ld", (LONG)freeKilobytes(df.avail_clusters, df.sectors_per_cluster, df.bytes_per_sector));
    SetDlgItemText(hDlg, IDC_OPTIONS_FREE, cText);
    return TRUE;
}

// "C:" and the default directory, at most nLimit characters in all.
void showDefaultTarget(HWND hDlg, INT16 nLimit) {
    char cTarget[KV_PATH_SIZE];
    lstrcpy(cTarget, "C:");
    getDefAppDir(s_ped, cTarget + 2, nLimit);
    SetDlgItemText(hDlg, IDC_OPTIONS_TARGET, cTarget);
}

void onChoiceClicked(HWND hDlg, INT16 nId) {
    BOOL bChecked = IsDlgButtonChecked(hDlg, nId) != 0;
    if (nId == IDC_OPTIONS_VIEWER) s_choices.fViewerProgram = bChecked;
    if (nId == IDC_OPTIONS_SAMPLES) s_choices.fSampleArt = bChecked;
    if (nId == IDC_OPTIONS_PRINTER) s_choices.fPrintDrvFile = bChecked;
    showRequired(hDlg);
}

void onTargetChanged(HWND hDlg) {
    char cText[KV_PATH_SIZE];
    char cDrive[_MAX_DRIVE], cDir[_MAX_DIR], cName[_MAX_FNAME], cExt[_MAX_EXT];
    GetDlgItemText(hDlg, IDC_OPTIONS_TARGET, cText, sizeof cText);
    _splitpath(cText, cDrive, cDir, cName, cExt);
    if (!cDrive[0] || upperLetter(cDrive[0]) == upperLetter(cDefAppDir)) return;
    if (showFreeSpace(hDlg, cDrive[0])) cDefAppDir = cDrive[0];
}

// A directory typed as "C:\LVT\" is the directory C:\LVT; the root of a
// drive keeps its one backslash.
void dropTrailingBackslashes(LPSTR cTarget) {
    INT16 n = (INT16)lstrlen(cTarget);
    while (n > 1 && cTarget[n - 1] == '\\' && cTarget[n - 2] != ':') cTarget[--n] = 0;
}

void onAccept(HWND hDlg) {
    char cTarget[TARGET_TEXT_SIZE + 1];
    char cPath[KV_PATH_SIZE];
    char cMessage[MESSAGE_SIZE];
    char cCaption[CAPTION_SIZE];
    OFSTRUCT of;

    GetDlgItemText(hDlg, IDC_OPTIONS_TARGET, cTarget, TARGET_TEXT_SIZE);
    if (!cTarget[0]) {
        errorMsg(g_hInstance, IDS_TARGET_MISSING);
        return;
    }
    dropTrailingBackslashes(cTarget);
    if (OpenFile(cTarget, &of, OF_PARSE) == HFILE_ERROR) {
        errorMsg(g_hInstance, IDS_TARGET_UNUSABLE);
        showDefaultTarget(hDlg, TARGET_TEXT_SIZE - 1);
        SendDlgItemMessage(hDlg, IDC_OPTIONS_TARGET, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        SetFocus(GetDlgItem(hDlg, IDC_OPTIONS_TARGET));
        return;
    }
    lstrcpyn(cPath, of.szPathName, sizeof cPath);
    assurefullpath(cPath);
    if ((s_choices.fViewerProgram || s_choices.fSampleArt) && !assertPath(cPath, TRUE)) {
        errorMsg(g_hInstance, IDS_TARGET_UNUSABLE);
        return;
    }
    OemToAnsi(cPath, g_cHome);

    // Advice only: OK goes on whatever the figures say. Wide enough that a
    // requirement near the largest figure does not wrap.
    unsigned long long lRequired = figureOf(hDlg, IDC_OPTIONS_REQUIRED);
    unsigned long long lFree = figureOf(hDlg, IDC_OPTIONS_FREE);
    if (lFree < lRequired + lRequired / 5) {
        getMessageText(g_hInstance, IDS_LOW_SPACE, cMessage, sizeof cMessage);
        if (!LoadString(g_hLibrary, IDS_INSTALLER_TITLE, cCaption, sizeof cCaption)) cCaption[0] = 0;
        if (MessageBox(s_ped ? s_ped->hWnd : 0, cMessage, cCaption, MB_OKCANCEL | MB_ICONINFORMATION | MB_SYSTEMMODAL) ==
            IDCANCEL)
            return;
    }
    EndDialog(hDlg, 1);
}

}  // namespace

extern "C" {

DWORD freeKilobytes(DWORD lClusters, DWORD lSectorsPerCluster, DWORD lBytesPerSector) {
    return heldAtMax((unsigned long long)lClusters * lSectorsPerCluster * lBytesPerSector) / 1024;
}

void loadRequiredSizes(LPKVINSTALL ped) {
    char cScript[KV_PATH_SIZE];
    char cKey[SCRIPT_KEY_SIZE];
    char cValue[SCRIPT_VALUE_SIZE];
    char cFilename[KV_PATH_SIZE];
    char cInstallDir[KV_PATH_SIZE];
    INT16 nDisk, eMethod;
    LONG lSize;
    DWORD* const lpMember[GROUP_COUNT] = {NULL,
                                          NULL,
                                          &s_sChoiceSizes.nViewerProgram,
                                          &s_sChoiceSizes.nQfmMMFile,
                                          &s_sChoiceSizes.nPrintDrvFile,
                                          &s_sChoiceSizes.nSampleArt,
                                          &s_sChoiceSizes.nReadMeFile,
                                          &s_sChoiceSizes.nHelpFile};

    memset(&s_sChoiceSizes, 0, sizeof s_sChoiceSizes);
    if (!ped || !getScriptPath(ped->hInst, cScript)) return;
    for (INT16 eGroup = GROUP_VIEWERPGM; eGroup <= GROUP_HELPFILE; eGroup++) {
        unsigned long long lSum = 0;
        for (INT16 n = 1; n > 0; n++) {
            wsprintf(cKey, "%d", n);
            if (GetPrivateProfileString(groups[eGroup], cKey, "", cValue, SCRIPT_VALUE_SIZE, cScript) <= 0) break;
            parseFileEntry(cValue, &nDisk, cFilename, &lSize, &eMethod, cInstallDir);
            // Each file counts its started kilobytes and one more; a size
            // below zero says nothing and counts nothing.
            LONG lKilobytes = lSize / 1024 + 1;
            if (lKilobytes > 0) lSum += (unsigned long long)lKilobytes;
        }
        *lpMember[eGroup] = heldAtMax(lSum);
    }
}

DWORD getRequiredSpace(void) {
    unsigned long long l = 0;
    if (s_choices.fViewerProgram) l += s_sChoiceSizes.nViewerProgram;
    if (s_choices.fSampleArt) l += s_sChoiceSizes.nSampleArt;
    if (s_choices.fReadMeFile) l += s_sChoiceSizes.nReadMeFile;
    if (s_choices.fHelpFile) l += s_sChoiceSizes.nHelpFile;
    if (s_choices.fQfmMMFile) l += s_sChoiceSizes.nQfmMMFile;
    if (s_choices.fPrintDrvFile) l += s_sChoiceSizes.nPrintDrvFile;
    return heldAtMax(l);
}

void getDefAppDir(LPKVINSTALL ped, LPSTR cLine, INT16 cLineSize) {
    char cScript[KV_PATH_SIZE];
    if (cLineSize < 2) {
        if (cLineSize == 1) cLine[0] = 0;
        return;
    }
    cLine[0] = 0;
    if (ped && getScriptPath(ped->hInst, cScript))
        GetPrivateProfileString("InstallOptions", "DefAppDir", "", cLine, (INT16)(cLineSize - 1), cScript);
    if (!cLine[0] && !LoadString(g_hLibrary, IDS_DEFAULT_DIRECTORY, cLine, (INT16)(cLineSize - 1))) cLine[0] = 0;
}

void assurefullpath(LPSTR cHome) {
    char cDrive[_MAX_DRIVE], cDir[_MAX_DIR], cName[_MAX_FNAME], cExt[_MAX_EXT];
    char cPath[KV_PATH_SIZE];
    _splitpath(cHome, cDrive, cDir, cName, cExt);
    if (cDir[0] == '\\') return;

    INT16 nDrive = cDrive[0] ? (INT16)(upperLetter(cDrive[0]) - 'A' + 1) : _getdrive();
    if (!_getdcwd(nDrive, cPath, sizeof cPath)) return;
    size_t n = strlen(cPath);
    if (n == 0 || cPath[n - 1] != '\\') {
        if (n + 1 >= sizeof cPath) return;
        lstrcat(cPath, "\\");
    }
    BOOL bDirSlash = cDir[0] && cDir[strlen(cDir) - 1] != '\\';
    if (strlen(cPath) + strlen(cDir) + (bDirSlash ? 1 : 0) + strlen(cName) + strlen(cExt) >= sizeof cPath) return;
    lstrcat(cPath, cDir);
    if (bDirSlash) lstrcat(cPath, "\\");
    lstrcat(cPath, cName);
    lstrcat(cPath, cExt);
    lstrcpy(cHome, cPath);
}

BOOL dlgVKinstall(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    char cText[OPTIONS_TEXT_SIZE];
    switch (message) {
    case WM_INITDIALOG:
        s_ped = (LPKVINSTALL)lParam;
        cntrDlgBox(hDlg, FALSE);
        if (!LoadString(g_hLibrary, IDS_OPTIONS_TEXT, cText, sizeof cText)) cText[0] = 0;
        SetDlgItemText(hDlg, IDC_OPTIONS_TEXT, cText);
        CheckDlgButton(hDlg, IDC_OPTIONS_VIEWER, s_choices.fViewerProgram);
        CheckDlgButton(hDlg, IDC_OPTIONS_SAMPLES, s_choices.fSampleArt);
        if (lstrcmpi(g_cViewerVersion, EDITION_WITHOUT_PRINTER) == 0) {
            s_choices.fPrintDrvFile = 0;
            EnableWindow(GetDlgItem(hDlg, IDC_OPTIONS_PRINTER), FALSE);
            ShowWindow(GetDlgItem(hDlg, IDC_OPTIONS_PRINTER), SW_HIDE);
        } else {
            CheckDlgButton(hDlg, IDC_OPTIONS_PRINTER, s_choices.fPrintDrvFile);
        }
        loadRequiredSizes(s_ped);
        showRequired(hDlg);
        showDefaultTarget(hDlg, 254);
        cDefAppDir = 'C';
        showFreeSpace(hDlg, cDefAppDir);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDC_OPTIONS_VIEWER:
        case IDC_OPTIONS_SAMPLES:
        case IDC_OPTIONS_PRINTER:
            if (HIWORD(lParam) == BN_CLICKED) onChoiceClicked(hDlg, (INT16)wParam);
            return TRUE;
        case IDC_OPTIONS_TARGET:
            if (HIWORD(lParam) == EN_CHANGE) onTargetChanged(hDlg);
            return TRUE;
        case IDOK:
            onAccept(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        default:
            return FALSE;
        }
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

}  // extern "C"
