// The main window and the chain.
#include "mainwnd.h"

#include <string.h>

#include "bootstate.h"
#include "dlgutil.h"
#include "modchoice.h"
#include "res/resource_ids.h"
#include "srcpath.h"
#include "startup.h"
#include "status.h"
#include "viewer.h"

extern "C" {

// Ticks since the font manager's setup program was seen to have gone without
// having reported.
static thread_local INT16 s_nSilentTicks;

static LPKVINSTALL windowRecord(HWND hWnd) { return (LPKVINSTALL)GetWindowLong(hWnd, 0); }

static LRESULT createRecord(HWND hWnd, LPCREATESTRUCT lpcs) {
    HGLOBAL hRecord = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(KVINSTALL));
    LPKVINSTALL ped = hRecord ? (LPKVINSTALL)GlobalLock(hRecord) : NULL;
    if (!ped) {
        // Without its record the chain cannot run: the window is not made,
        // and start-up ends.
        if (hRecord) GlobalFree(hRecord);
        char szText[128];
        if (LoadString(g_hLibrary, IDS_NO_MEMORY, szText, sizeof szText)) MBP(0, g_hInstance, szText, MB_OK);
        return -1;
    }
    ped->hInst = lpcs->hInstance;
    ped->hWnd = hWnd;
    SetWindowLong(hWnd, 0, (LONG_PTR)ped);
    g_ped = ped;
    return 0;
}

static void destroyRecord(HWND hWnd) {
    if (g_bTimerStarted) {
        KillTimer(hWnd, MAIN_TIMER_ID);
        g_bTimerStarted = FALSE;
    }
    LPKVINSTALL ped = windowRecord(hWnd);
    if (ped) {
        HGLOBAL hRecord = GlobalHandle(ped);
        GlobalUnlock(hRecord);
        GlobalFree(hRecord);
        SetWindowLong(hWnd, 0, 0);
    }
    g_ped = NULL;
    PostQuitMessage(0);
}

