// The program's entry and its start-up.
#include "startup.h"

#include <string.h>

#include <win16/dosrt.h>

#include "banner.h"
#include "bootstate.h"
#include "dlgutil.h"
#include "license.h"
#include "mainwnd.h"
#include "profile/inifile.h"
#include "res/resource_ids.h"
#include "restart.h"
#include "status.h"

// Carries the run from the program's entry to its exit code. WinMain settles whether this is a
// first start, a restarted copy or a resume after a reboot, then loads the language library, shows
// the licence, checks the environment and allocates the work buffer. The order matters, since the
// messages of the later checks come from that library. InitApplication and InitInstance then
// register the classes and create the hidden main window, and a posted command sets the
// installation going. The outcome is shown once the message loop has ended.
#define SHORT_TEXT_SIZE 128

extern "C" {

static thread_local HGLOBAL s_hWorkBuff;

static void tellUser(UINT wID) {
    char szText[SHORT_TEXT_SIZE];
    if (!LoadString(g_hLibrary, wID, szText, sizeof szText)) szText[0] = 0;
    MBP(0, g_hInstance, szText, MB_OK);
}

// A library whose texts cannot be read (its string table damaged) would end
// the run without a word at the first text it lacks: it is no more usable
// than one that does not load.
static BOOL libraryHasItsTexts(HINSTANCE hLib) {
    char szText[SHORT_TEXT_SIZE];
    return LoadString(hLib, IDS_INSTALLER_TITLE, szText, sizeof szText) > 0 &&
           LoadString(hLib, IDS_MAIN_WINDOW_TITLE, szText, sizeof szText) > 0;
}

static BOOL libraryNotLoaded(void) {
    g_hLibrary = 0;
    MessageBox(0, "0001", NULL, MB_SYSTEMMODAL | MB_ICONSTOP);
    return FALSE;
}

static BOOL loadLibraryFrom(LPCSTR cPath) {
    g_hLibrary = LoadLibrary(cPath);
    if (g_hLibrary >= 32) return TRUE;
    return libraryNotLoaded();
}

// Whether the module hLib was loaded from the file cPath.
static BOOL isLoadedFrom(HINSTANCE hLib, LPCSTR cPath) {
    char cLoaded[KV_PATH_SIZE];
    OFSTRUCT ofLoaded, ofPath;
    if (!GetModuleFileName(hLib, cLoaded, KV_PATH_SIZE)) return FALSE;
    if (OpenFile(cLoaded, &ofLoaded, OF_PARSE) == HFILE_ERROR || OpenFile(cPath, &ofPath, OF_PARSE) == HFILE_ERROR)
        return lstrcmpi(cLoaded, cPath) == 0;
    return lstrcmpi(ofLoaded.szPathName, ofPath.szPathName) == 0;
}

BOOL loadLanguageLibrary(HINSTANCE hInstance) {
    char cModule[KV_PATH_SIZE];
    char cDrive[_MAX_DRIVE], cDir[_MAX_DIR];
    char cLibrary[KV_PATH_SIZE];
    if (!GetModuleFileName(hInstance, cModule, KV_PATH_SIZE - 1)) cModule[0] = 0;
    _splitpath(cModule, cDrive, cDir, NULL, NULL);
    _makepath(cLibrary, cDrive, cDir, LANGUAGE_LIBRARY_NAME, LANGUAGE_LIBRARY_EXT);
    if (!loadLibraryFrom(cLibrary)) return FALSE;
    // Another task's copy may be stale: release every use and load it anew
    // from the disk. Not when it is this very file, which another copy of
    // this program has loaded and still uses, nor while another copy runs:
    // its texts and dialogs would be taken away under it.
    INT16 nUsage = GetModuleUsage(g_hLibrary);
    if (nUsage > 1 && !isLoadedFrom(g_hLibrary, cLibrary) && !FindWindow(MAIN_CLASS, NULL)) {
        HINSTANCE hOld = g_hLibrary;
        for (INT16 i = 0; i < nUsage; i++) FreeLibrary(hOld);
        if (!loadLibraryFrom(cLibrary)) return FALSE;
    }
    if (libraryHasItsTexts(g_hLibrary)) return TRUE;
    FreeLibrary(g_hLibrary);
    return libraryNotLoaded();
}

static BOOL allocWorkBuffer(void) {
    s_hWorkBuff = GlobalAlloc(GMEM_FIXED, WORK_BUFFER_SIZE);
    g_WorkBuff = s_hWorkBuff ? (char*)GlobalLock(s_hWorkBuff) : NULL;
    if (g_WorkBuff) return TRUE;
    if (s_hWorkBuff) GlobalFree(s_hWorkBuff);
    s_hWorkBuff = 0;
    return FALSE;
}

static void freeWorkBuffer(void) {
    if (!s_hWorkBuff) return;
    GlobalUnlock(s_hWorkBuff);
    GlobalFree(s_hWorkBuff);
    s_hWorkBuff = 0;
    g_WorkBuff = NULL;
}

// Serves the exits at different stages: both releases test for null first, so it can be called
// before the buffer or the library exists. The 0 becomes WinMain's result.
static INT16 endEarly(void) {
    freeWorkBuffer();
    if (g_hLibrary) FreeLibrary(g_hLibrary);
    g_hLibrary = 0;
    return 0;
}

static void showOutcome(void) {
    char szText[127];
    char szTitle[47];
    UINT wText = g_bSuccess ? IDS_END_SUCCEEDED : IDS_END_FAILED;
    UINT wTitle = g_bSuccess ? IDS_END_SUCCEEDED_TITLE : IDS_END_FAILED_TITLE;
    if (!LoadString(g_hLibrary, wText, szText, sizeof szText)) szText[0] = 0;
    if (!LoadString(g_hLibrary, wTitle, szTitle, sizeof szTitle)) szTitle[0] = 0;
    MessageBox(0, szText, szTitle, MB_SYSTEMMODAL | MB_ICONINFORMATION);
}

static void offerRestart(void) {
    // A restart is offered only when the font manager was chosen, its report arrived and that
    // report's status is 0.
    if (!g_bUserWantedQFM || !g_fQFMsignalRecieved || g_wQFMstatus != 0) return;
    char szText[256];
    if (!LoadString(g_hLibrary, IDS_RESTART_OFFER, szText, sizeof szText)) szText[0] = 0;
    if (MBP(0, g_hInstance, szText, MB_OKCANCEL) != IDOK) return;
    if (!rebootWindows(g_ped)) tellUser(IDS_RESTART_FAILED);
}

INT16 WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, INT16 nCmdShow) {
    (void)hPrevInstance;
    g_hInstance = hInstance;
    g_bTimerStarted = FALSE;
    g_ped = NULL;
    g_hLibrary = 0;

    // Before anything reads a profile file that a write-back of the last
    // run may have left aside.
    ILRecoverWriteBack();
    // A resume is carried out by the program that Windows starts for it
    // from the "run" list, which the next step empties of this program.
    BOOL bStartedToResume = isInRunList(hInstance);
    clearRunEquals(hInstance);
    g_eBootState = getAndClearBootState(hInstance);
    if (g_eBootState == BOOT_RESUME && !bStartedToResume) g_eBootState = clearStaleResume(hInstance);
    if (!getOriginalPath(hInstance, lpCmdLine, g_cOriginalPath) && g_eBootState == BOOT_NORMAL) {
        // The first start: continue from a copy in the temporary directory,
        // unless this copy is to run where it is.
        if (!restartFromTemp(hInstance)) return 0;
    }

    if (!loadLanguageLibrary(hInstance)) return endEarly();
    if (!runLibraryDialog(IDD_LICENSE, 0, dlgLicense, 0, FALSE)) return endEarly();

    if (GetWinFlags() & (WF_CPU086 | WF_CPU186 | WF_CPU286)) {
        tellUser(IDS_PROCESSOR_TOO_OLD);
        return endEarly();
    }
    if (ORBrunningTellUser(hInstance)) return endEarly();
    if (FindWindow(MAIN_CLASS, NULL)) {
        tellUser(IDS_ALREADY_RUNNING);
        return endEarly();
    }
    if (!checkIniVersion(hInstance)) {
        tellUser(IDS_WRONG_SCRIPT);
        return endEarly();
    }
    if (!allocWorkBuffer()) {
        tellUser(IDS_NO_MEMORY);
        return endEarly();
    }

    g_bSuccess = TRUE;
    HWND hWnd = 0;
    if (!InitApplication(hInstance) || !InitInstance(hInstance, nCmdShow, &hWnd)) return endEarly();

    if (g_eBootState == BOOT_RESUME) {
        readSettingsAndValues(g_ped);
        gb_IgnoreTimerTicks = FALSE;
        g_bUserWantedQFM = g_ped->bUserWantsQFM;
        nSpawning = 1;
    }
    PostMessage(hWnd, WM_COMMAND, g_eBootState == BOOT_RESUME ? CMD_NEXT_STEP : CMD_ASK_MODULES, 0);

    MSG msg;
    msg.wParam = 0;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (g_hWndStatus && IsWindow(g_hWndStatus) && IsDialogMessage(g_hWndStatus, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    clearResumeMarks(hInstance);
    freeWorkBuffer();

    showOutcome();
    offerRestart();
    FreeLibrary(g_hLibrary);
    g_hLibrary = 0;
    return (INT16)msg.wParam;
}

BOOL InitApplication(HINSTANCE hInstance) {
    g_wMessageQFMsignal = RegisterWindowMessage(QFM_DONE_MESSAGE);

    WNDCLASS wc;
    memset(&wc, 0, sizeof wc);
    wc.style = 0;
    wc.lpfnWndProc = BannerProc;
    wc.cbWndExtra = 2;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = BANNER_CLASS;
    if (!RegisterClass(&wc)) return FALSE;

    // The structure is reused, so what is not set again carries over from the banner's class. The
    // four extra bytes hold one long at offset 0, where the module choice looks for its record.
    wc.lpfnWndProc = MainWndProc;
    wc.cbWndExtra = 4;
    wc.hIcon = LoadIcon(hInstance, IDI_INSTALLER);
    wc.lpszClassName = MAIN_CLASS;
    return RegisterClass(&wc) != 0;
}

BOOL InitInstance(HINSTANCE hInstance, INT16 nCmdShow, HWND* phWnd) {
    (void)nCmdShow;  // the main window is never shown
    g_cHome[0] = 0;
    if (!GetModuleFileName(hInstance, g_cUnpackPath, KV_PATH_SIZE)) g_cUnpackPath[0] = 0;
    char cDrive[_MAX_DRIVE], cDir[_MAX_DIR];
    _splitpath(g_cUnpackPath, cDrive, cDir, NULL, NULL);
    // "C:\TEMP\KLBSETUP.EXE" becomes "C:\TEMP\", with its trailing backslash. The parts were
    // copied out first, so the result can overwrite the buffer they came from.
    _makepath(g_cUnpackPath, cDrive, cDir, NULL, NULL);

    char szTitle[80];
    if (!LoadString(g_hLibrary, IDS_MAIN_WINDOW_TITLE, szTitle, sizeof szTitle) || !szTitle[0]) return FALSE;
    HWND hWnd = CreateWindow(MAIN_CLASS, szTitle, WS_OVERLAPPEDWINDOW & ~WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, hInstance, NULL);
    if (!hWnd) return FALSE;
    *phWnd = hWnd;
    if (!GetSystemDirectory(g_cSystemDir, KV_PATH_SIZE - 1)) return FALSE;
    if (!GetWindowsDirectory(g_cWindowDir, KV_PATH_SIZE - 1)) return FALSE;
    if (!SetTimer(hWnd, MAIN_TIMER_ID, MAIN_TIMER_PERIOD, NULL)) return FALSE;
    g_bTimerStarted = TRUE;
    return getFontsDirectory();
}

BOOL getFontsDirectory(void) {
    char cSettings[KV_PATH_SIZE + 16];
    wsprintf(cSettings, "%s\\%s", (LPSTR)g_cWindowDir, (LPSTR)QFM_SETTINGS_FILE);
    GetPrivateProfileString("Setup", "PFM_Dir", "", g_cPFM_Dir, KV_PATH_SIZE, cSettings);
    // An absent key and an empty one both read as empty, so either gives the default.
    if (!g_cPFM_Dir[0]) lstrcpy(g_cPFM_Dir, DEFAULT_PFM_DIR);
    GetPrivateProfileString("Setup", "PFB_Dir", "", g_cPFB_Dir, KV_PATH_SIZE, cSettings);
    if (!g_cPFB_Dir[0]) lstrcpy(g_cPFB_Dir, DEFAULT_PFB_DIR);
    return TRUE;
}

BOOL ORBrunningTellUser(HINSTANCE hInst) {
    char szClass[47];
    // The class name comes from the program's own resources and not from g_hLibrary. If it cannot
    // be loaded, the viewer counts as not running and the start goes on.
    if (!LoadString(hInst, IDS_VIEWER_WINDOW_CLASS, szClass, sizeof szClass)) return FALSE;
    if (!FindWindow(szClass, NULL)) return FALSE;
    errorMsg(hInst, IDS_VIEWER_RUNNING);
    return TRUE;
}

}  // extern "C"
