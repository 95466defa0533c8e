// The Program Manager items of the viewer and its read-me, each added in a
// conversation of its own: initiate, the group and the item, the exit, the
// terminate, with the program's messages pumped and one yield between the
// steps, so that Program Manager carries out each step before the next.
#include "desktop/ddeclient.h"

#include <string.h>

#include "desktop/iconcheck.h"
#include "engine/installscript.h"
#include "progress/status.h"
#include "res/resource_ids.h"
#include "shell/dlgutil.h"

#define DDE_CLIENT_CLASS "ClientDDEWndClass"
#define DDE_CLIENT_TITLE "ClientDDE"
#define PROGMAN_CLASS "Progman"
#define PROGMAN_SERVICE "PROGMAN"
#define PROGMAN_FILE "PROGMAN.EXE"
#define CREATE_AND_ADD "[CreateGroup(Korvo)][AddItem(%s,%s)]"
#define EXIT_PROGMAN "[ExitProgman(1)]"

#define PROGRAM_NAME_SIZE 260
#define ICON_TITLE_SIZE 160
#define STATUS_FORMAT_SIZE 79
#define STATUS_TEXT_SIZE 80
/* The execute commands whose acknowledgement has not come back yet. */
#define PENDING_EXECUTES 8

static thread_local BOOL bRegistered;
static thread_local BOOL bInInitiate;
static thread_local HGLOBAL s_hPendingExecutes[PENDING_EXECUTES];
/* The item's execute, the last one posted, and what came back for it. */
static thread_local HGLOBAL s_hLastExecute;
static thread_local HGLOBAL s_hItemExecute;
static thread_local INT16 s_eItemAnswer;
#define ANSWER_NONE 0
#define ANSWER_POSITIVE 1
#define ANSWER_NEGATIVE 2
/* Rounds of the program's messages after the terminate in which the item's
 * acknowledgement may still come. */
#define ANSWER_ROUNDS 16

namespace {

LPKVINSTALL recordOf(HWND hWndMain) {
    LPKVINSTALL ped = (LPKVINSTALL)GetWindowLong(hWndMain, 0);
    return ped ? ped : g_ped;
}

void showAddingStatus(LPCSTR cTitle) {
    char cFormat[STATUS_FORMAT_SIZE];
    char cLong[STATUS_FORMAT_SIZE + ICON_TITLE_SIZE];
    char cStatus[STATUS_TEXT_SIZE];
    if (!LoadString(g_hLibrary, IDS_ADDING_ICON, cFormat, sizeof cFormat)) cFormat[0] = 0;
    // A format of 78 and a title of 159 fit the long buffer; what is shown
    // is cut to the action line's 79.
    wsprintf(cLong, cFormat, cTitle);
    lstrcpyn(cStatus, cLong, sizeof cStatus);
    setAction(cStatus);
}

// The item's command line (ICON_CMDLINE_SIZE); FALSE when it would not fit.
BOOL buildCommandLine(INT16 nGroup, LPCSTR cProgram, LPSTR cCmdLine) {
    char cDocument[PROGRAM_NAME_SIZE];
    char cDocumentPath[KV_PATH_SIZE];
    if (nGroup == ICON_VIEWER) return joinPath(cCmdLine, g_cHome, cProgram);
    if (!LoadString(g_hLibrary, IDS_README_FILE, cDocument, sizeof cDocument)) cDocument[0] = 0;
    if (!joinPath(cDocumentPath, g_cHome, cDocument)) return FALSE;
    if (strlen(cProgram) + 1 + strlen(cDocumentPath) >= ICON_CMDLINE_SIZE) return FALSE;
    wsprintf(cCmdLine, "%s %s", cProgram, (LPCSTR)cDocumentPath);
    return TRUE;
}

// The item was not added: the user is told, and the caller fails.
BOOL itemRefused(HINSTANCE hInst, LPCSTR cTitle) {
    errorMsgStr(hInst, IDS_ICON_REFUSED, cTitle);
    return FALSE;
}

void restartTimer(HWND hWndMain, BOOL bTimerStopped) {
    if (bTimerStopped && SetTimer(hWndMain, MAIN_TIMER_ID, MAIN_TIMER_PERIOD, NULL)) g_bTimerStarted = TRUE;
}

void rememberExecute(HGLOBAL hCommands) {
    for (INT16 i = 0; i < PENDING_EXECUTES; i++)
        if (!s_hPendingExecutes[i]) {
            s_hPendingExecutes[i] = hCommands;
            return;
        }
}

// The memory of an execute comes back with its acknowledgement; only a
// handle this client posted is freed, whatever a server sends.
void releaseExecute(HGLOBAL hCommands) {
    if (!hCommands) return;
    for (INT16 i = 0; i < PENDING_EXECUTES; i++)
        if (s_hPendingExecutes[i] == hCommands) {
            s_hPendingExecutes[i] = 0;
            GlobalFree(hCommands);
            return;
        }
}

}  // namespace

