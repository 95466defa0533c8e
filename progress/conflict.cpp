// The question before a newer file is replaced: the dialog with the target's
// path and the sizes and dates of both files, in the installation's language.
#include "conflict.h"

#include <string.h>

#include <win16/dosrt.h>

#include "dlgutil.h"

#define IDD_CONFLICT 8
#define IDC_CONFLICT_MESSAGE 102
#define IDC_CONFLICT_TO_DATE 107
#define IDC_CONFLICT_FROM_DATE 108
#define IDC_CONFLICT_TO_SIZE 109
#define IDC_CONFLICT_FROM_SIZE 110

#define IDS_QUESTION_COUNT 235
#define IDS_MONTHS 319
#define IDS_MONTHS_SHOWN 332
#define IDS_DAYS 345
#define IDS_DAYS_SHOWN 353

static thread_local char cMsg[256];
static thread_local char cToDate[32];
static thread_local char cToSize[24];
static thread_local char cFromDate[32];
static thread_local char cFromSize[24];

namespace {

// The question's format: a count of pieces and the pieces after it, joined
// within 255 characters.
void loadQuestionFormat(LPSTR cFormat, INT16 nSize) {
    char cCount[16];
    memset(cFormat, 0, (size_t)nSize);
    if (!LoadString(g_hLibrary, IDS_QUESTION_COUNT, cCount, sizeof cCount)) return;
    INT16 n = 0;
    for (LPCSTR p = cCount; *p >= '0' && *p <= '9' && n < 100; p++) n = (INT16)(n * 10 + (*p - '0'));
    INT16 nLen = 0;
    for (INT16 i = 1; i <= n && nLen < nSize - 1; i++)
        nLen = (INT16)(nLen + LoadString(g_hLibrary, (UINT)(IDS_QUESTION_COUNT + i), cFormat + nLen, (INT16)(nSize - nLen)));
}

void formatDate(LPSTR cDate, size_t nSize, LONG lTime) {
    int32_t t = lTime;
    LPCSTR lpText = _ctime(&t);
    lstrcpyn(cDate, lpText ? lpText : "", (INT16)nSize);
}

// Puts the localised name for the name at `pos` of the date text: the first
// of the names from idFirst whose text it is takes the one at idShown.
void translateName(LPSTR s, INT16 pos, UINT idFirst, UINT idShown, INT16 nNames) {
    char cName[4];
    memcpy(cName, s + pos, 3);
    cName[3] = 0;
    for (INT16 j = 0; j < nNames; j++) {
        char cWritten[12];
        if (!LoadString(g_hLibrary, (UINT)(idFirst + j), cWritten, sizeof cWritten)) continue;
        if (lstrcmpi(cWritten, cName) != 0) continue;
        char cShown[12];
        memset(cShown, 0, sizeof cShown);
        // A library that lacks the word keeps the English name.
        if (!LoadString(g_hLibrary, (UINT)(idShown + j), cShown, sizeof cShown)) return;
        // Three characters replace the name; a shorter one ends the text there.
        for (INT16 i = 0; i < 3; i++) {
            s[pos + i] = cShown[i];
            if (!cShown[i]) break;
        }
        return;
    }
}

}  // namespace

extern "C" {

void translatedate(HINSTANCE hInst, LPSTR s) {
    (void)hInst;
    if (strlen(s) < 7) return;
    translateName(s, 4, IDS_MONTHS, IDS_MONTHS_SHOWN, 12);
    translateName(s, 0, IDS_DAYS, IDS_DAYS_SHOWN, 7);
}

INT16 forceFileUpdate(LPKVINSTALL ped, LPCSTR cToFile, LONG st_lfromsize, LONG st_fromdate, LONG st_ltosize,
                      LONG st_todate) {
    char cFormat[256];
    loadQuestionFormat(cFormat, sizeof cFormat);
    formatDate(cToDate, sizeof cToDate, st_todate);
    translatedate(ped ? ped->hInst : 0, cToDate);
    formatDate(cFromDate, sizeof cFromDate, st_fromdate);
    translatedate(ped ? ped->hInst : 0, cFromDate);
    wsprintf(cToSize, "%ld", st_ltosize);
    wsprintf(cFromSize, "%ld", st_lfromsize);
    // The question is made in a buffer as large as the formatter may write,
    // then cut to its own.
    char cQuestion[1024];
    wsprintf(cQuestion, cFormat, cToFile);
    lstrcpyn(cMsg, cQuestion, sizeof cMsg);
    return askUserOverwrite(ped) ? IDYES : IDNO;
}

INT16 askUserOverwrite(LPKVINSTALL ped) {
    // A dialog that cannot be made counts as "keep": the newer file stays.
    INT16 nResult = runLibraryDialog(IDD_CONFLICT, ped ? ped->hWnd : 0, dlgConflict, 0, TRUE);
    if (g_hWndStatus && IsWindow(g_hWndStatus) && IsWindowVisible(g_hWndStatus)) SetActiveWindow(g_hWndStatus);
    return nResult;
}

BOOL dlgConflict(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(hDlg, IDC_CONFLICT_MESSAGE, cMsg);
        SetDlgItemText(hDlg, IDC_CONFLICT_TO_DATE, cToDate);
        SetDlgItemText(hDlg, IDC_CONFLICT_TO_SIZE, cToSize);
        SetDlgItemText(hDlg, IDC_CONFLICT_FROM_DATE, cFromDate);
        SetDlgItemText(hDlg, IDC_CONFLICT_FROM_SIZE, cFromSize);
        cntrDlgBox(hDlg, FALSE);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            EndDialog(hDlg, 1);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // extern "C"
