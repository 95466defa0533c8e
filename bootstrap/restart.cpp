// The restart from a temporary copy.
#include "restart.h"

#include <stdlib.h>
#include <string.h>

#include <win16/dosrt.h>

#include "engine/transfer.h"
#include "language.h"
#include "res/resource_ids.h"

#define OPTION_BUFFER_SIZE 128
#define IDENTITY_SIZE 80
#define EXPECTED_PRODUCT "KL1.0"
#define EXPECTED_MARKET "ROM"

extern "C" {

thread_local char cDelete_IniFileName[KV_PATH_SIZE];
thread_local char cDelete_ExeFileName[KV_PATH_SIZE];
static thread_local char cDelete_LumivexTemp[] = LOCATE_FILE;
static thread_local char gpBuf[MOVE_BLOCK_SIZE];

// The n-th option (from 0) of the arguments in cBuff, cut up in place: its
// name and its value, as the arguments are split at every run of dashes and
// each option at its first run of equal signs. FALSE when the option or its
// value is missing.
static BOOL nthOption(LPSTR cBuff, INT16 n, LPSTR* lplpName, LPSTR* lplpValue) {
    LPSTR p = cBuff;
    for (INT16 i = 0;; i++) {
        while (*p == '-') p++;
        if (!*p) return FALSE;
        LPSTR lpOption = p;
        while (*p && *p != '-') p++;
        if (*p) *p++ = 0;
        if (i < n) continue;
        LPSTR q = lpOption;
        while (*q == '=') q++;
        if (!*q) return FALSE;
        *lplpName = q;
        while (*q && *q != '=') q++;
        if (!*q) return FALSE;
        *q++ = 0;
        while (*q == '=') q++;
        if (!*q) return FALSE;
        *lplpValue = q;
        while (*q && *q != '=') q++;
        *q = 0;
        return TRUE;
    }
}

static void trimTrailingBlanks(LPSTR s) {
    INT16 n = (INT16)lstrlen(s);
    while (n > 0 && s[n - 1] == ' ') s[--n] = 0;
}

// The value of option n, which must be named lpszName, into cValue (128).
static BOOL readOption(LPCSTR lpCmdLine, INT16 n, LPCSTR lpszName, LPSTR cValue) {
    char cBuff[OPTION_BUFFER_SIZE];
    LPSTR lpName, lpValue;
    lstrcpyn(cBuff, lpCmdLine ? lpCmdLine : "", sizeof cBuff);
    if (!nthOption(cBuff, n, &lpName, &lpValue) || lstrcmp(lpName, lpszName) != 0) return FALSE;
    lstrcpyn(cValue, lpValue, OPTION_BUFFER_SIZE);
    return TRUE;
}

BOOL getOriginalPath(HINSTANCE hInstance, LPCSTR lpCmdLine, LPSTR lpOriginalPath) {
    (void)hInstance;
    char cValue[OPTION_BUFFER_SIZE];
    if (!readOption(lpCmdLine, 0, "d", cValue)) return FALSE;
    lstrcpyn(lpOriginalPath, cValue, KV_PATH_SIZE);
    trimTrailingBlanks(lpOriginalPath);
    if (!readOption(lpCmdLine, 1, "n", cValue)) return FALSE;
    trimTrailingBlanks(cValue);
    g_bOnNetwork = lstrcmp(cValue, "Y") == 0;
    if (!readOption(lpCmdLine, 2, "f", cValue)) return FALSE;
    trimTrailingBlanks(cValue);
    g_bOnRemoveable = lstrcmp(cValue, "Y") == 0;
    if (!readOption(lpCmdLine, 3, "l", cValue)) return FALSE;
    g_eLanguage = (INT16)atoi(cValue);
    return TRUE;
}

BOOL moveFileData(HFILE fhr, HFILE fhw, LONG lsize) {
    while (lsize > 0) {
        UINT uBlock = (UINT)(lsize > MOVE_BLOCK_SIZE ? MOVE_BLOCK_SIZE : lsize);
        if (_lread(fhr, gpBuf, uBlock) != uBlock) return FALSE;
        if (_lwrite(fhw, gpBuf, uBlock) != uBlock) return FALSE;
        lsize -= (LONG)uBlock;
    }
    return TRUE;
}

BOOL isRemoteHandle(HFILE hFile) {
    union REGS in, out;
    memset(&in, 0, sizeof in);
    in.x.ax = 0x440A;
    in.x.bx = (uint16_t)hFile;
    intdos(&in, &out);
    return !out.x.cflag && (out.x.dx & 0x8000) != 0;
}

// The size of an existing regular file, or -1.
static LONG regularFileSize(LPCSTR cPath) {
    struct _stat st;
    if (_stat(cPath, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
    return st.st_size;
}

static void dirOf(LPCSTR cPath, LPSTR cDirectory) {
    char cDrive[_MAX_DRIVE], cDir[_MAX_DIR];
    _splitpath(cPath, cDrive, cDir, NULL, NULL);
    _makepath(cDirectory, cDrive, cDir, NULL, NULL);
    INT16 n = (INT16)lstrlen(cDirectory);
    if (n < KV_PATH_SIZE - 1 && (n == 0 || cDirectory[n - 1] != '\\')) lstrcat(cDirectory, "\\");
}

// Tells the user why the start goes no further, with a text of the
// program's own: no language library is loaded yet.
static void tellStartRefused(HINSTANCE hInst, UINT wID, LPCSTR lpszArg) {
    char cFormat[256];
    char cText[256 + KV_PATH_SIZE];
    if (!LoadString(hInst, wID, cFormat, sizeof cFormat)) return;
    char cArg[KV_PATH_SIZE];
    lstrcpyn(cArg, lpszArg, sizeof cArg);
    wsprintf(cText, cFormat, (LPSTR)cArg);
    MessageBox(0, cText, NULL, MB_SYSTEMMODAL | MB_ICONSTOP);
}

// Copies the file cFrom of lSize bytes to cTo; the copy's full name goes to
// cCreated. The copy is written beside its name and takes it once whole, so
// that a copy an earlier run left stays as it was until then. FALSE, with
// nothing of the copy left, when a step fails.
static BOOL copyToTemp(LPCSTR cFrom, LONG lSize, LPCSTR cTo, LPSTR cCreated, BOOL* lpbOnNetwork, BOOL* lpbRemovable) {
    OFSTRUCT ofTarget, ofOut, ofIn;
    char cSpare[OFS_MAXPATHNAME];
    struct _stat st;
    cCreated[0] = 0;
    if (OpenFile(cTo, &ofTarget, OF_PARSE) == HFILE_ERROR) return FALSE;
    BOOL bReplacing = _stat(ofTarget.szPathName, &st) == 0;
    if (bReplacing && !(st.st_mode & _S_IFREG)) return FALSE;
    HFILE hOut = createSpareBeside(ofTarget.szPathName, cSpare, &ofOut);
    if (hOut == HFILE_ERROR) return FALSE;
    HFILE hIn = OpenFile(cFrom, &ofIn, OF_READ);
    if (hIn == HFILE_ERROR) {
        _lclose(hOut);
        _unlink(cSpare);
        return FALSE;
    }
    if (lpbRemovable) *lpbRemovable = !ofIn.fFixedDisk;
    if (lpbOnNetwork) *lpbOnNetwork = isRemoteHandle(hIn);
    BOOL bMoved = moveFileData(hIn, hOut, lSize);
    _lclose(hIn);
    if (_lclose(hOut) == HFILE_ERROR) bMoved = FALSE;
    if (!bMoved) {
        _unlink(cSpare);
        return FALSE;
    }
    if (!putSpareInPlace(cSpare, ofTarget.szPathName, bReplacing)) return FALSE;
    lstrcpyn(cCreated, ofTarget.szPathName, KV_PATH_SIZE);
    return TRUE;
}

// The medium the program was started from, for a start in place.
static void describeMedium(LPCSTR cProgram) {
    OFSTRUCT of;
    HFILE h = OpenFile(cProgram, &of, OF_READ);
    if (h == HFILE_ERROR) return;
    g_bOnRemoveable = !of.fFixedDisk;
    g_bOnNetwork = isRemoteHandle(h);
    _lclose(h);
}

BOOL temporaryCopyName(HINSTANCE hInst, LPSTR cName) {
    char cTempName[KV_PATH_SIZE];
    char cTempDir[KV_PATH_SIZE];
    char cProgramName[32];
    cName[0] = 0;
    if (!LoadString(hInst, IDS_PROGRAM_COPY, cProgramName, sizeof cProgramName)) return FALSE;
    GetTempFileName(GetTempDrive(0), TEMP_PREFIX, 1, cTempName);
    dirOf(cTempName, cTempDir);
    if (lstrlen(cTempDir) + lstrlen(cProgramName) >= KV_PATH_SIZE) return FALSE;
    wsprintf(cName, "%s%s", (LPSTR)cTempDir, (LPSTR)cProgramName);
    return TRUE;
}

// A start in the temporary directory still needs its language library
// there, as the copy would have had it: installed from the script beside the
// program, which is read and never written. A library that cannot be
// installed may still be there from an earlier run; start-up tells when not.
static void installLibraryInPlace(HINSTANCE hInst, LPCSTR cStartDir) {
    char cScriptName[32];
    char cScript[KV_PATH_SIZE + 32];
    if (!LoadString(hInst, IDS_SCRIPT_FILE, cScriptName, sizeof cScriptName)) return;
    wsprintf(cScript, "%s%s", (LPSTR)cStartDir, (LPSTR)cScriptName);
    if (regularFileSize(cScript) < 0) return;
    InstallLanguageDlls(cScript, GROUP_INSTALLPGM, languageName(g_eLanguage), cStartDir, cStartDir, NULL);
}

BOOL restartFromTemp(HINSTANCE hInst) {
    if (!doLanguageDialog(hInst)) return FALSE;

    char cProgram[KV_PATH_SIZE];
    if (!GetModuleFileName(hInst, cProgram, KV_PATH_SIZE)) return FALSE;
    LONG lProgramSize = regularFileSize(cProgram);
    if (lProgramSize < 0) return FALSE;

    char cStartDir[KV_PATH_SIZE];
    dirOf(cProgram, cStartDir);
    char cTempName[KV_PATH_SIZE];
    char cTempDir[KV_PATH_SIZE];
    GetTempFileName(GetTempDrive(0), TEMP_PREFIX, 1, cTempName);
    dirOf(cTempName, cTempDir);

    // Started from the temporary directory itself, the copies would be
    // written over their own sources: run here instead.
    if (lstrcmpi(cStartDir, cTempDir) == 0) {
        lstrcpyn(g_cOriginalPath, cStartDir, KV_PATH_SIZE);
        describeMedium(cProgram);
        installLibraryInPlace(hInst, cStartDir);
        return TRUE;
    }
    // The arguments cannot carry these characters; the copy would take
    // itself for a first start and restart again without end.
    if (strchr(cStartDir, '-') || strchr(cStartDir, '=')) {
        tellStartRefused(hInst, IDS_START_DIRECTORY_UNUSABLE, cStartDir);
        return FALSE;
    }

    char cScriptName[32];
    char cScript[KV_PATH_SIZE + 32];
    if (!LoadString(hInst, IDS_SCRIPT_FILE, cScriptName, sizeof cScriptName)) return FALSE;
    wsprintf(cScript, "%s%s", (LPSTR)cStartDir, (LPSTR)cScriptName);
    LONG lScriptSize = regularFileSize(cScript);
    if (lScriptSize < 0) {
        tellStartRefused(hInst, IDS_START_SCRIPT_MISSING, cScript);
        return FALSE;
    }

    char cCopy[KV_PATH_SIZE + 32];
    wsprintf(cCopy, "%s%s", (LPSTR)cTempDir, (LPSTR)cScriptName);
    cDelete_IniFileName[0] = 0;
    // A copy that fails is told: nothing else would show that the start
    // went no further.
    if (!copyToTemp(cScript, lScriptSize, cCopy, cDelete_IniFileName, NULL, NULL)) {
        tellStartRefused(hInst, IDS_START_COPY_FAILED, cTempDir);
        return FALSE;
    }

    OFSTRUCT of;
    if (!InstallLanguageDlls(cDelete_IniFileName, GROUP_INSTALLPGM, languageName(g_eLanguage), cTempDir, cStartDir,
                             NULL)) {
        OpenFile(cDelete_IniFileName, &of, OF_DELETE);
        tellStartRefused(hInst, IDS_START_COPY_FAILED, cTempDir);
        return FALSE;
    }
    char cLanguage[8];
    wsprintf(cLanguage, "%d", (INT16)g_eLanguage);
    WritePrivateProfileString("Settings", "Language", cLanguage, cDelete_IniFileName);

    char cProgramName[32];
    if (!LoadString(hInst, IDS_PROGRAM_COPY, cProgramName, sizeof cProgramName)) return FALSE;
    char cProgramCopy[KV_PATH_SIZE + 32];
    wsprintf(cProgramCopy, "%s%s", (LPSTR)cTempDir, (LPSTR)cProgramName);
    char cCommand[KV_PATH_SIZE + RESTART_ARGS_MAX + 2];
    BOOL bOnNetwork = FALSE, bRemovable = FALSE;
    // Judged before anything is copied, so that a start that cannot be
    // passed on leaves no program copy behind.
    wsprintf(cCommand, "-d=%s -n=Y -f=Y -l=%d", (LPSTR)cStartDir, (INT16)g_eLanguage);
    if (lstrlen(cCommand) > RESTART_ARGS_MAX) {
        tellStartRefused(hInst, IDS_START_DIRECTORY_TOO_LONG, cStartDir);
        return FALSE;
    }
    cDelete_ExeFileName[0] = 0;
    if (!copyToTemp(cProgram, lProgramSize, cProgramCopy, cDelete_ExeFileName, &bOnNetwork, &bRemovable)) {
        tellStartRefused(hInst, IDS_START_COPY_FAILED, cTempDir);
        return FALSE;
    }

    WritePrivateProfileString(LOCATE_SECTION, "1", cDelete_IniFileName, cDelete_LumivexTemp);
    WritePrivateProfileString(LOCATE_SECTION, "2", cDelete_DllFileName, cDelete_LumivexTemp);
    WritePrivateProfileString(LOCATE_SECTION, "3", cDelete_ExeFileName, cDelete_LumivexTemp);

    wsprintf(cCommand, RESTART_FORMAT, (LPSTR)cProgramCopy, (LPSTR)cStartDir, (LPSTR)(bOnNetwork ? "Y" : "N"),
             (LPSTR)(bRemovable ? "Y" : "N"), (INT16)g_eLanguage);
    if (WinExec(cCommand, SW_SHOWNORMAL) < 32) tellStartRefused(hInst, IDS_START_COPY_NOT_STARTED, cProgramCopy);
    return FALSE;
}

BOOL checkIniVersion(HINSTANCE hInstance) {
    char cProgram[KV_PATH_SIZE];
    char cScript[KV_PATH_SIZE + 32];
    char cScriptName[32];
    if (!GetModuleFileName(hInstance, cProgram, KV_PATH_SIZE)) return FALSE;
    if (!LoadString(hInstance, IDS_SCRIPT_FILE, cScriptName, sizeof cScriptName)) return FALSE;
    char cDir[KV_PATH_SIZE];
    dirOf(cProgram, cDir);
    wsprintf(cScript, "%s%s", (LPSTR)cDir, (LPSTR)cScriptName);

    GetPrivateProfileString("InstallOptions", "Product", "", g_cProduct, IDENTITY_SIZE, cScript);
    if (!g_cProduct[0] || lstrcmp(g_cProduct, EXPECTED_PRODUCT) != 0) return FALSE;
    GetPrivateProfileString("InstallOptions", "Market", "", g_cMarket, IDENTITY_SIZE, cScript);
    if (!g_cMarket[0] || lstrcmp(g_cMarket, EXPECTED_MARKET) != 0) return FALSE;
    GetPrivateProfileString("InstallOptions", "ViewerVersion", "", g_cViewerVersion, IDENTITY_SIZE, cScript);
    if (!g_cViewerVersion[0]) return FALSE;
    for (INT16 i = 1; i <= 3; i++)
        if (lstrcmp(g_cViewerVersion, versions[i]) == 0) return TRUE;
    return FALSE;
}

}  // extern "C"