extern "C" {

BOOL AddIconToProgramMgr(HWND hWndMain, INT16 nGroup) {
    char cProgram[PROGRAM_NAME_SIZE];
    char cTitle[ICON_TITLE_SIZE];
    char cCmdLine[ICON_CMDLINE_SIZE];
    char cExecute[ICON_EXECUTE_SIZE];
    char cProgman[KV_PATH_SIZE];
    UINT wProgram, wTitle;
    BOOL bTimerStopped = FALSE;

    LPKVINSTALL ped = recordOf(hWndMain);
    HINSTANCE hInst = ped ? ped->hInst : g_hInstance;
    if (!bRegistered) {
        bRegistered = TRUE;
        RegisterDDEWinClass(hInst);
    }
    if (nGroup == ICON_VIEWER) {
        wProgram = IDS_VIEWER_PROGRAM;
        wTitle = IDS_VIEWER_ICON_TITLE;
    } else if (nGroup == ICON_README) {
        wProgram = IDS_WRITE_PROGRAM;
        wTitle = IDS_README_ICON_TITLE;
    } else {
        return TRUE;
    }

    if (!LoadString(hInst, wProgram, cProgram, sizeof cProgram)) cProgram[0] = 0;
    if (!LoadString(g_hLibrary, wTitle, cTitle, sizeof cTitle)) cTitle[0] = 0;
    showAddingStatus(cTitle);

    // An item that cannot be named in full is not added at all: a cut
    // command line would start something else.
    if (!buildCommandLine(nGroup, cProgram, cCmdLine) ||
        strlen(cCmdLine) + strlen(cTitle) + (sizeof CREATE_AND_ADD - 1 - 4) >= ICON_EXECUTE_SIZE) {
        errorMsgStr(hInst, IDS_ICON_NOT_ADDED, cTitle);
        return TRUE;
    }
    if (IsIconPresent(cCmdLine, cProgram)) return TRUE;

    HWND hServer = FindWindow(PROGMAN_CLASS, NULL);
    if (!hServer) {
        if (joinPath(cProgman, g_cWindowDir, PROGMAN_FILE)) WinExec(cProgman, SW_SHOWNORMAL);
        if (g_bTimerStarted) {
            KillTimer(hWndMain, MAIN_TIMER_ID);
            g_bTimerStarted = FALSE;
            bTimerStopped = TRUE;
        }
        releaseProcessor();
        hServer = FindWindow(PROGMAN_CLASS, NULL);
        if (!hServer) {
            restartTimer(hWndMain, bTimerStopped);
            return itemRefused(hInst, cTitle);
        }
    }

    HWND hClient = SendInitiate(hWndMain, hServer, PROGMAN_SERVICE, PROGMAN_SERVICE);
    if (!hClient) {
        restartTimer(hWndMain, bTimerStopped);
        return itemRefused(hInst, cTitle);
    }
    releaseProcessor();
    wsprintf(cExecute, CREATE_AND_ADD, (LPCSTR)cCmdLine, (LPCSTR)cTitle);
    s_hLastExecute = 0;
    s_eItemAnswer = ANSWER_NONE;
    PostExecute(hClient, hServer, cExecute);
    // Its acknowledgement says whether Program Manager took the item (a
    // full group file, say, it refuses): an item missing without a word
    // would pass for one added.
    s_hItemExecute = s_hLastExecute;
    releaseProcessor();
    PostExecute(hClient, hServer, EXIT_PROGMAN);
    releaseProcessor();
    SendTerminate(hClient, hServer);
    releaseProcessor();
    for (INT16 i = 0; i < ANSWER_ROUNDS && s_hItemExecute && s_eItemAnswer == ANSWER_NONE; i++) releaseProcessor();
    BOOL bAdded = s_hItemExecute && s_eItemAnswer == ANSWER_POSITIVE;
    s_hItemExecute = 0;
    restartTimer(hWndMain, bTimerStopped);
    if (!bAdded) return itemRefused(hInst, cTitle);
    return TRUE;
}

BOOL RegisterDDEWinClass(HINSTANCE hInstance) {
    WNDCLASS wc;
    memset(&wc, 0, sizeof wc);
    wc.style = 0;
    wc.lpfnWndProc = DDEWndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = DDE_CLIENT_CLASS;
    return RegisterClass(&wc) != 0;
}

HWND SendInitiate(HWND hWndMain, HWND hwndServerDDE, LPCSTR szApplication, LPCSTR szTopic) {
    HWND hClient = CreateWindow(DDE_CLIENT_CLASS, DDE_CLIENT_TITLE, WS_CHILD, 0, 0, 0, 0, hWndMain, 0,
                                (HINSTANCE)GetWindowWord(hWndMain, GWW_HINSTANCE), NULL);
    if (!hClient) return 0;
    ATOM aApplication = szApplication && szApplication[0] ? GlobalAddAtom(szApplication) : 0;
    ATOM aTopic = szTopic && szTopic[0] ? GlobalAddAtom(szTopic) : 0;
    bInInitiate = TRUE;
    SendMessage(hwndServerDDE, WM_DDE_INITIATE, (WPARAM)hClient, MAKELPARAM(aApplication, aTopic));
    bInInitiate = FALSE;
    if (aApplication) GlobalDeleteAtom(aApplication);
    if (aTopic) GlobalDeleteAtom(aTopic);
    return hClient;
}

void PostExecute(HWND hwndClientDDE, HWND hwndServerDDE, LPCSTR szExecuteString) {
    HGLOBAL hCommands = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)lstrlen(szExecuteString) + 1);
    LPSTR lpCommands = hCommands ? (LPSTR)GlobalLock(hCommands) : NULL;
    if (!lpCommands) {
        if (hCommands) GlobalFree(hCommands);
        // The item would be missing without a word: the user is told.
        errorMsg(0, IDS_NO_MEMORY);
        return;
    }
    lstrcpy(lpCommands, szExecuteString);
    GlobalUnlock(hCommands);
    if (!PostMessage(hwndServerDDE, WM_DDE_EXECUTE, (WPARAM)hwndClientDDE, MAKELPARAM(0, hCommands))) {
        GlobalFree(hCommands);
        return;
    }
    rememberExecute(hCommands);
    s_hLastExecute = hCommands;
}

