// The boot state and the state file.
#include "bootstate.h"

#include <stdlib.h>
#include <string.h>

#include <win16/dosrt.h>

#include "dlgutil.h"
#include "res/resource_ids.h"
#include "restart.h"

#define VALUE_SIZE 80
#define BOOT_VALUE_SIZE 24
#define LANGUAGE_VALUE_SIZE 32

extern "C" {

static const char s_cSettings[] = "Settings";
static const char s_cStates[] = "States";
static const char s_cLanguageKey[] = "Language";
static const char szon[] = "Y";
static const char szoff[] = "N";

// Set once this run has written the marks of a resume.
static thread_local BOOL s_bResumeMarksSet;

// Leading decimal digits; text without them is 0.
static INT16 leadingNumber(LPCSTR s) {
    INT16 n = 0;
    for (; *s >= '0' && *s <= '9'; s++) n = (INT16)(n * 10 + (*s - '0'));
    return n;
}

void stateFilePath(HINSTANCE hInst, LPSTR cPath) {
    char cName[32];
    if (!GetWindowsDirectory(cPath, KV_PATH_SIZE - 1)) cPath[0] = 0;
    INT16 n = (INT16)lstrlen(cPath);
    if (n == 0 || cPath[n - 1] != '\\') lstrcat(cPath, "\\");
    if (!LoadString(hInst, IDS_STATE_FILE, cName, sizeof cName)) cName[0] = 0;
    if (lstrlen(cPath) + lstrlen(cName) < KV_PATH_SIZE) lstrcat(cPath, cName);
}

INT16 getAndClearBootState(HINSTANCE hInst) {
    char cPath[KV_PATH_SIZE];
    char cValue[BOOT_VALUE_SIZE];
    stateFilePath(hInst, cPath);
    GetPrivateProfileString(s_cStates, "Reboot", "1", cValue, sizeof cValue, cPath);
    INT16 eState = leadingNumber(cValue);
    if (eState != BOOT_NORMAL) WritePrivateProfileString(s_cStates, "Reboot", "1", cPath);
    return eState;
}

static BOOL readFlag(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR cPath) {
    char cValue[VALUE_SIZE];
    GetPrivateProfileString(lpszSection, lpszKey, "No", cValue, sizeof cValue, cPath);
    return lstrcmpi(cValue, szon) == 0;
}

static INT16 readNumber(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPCSTR cPath) {
    char cValue[VALUE_SIZE];
    GetPrivateProfileString(lpszSection, lpszKey, lpszDefault, cValue, sizeof cValue, cPath);
    return leadingNumber(cValue);
}

INT16 getLanguage(LPKVINSTALL ped) {
    (void)ped;
    char cScript[KV_PATH_SIZE + 16];
    char cValue[LANGUAGE_VALUE_SIZE];
    wsprintf(cScript, "%sKLUNPACK.INI", (LPSTR)g_cUnpackPath);
    GetPrivateProfileString(s_cSettings, s_cLanguageKey, "1", cValue, sizeof cValue, cScript);
    return leadingNumber(cValue);
}

BOOL readSettingsAndValues(LPKVINSTALL ped) {
    g_eLanguage = getLanguage(ped);
    char cPath[KV_PATH_SIZE];
    stateFilePath(ped->hInst, cPath);
    OFSTRUCT of;
    if (OpenFile(cPath, &of, OF_EXIST) == HFILE_ERROR) return FALSE;
    ped->bUserWantsQFM = readFlag(s_cSettings, "QFM", cPath);
    ped->bUserWantsVektrilo = readFlag(s_cSettings, "ORB", cPath);
    g_eLanguage = readNumber(s_cSettings, "LAN", "1", cPath);
    g_bOnNetwork = readFlag(s_cSettings, "Net", cPath);
    g_bOnRemoveable = readFlag(s_cSettings, "Flop", cPath);
    ped->nStatusQFM = readNumber(s_cStates, "QFM", "0", cPath);
    ped->nStatusVektrilo = readNumber(s_cStates, "ORB", "0", cPath);
    GetPrivateProfileString(s_cStates, "PATH", "", g_cOriginalPath, KV_PATH_SIZE - 1, cPath);
    return TRUE;
}

static BOOL writeNumber(LPCSTR lpszSection, LPCSTR lpszKey, INT16 n, LPCSTR cPath) {
    char cValue[8];
    wsprintf(cValue, "%d", n);
    return WritePrivateProfileString(lpszSection, lpszKey, cValue, cPath);
}

BOOL writeSettingsAndValues(LPKVINSTALL ped, LPCSTR szfilenameini) {
    WritePrivateProfileString(s_cSettings, "QFM", ped->bUserWantsQFM ? szon : szoff, szfilenameini);
    WritePrivateProfileString(s_cSettings, "ORB", ped->bUserWantsVektrilo ? szon : szoff, szfilenameini);
    writeNumber(s_cSettings, "LAN", g_eLanguage, szfilenameini);
    WritePrivateProfileString(s_cSettings, "Net", g_bOnNetwork ? szon : szoff, szfilenameini);
    WritePrivateProfileString(s_cSettings, "Flop", g_bOnRemoveable ? szon : szoff, szfilenameini);
    writeNumber(s_cStates, "QFM", ped->nStatusQFM, szfilenameini);
    writeNumber(s_cStates, "ORB", ped->nStatusVektrilo, szfilenameini);
    return WritePrivateProfileString(s_cStates, "PATH", g_cOriginalPath, szfilenameini);
}

// WIN.INI's "run" list without the word cProgram (without regard to case),
// the other words joined by single blanks.
static void runListWithout(LPCSTR cList, LPCSTR cProgram, LPSTR cResult) {
    char cWord[RUN_LIST_SIZE];
    cResult[0] = 0;
    while (*cList) {
        while (*cList == ' ' || *cList == ',') cList++;
        INT16 n = 0;
        while (*cList && *cList != ' ' && *cList != ',') cWord[n++] = *cList++;
        cWord[n] = 0;
        if (!n || lstrcmpi(cWord, cProgram) == 0) continue;
        if (cResult[0]) lstrcat(cResult, " ");
        lstrcat(cResult, cWord);
    }
}

static BOOL runListFillsBuffer(LPCSTR cList) {
    return lstrlen(cList) >= RUN_LIST_SIZE - 1;
}

void clearRunEquals(HINSTANCE hInst) {
    char cProgram[KV_PATH_SIZE];
    char cList[RUN_LIST_SIZE];
    char cKept[RUN_LIST_SIZE];
    if (!GetModuleFileName(hInst, cProgram, KV_PATH_SIZE)) return;
    GetProfileString("windows", "run", "", cList, sizeof cList);
    if (!cList[0]) return;
    // A list that fills the buffer may go on beyond it: written back, the
    // user's programs past it would be lost and the last one cut. This
    // program never puts itself into such a list, so it is left as it is.
    if (runListFillsBuffer(cList)) return;
    runListWithout(cList, cProgram, cKept);
    WriteProfileString("windows", "run", cKept);
}

// Whether the list cList names cProgram (without regard to case).
static BOOL runListNames(LPCSTR cList, LPCSTR cProgram) {
    char cWord[RUN_LIST_SIZE];
    while (*cList) {
        while (*cList == ' ' || *cList == ',') cList++;
        INT16 n = 0;
        while (*cList && *cList != ' ' && *cList != ',') cWord[n++] = *cList++;
        cWord[n] = 0;
        if (n && lstrcmpi(cWord, cProgram) == 0) return TRUE;
    }
    return FALSE;
}

BOOL isInRunList(HINSTANCE hInst) {
    char cProgram[KV_PATH_SIZE];
    char cList[RUN_LIST_SIZE];
    if (!GetModuleFileName(hInst, cProgram, KV_PATH_SIZE)) return FALSE;
    GetProfileString("windows", "run", "", cList, sizeof cList);
    return runListNames(cList, cProgram);
}

INT16 clearStaleResume(HINSTANCE hInst) {
    char cCopy[KV_PATH_SIZE];
    char cList[RUN_LIST_SIZE];
    char cKept[RUN_LIST_SIZE];
    char cLine[KV_PATH_SIZE + 128];
    struct _stat st;
    // The boot state was reset as it was read. The copy's entry goes only
    // when nothing is left to start under it.
    if (temporaryCopyName(hInst, cCopy) && _stat(cCopy, &st) != 0) {
        GetProfileString("windows", "run", "", cList, sizeof cList);
        if (!runListFillsBuffer(cList) && runListNames(cList, cCopy)) {
            runListWithout(cList, cCopy, cKept);
            WriteProfileString("windows", "run", cKept);
            WriteProfileString(NULL, NULL, NULL);
        }
    }
    wsprintf(cLine, "Setup: a stale resume was found (the program to carry it out, %s, is gone): starting afresh",
             (LPSTR)(cCopy[0] ? cCopy : "?"));
    OutputDebugString(cLine);
    return BOOT_NORMAL;
}

BOOL rebootWindows(LPKVINSTALL ped) {
    (void)ped;
    return ExitWindows(EW_RESTARTWINDOWS, 0);
}

void setResumeMarks(LPKVINSTALL ped) {
    char cPath[KV_PATH_SIZE];
    char cProgram[KV_PATH_SIZE];
    char cList[RUN_LIST_SIZE];
    char cNew[RUN_LIST_SIZE];
    if (!GetModuleFileName(ped->hInst, cProgram, KV_PATH_SIZE)) return;
    // A continuation must find the font manager's step not yet started.
    INT16 nStatusQFM = ped->nStatusQFM;
    ped->nStatusQFM = 0;
    stateFilePath(ped->hInst, cPath);
    writeSettingsAndValues(ped, cPath);
    ped->nStatusQFM = nStatusQFM;
    GetProfileString("windows", "run", "", cList, sizeof cList);
    if (runListFillsBuffer(cList)) return;
    runListWithout(cList, cProgram, cNew);
    // No room in the list for this program: no resume, as no program would
    // carry it out.
    if (lstrlen(cNew) + 1 + lstrlen(cProgram) >= RUN_LIST_SIZE) return;
    if (cNew[0]) lstrcat(cNew, " ");
    lstrcat(cNew, cProgram);
    if (!WriteProfileString("windows", "run", cNew)) return;
    // From here on the marks are taken away again when the chain ends.
    s_bResumeMarksSet = TRUE;
    // Written now, so that a restart that ends every program finds them;
    // and before the boot state, so that a machine switched off in between
    // never has the state of a resume without the program that resumes (a
    // start from the disk would take that state for its own).
    if (!WriteProfileString(NULL, NULL, NULL)) return;
    WritePrivateProfileString(s_cStates, "Reboot", "3", cPath);
}

void clearResumeMarks(HINSTANCE hInst) {
    if (!s_bResumeMarksSet) return;
    char cPath[KV_PATH_SIZE];
    stateFilePath(hInst, cPath);
    // The state goes first, for the same reason.
    BOOL bState = WritePrivateProfileString(s_cStates, "Reboot", "1", cPath);
    clearRunEquals(hInst);
    BOOL bRun = WriteProfileString(NULL, NULL, NULL);
    s_bResumeMarksSet = FALSE;
    // A mark left behind (a full disk) brings Setup back at every start of
    // Windows; the user is told which file kept it.
    if (bState && bRun) return;
    if (bState) {
        if (!GetWindowsDirectory(cPath, KV_PATH_SIZE - 1)) cPath[0] = 0;
        INT16 n = (INT16)lstrlen(cPath);
        if (n == 0 || cPath[n - 1] != '\\') lstrcat(cPath, "\\");
        lstrcat(cPath, "WIN.INI");
    }
    errorMsgStr(hInst, IDS_WRITE_FAILED, cPath);
}

}  // extern "C"