LRESULT MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return createRecord(hWnd, (LPCREATESTRUCT)lParam);
    case WM_DESTROY:
        destroyRecord(hWnd);
        return 0;
    case WM_QUERYOPEN:
        return 0;
    case WM_COMMAND:
        if (wParam == CMD_ASK_MODULES) {
            if (!doInstallation(hWnd)) PostMessage(hWnd, WM_DESTROY, 0, 0);
        } else if (wParam == CMD_NEXT_STEP) {
            nSpawning++;
            if (!doSpawnProcess(hWnd)) {
                nSpawning = 0;
                PostMessage(hWnd, WM_DESTROY, 0, 0);
            }
        }
        return 0;
    case WM_TIMER:
        if (!gb_IgnoreTimerTicks && nSpawning > 1) checkSpawn(hWnd);
        return 0;
    }
    if (g_wMessageQFMsignal && message == g_wMessageQFMsignal) {
        g_fQFMsignalRecieved = TRUE;
        g_wQFMstatus = (WORD)wParam;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

BOOL doInstallation(HWND hWnd) {
    if (AskWhichModules(hWnd)) {
        nSpawning = 1;
        return PostMessage(hWnd, WM_COMMAND, CMD_NEXT_STEP, 0);
    }
    g_bSuccess = FALSE;
    return FALSE;
}

INT16 AskWhichModules(HWND hWnd) {
    LPKVINSTALL ped = windowRecord(hWnd);
    if (ped) ped->nWhichBMP = 1;
    return runLibraryDialog(IDD_MODULE_CHOICE, hWnd, GETPARMS, (LPARAM)ped, TRUE);
}

BOOL doSpawnProcess(HWND hWnd) {
    LPKVINSTALL ped = windowRecord(hWnd);
    if (!ped) return FALSE;
    if (ped->bUserWantsQFM && ped->nStatusQFM == STEP_FINISHED) getFontsDirectory();
    if (ped->bUserWantsVektrilo && ped->nStatusVektrilo == STEP_NOT_STARTED) {
        gb_IgnoreTimerTicks = TRUE;
        ped->nStatusVektrilo = STEP_RUNNING;
        if (!doVKinstall(ped)) {
            gb_IgnoreTimerTicks = FALSE;
            g_bSuccess = FALSE;
            return FALSE;
        }
        ped->nStatusVektrilo = STEP_FINISHED;
        gb_IgnoreTimerTicks = FALSE;
    }
    if (ped->bUserWantsQFM && ped->nStatusQFM == STEP_NOT_STARTED) {
        g_bSuccess = doExec(hWnd, ped, PROD_QFM, IDS_QFM_SETUP_PROGRAM, &ped->nStatusQFM);
        return g_bSuccess;
    }
    return FALSE;
}

BOOL formQFMcommand(LPCSTR cDirectory, LPCSTR cProgram, LPSTR cCommand) {
    const char* lpszDir = cDirectory[0] ? cDirectory : "\\";
    size_t nDir = strlen(lpszDir);
    BOOL bSlash = lpszDir[nDir - 1] != '\\';
    if (nDir + (bSlash ? 1 : 0) + strlen(cProgram) >= COMMAND_SIZE) return FALSE;
    lstrcpy(cCommand, lpszDir);
    if (bSlash) lstrcat(cCommand, "\\");
    lstrcat(cCommand, cProgram);
    return TRUE;
}

static void showStartError(HWND hWnd, UINT uError, INT16* lpnResult) {
    char szText[256];
    char szTitle[79];
    UINT uCode = uError > 19 ? 19 : uError;
    if (!LoadString(g_hLibrary, IDS_START_ERROR_BASE + uCode, szText, sizeof szText)) szText[0] = 0;
    if (!LoadString(g_hLibrary, IDS_ERROR_TITLE, szTitle, sizeof szTitle)) szTitle[0] = 0;
    *lpnResult = MessageBox(hWnd, szText, szTitle, MB_OKCANCEL);
}

BOOL doExec(HWND hWnd, LPKVINSTALL ped, INT16 eProd, WORD wProgID, INT16* lpnStat) {
    for (;;) {
        INT16 nPath = getInstallPath(hWnd, ped, eProd, 0);
        if (nPath != PATH_ACCEPTED && nPath != PATH_CANCELLED) {
            checkForAborts();
            if (!g_bUserCancelled) continue;
        }
        if (nPath != PATH_ACCEPTED) return FALSE;

        char szProgram[128];
        char szCommand[COMMAND_SIZE];
        if (!LoadString(g_hLibrary, wProgID, szProgram, sizeof szProgram)) szProgram[0] = 0;
        if (!formQFMcommand(ped->szSrcPath, szProgram, szCommand)) {
            char szText[256];
            if (LoadString(g_hLibrary, IDS_QFM_COMMAND_TOO_LONG, szText, sizeof szText)) MBP(hWnd, g_hInstance, szText, MB_OK);
            return FALSE;
        }
        setResumeMarks(ped);
        UINT uResult = WinExec(szCommand, SW_SHOWNORMAL);
        if (uResult >= 32) {
            *lpnStat = STEP_RUNNING;
            s_nSilentTicks = 0;
            return TRUE;
        }
        INT16 nAnswer;
        showStartError(hWnd, uResult, &nAnswer);
        if (nAnswer == IDCANCEL) return FALSE;
    }
}

static void endChain(HWND hWnd) {
    nSpawning = 0;
    g_bSuccess = FALSE;
    PostMessage(hWnd, WM_DESTROY, 0, 0);
}

void checkSpawn(HWND hWnd) {
    LPKVINSTALL ped = windowRecord(hWnd);
    if (!ped || ped->nStatusQFM != STEP_RUNNING) return;
    if (FindWindow(QFM_INSTALLER_CLASS, NULL)) {
        s_nSilentTicks = 0;
        return;
    }
    if (g_wMessageQFMsignal && g_fQFMsignalRecieved) {
        if (g_wQFMstatus == 0)
            ifDoneRequestNextSpawn(hWnd, QFM_INSTALLER_CLASS, NULL, &ped->nStatusQFM, TRUE);
        else
            endChain(hWnd);
        return;
    }
    // Gone without a word: wait a while for the message, then give up
    // rather than keep a hidden installer running for ever.
    if (++s_nSilentTicks >= QFM_REPORT_TICKS) {
        nSpawning = 0;  // no further polls while the box is up
        errorMsg(g_hInstance, IDS_QFM_NO_REPORT);
        endChain(hWnd);
    }
}

BOOL ifDoneRequestNextSpawn(HWND hWnd, LPCSTR lpszCurrentProg, LPCSTR lpszProgTitle, INT16* lpnStatus, BOOL bSpawnNext) {
    if (FindWindow(lpszCurrentProg, lpszProgTitle)) return FALSE;
    if (bSpawnNext) {
        *lpnStatus = STEP_FINISHED;
        PostMessage(hWnd, WM_COMMAND, CMD_NEXT_STEP, 0);
    }
    return TRUE;
}

}  // extern "C"