void SendTerminate(HWND hwndClientDDE, HWND hwndServerDDE) {
    PostMessage(hwndServerDDE, WM_DDE_TERMINATE, (WPARAM)hwndClientDDE, 0);
}

LRESULT DDEWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DDE_TERMINATE:
        ClientTerminate(hWnd, (HWND)wParam);
        return 0;
    case WM_DDE_ACK:
        // The atoms of an initiate's answer and the memory of an execute
        // are the client's to release once the answer is in.
        if (bInInitiate) {
            if (LOWORD(lParam)) GlobalDeleteAtom(LOWORD(lParam));
            if (HIWORD(lParam)) GlobalDeleteAtom(HIWORD(lParam));
        } else {
            if (s_hItemExecute && HIWORD(lParam) == s_hItemExecute && s_eItemAnswer == ANSWER_NONE)
                s_eItemAnswer = (LOWORD(lParam) & DDE_FACK) ? ANSWER_POSITIVE : ANSWER_NEGATIVE;
            releaseExecute(HIWORD(lParam));
        }
        return 0;
    default:
        return DefWindowProc(hWnd, message, wParam, lParam);
    }
}

void ClientTerminate(HWND hwndClientDDE, HWND hwndServerDDE) {
    (void)hwndServerDDE;
    DestroyWindow(hwndClientDDE);
}

void releaseProcessor(void) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (g_hWndStatus && IsWindow(g_hWndStatus) && IsDialogMessage(g_hWndStatus, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    Yield();
}

}  // extern "C"
