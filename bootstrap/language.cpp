// The language of the installation and the installation of its language
// libraries, silently for the installer's own and with the group otherwise.
#include "bootstrap/language.h"

#include <string.h>

#include <win16/dosrt.h>

#include "engine/installscript.h"
#include "engine/transfer.h"
#include "progress/status.h"
#include "res/resource_ids.h"
#include "shell/dlgutil.h"

extern "C" {

// Matched against the script exactly as stored, misspellings included:
// the scripts in the field spell them so.
const char* const languages[LANGUAGE_COUNT + 1] = {"",        "English", "French",    "Germam",  "Spanish",
                                                   "Swedish", "Finnish", "Norwegan",  "Danish",  "Portugese",
                                                   "Italian", "Dutch",   NULL};

thread_local char g_cKeyPrefix[24];
thread_local char cDelete_DllFileName[KV_PATH_SIZE];

}  // extern "C"

// The language line being installed, as the script writes it, and its
// section: a message about its file entry names the line.
static thread_local LPCSTR s_lpLineSection;
static thread_local char s_cLine[LANGUAGE_LINE_SIZE];

namespace {

// A library's name at its target is a plain file name: it must not carry
// the file anywhere else.
BOOL isPlainName(LPCSTR cName) {
    return cName[0] && !strchr(cName, '\\') && !strchr(cName, '/') && isContainedPath(cName) && isDosNamePath(cName);
}

void toOem(LPCSTR cAnsi, LPSTR cOem) {
    lstrcpyn(cOem, cAnsi, KV_PATH_SIZE);
    AnsiToOem(cOem, cOem);
}

// Where the installer's own library goes. The temporary directory stands in
// for the target directory, which is not chosen yet; the font directories
// and subdirectories are not known at that time.
BOOL installerTargetDirectory(INT16 nBaseDir, LPCSTR cTempDir, LPSTR cDir) {
    cDir[0] = 0;
    switch (nBaseDir) {
    case BASEDIR_WINDOWSDIR: GetWindowsDirectory(cDir, KV_PATH_SIZE); break;
    case BASEDIR_WINDOWSSYSDIR: GetSystemDirectory(cDir, KV_PATH_SIZE); break;
    case BASEDIR_HOME:
    case BASEDIR_TEMP_DIR:
        if (!cTempDir) return FALSE;
        lstrcpyn(cDir, cTempDir, KV_PATH_SIZE);
        break;
    default: return FALSE;
    }
    return cDir[0] != 0;
}

// Whether two names are one file, as DOS spells them out in full.
BOOL isSameFile(LPCSTR cOne, LPCSTR cOther) {
    OFSTRUCT ofOne, ofOther;
    if (OpenFile(cOne, &ofOne, OF_PARSE) == HFILE_ERROR || OpenFile(cOther, &ofOther, OF_PARSE) == HFILE_ERROR)
        return lstrcmpi(cOne, cOther) == 0;
    return lstrcmpi(ofOne.szPathName, ofOther.szPathName) == 0;
}

}  // namespace

extern "C" {

BOOL doLanguageDialog(HINSTANCE hInst) {
    (void)hInst;
    // The installation is in English; the choice dialog is never shown.
    g_eLanguage = LANGUAGE_ENGLISH;
    return TRUE;
}

BOOL dlgLanguage(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)hDlg;
    (void)message;
    (void)wParam;
    (void)lParam;
    return FALSE;
}

LPCSTR languageName(INT16 eLanguage) {
    if (eLanguage < 0 || eLanguage >= LANGUAGE_COUNT) return languages[LANGUAGE_ENGLISH];
    return languages[eLanguage];
}

BOOL parseLanguageLine(LPSTR cLine, LPSTR cTargetDLLName, LPSTR cFileEntry) {
    cTargetDLLName[0] = 0;
    cFileEntry[0] = 0;
    LPSTR lpComma = strchr(cLine, ',');
    if (!lpComma || lpComma == cLine) return FALSE;
    *lpComma = 0;

    LPSTR lpTarget = lpComma + 1;
    lpComma = strchr(lpTarget, ',');
    if (!lpComma || lpComma == lpTarget) return FALSE;
    *lpComma = 0;
    // A longer name is no 8.3 name, and a cut one would be another file.
    if (strlen(lpTarget) >= TARGET_DLL_NAME_SIZE) return FALSE;

    LPSTR lpEntry = lpComma + 1;
    while (*lpEntry == ' ') lpEntry++;
    LPSTR lpEnd = lpEntry;
    while (*lpEnd && *lpEnd != ' ') lpEnd++;
    *lpEnd = 0;
    if (!*lpEntry || strlen(lpEntry) >= LANGUAGE_LINE_SIZE) return FALSE;

    lstrcpy(cTargetDLLName, lpTarget);
    lstrcpy(cFileEntry, lpEntry);
    return TRUE;
}

INT16 decompressfileSilently(LPCSTR cFromFile, LPCSTR cToFile, INT16 eCompMethod, INT16 nWhichDir, LONG lfinalsize) {
    char cFromOem[KV_PATH_SIZE];
    char cToOem[KV_PATH_SIZE];
    struct _stat stFrom, stTo;
    UINT uSourceAttributes = 0;
    OFSTRUCT ofIn, ofOut;
    (void)nWhichDir;

    if (s_bWriteError) return TRANSFER_WRITE;
    toOem(cFromFile, cFromOem);
    toOem(cToFile, cToOem);
    if (_stat(cFromOem, &stFrom) != 0 || !(stFrom.st_mode & _S_IFREG)) return TRANSFER_NO_SOURCE;
    _dos_getfileattr(cFromOem, &uSourceAttributes);

    hInFile = OpenFile(cFromFile, &ofIn, OF_READ);
    if (hInFile == HFILE_ERROR) return TRANSFER_SOURCE_OPEN;
    BOOL bReplacing = _stat(cToOem, &stTo) == 0;
    if ((bReplacing && !(stTo.st_mode & _S_IFREG)) || OpenFile(cToFile, &ofOut, OF_PARSE) == HFILE_ERROR) {
        _lclose(hInFile);
        hInFile = HFILE_ERROR;
        return TRANSFER_TARGET_CREATE;
    }
    // The library takes its name only once whole: an old one stays until
    // then, and a failure leaves none cut short.
    return transferBeside(ofOut.szPathName, bReplacing, eCompMethod, uSourceAttributes, lfinalsize, FALSE);
}

BOOL silentMove(LPCSTR cSrcFileName, LPCSTR cDesFileName, INT16 eMethod, INT16 nWhichDir, LONG lFinalSizeBytes) {
    HGLOBAL hBorrowed = 0;
    if (!g_WorkBuff) {
        // Before start-up has made the work buffer: one for this move alone.
        hBorrowed = GlobalAlloc(GMEM_FIXED, WORK_BUFFER_SIZE);
        if (!hBorrowed) return FALSE;
        g_WorkBuff = (char*)GlobalLock(hBorrowed);
        if (!g_WorkBuff) {
            GlobalFree(hBorrowed);
            return FALSE;
        }
    }
    s_bSilentDecompress = TRUE;
    INT16 nResult = decompressfileSilently(cSrcFileName, cDesFileName, eMethod, nWhichDir, lFinalSizeBytes);
    s_bSilentDecompress = FALSE;
    if (hBorrowed) {
        GlobalUnlock(hBorrowed);
        GlobalFree(hBorrowed);
        g_WorkBuff = NULL;
    }
    return nResult == TRANSFER_OK;
}

BOOL MoveInstallerDLL(LPCSTR cTargetDLLName, LPCSTR cTempDir, LPSTR cFileEntry, LPCSTR szSrcPath) {
    char cName[KV_PATH_SIZE];
    char cInstallDir[KV_PATH_SIZE];
    char cSrcDir[KV_PATH_SIZE];
    char cSrcFile[KV_PATH_SIZE];
    char cDir[KV_PATH_SIZE];
    char cToFile[KV_PATH_SIZE];
    INT16 nDisk, eMethod;
    LONG lSize;

    if (!cTargetDLLName || !isPlainName(cTargetDLLName)) return FALSE;
    if (!parseFileEntry(cFileEntry, &nDisk, cName, &lSize, &eMethod, cInstallDir)) return FALSE;

    // The library lies in the directory the user started from, whatever
    // disk the entry names.
    if (!szSrcPath || !joinPath(cSrcDir, szSrcPath, "")) return FALSE;
    if (!formSourcePath(cSrcDir, cName, eMethod, TRUE, cSrcFile)) return FALSE;

    INT16 nBaseDir = findBaseDir(cInstallDir);
    if (!installerTargetDirectory(nBaseDir, cTempDir, cDir)) return FALSE;
    if (!joinPath(cToFile, cDir, cTargetDLLName)) return FALSE;
    upperAscii(cToFile);

    // A library that is already its own target (a start in the directory it
    // was installed to) is not copied over itself.
    if (!isSameFile(cSrcFile, cToFile) && !silentMove(cSrcFile, cToFile, eMethod, nBaseDir, lSize)) return FALSE;
    lstrcpy(cDelete_DllFileName, cToFile);
    return TRUE;
}

BOOL MoveNonInstallerDLL(LPKVINSTALL ped, LPCSTR cTargetDLLName, LPSTR cFileEntry) {
    char cName[KV_PATH_SIZE];
    char cInstallDir[KV_PATH_SIZE];
    char cSrcFile[KV_PATH_SIZE];
    char cToFile[KV_PATH_SIZE];
    INT16 nDisk, eMethod, nWhichDir;
    LONG lSize;

    if (!cTargetDLLName || !cTargetDLLName[0]) return FALSE;
    char cEntry[KV_PATH_SIZE];
    describeEntry(cEntry, s_lpLineSection, g_cKeyPrefix, s_cLine[0] ? s_cLine : cFileEntry);
    if (!parseFileEntry(cFileEntry, &nDisk, cName, &lSize, &eMethod, cInstallDir)) {
        errorMsgStr(ped->hInst, IDS_ENTRY_MALFORMED, cEntry);
        return FALSE;
    }
    // Refused before its disk is asked for: a name that would carry the
    // library elsewhere cannot be made; one that is no 8.3 name is no entry.
    if (!isPlainName(cTargetDLLName)) {
        if (strchr(cTargetDLLName, '\\') || strchr(cTargetDLLName, '/') || !isContainedPath(cTargetDLLName))
            errorMsgStr(ped->hInst, IDS_TARGET_NOT_CREATED, cTargetDLLName);
        else
            errorMsgStr(ped->hInst, IDS_ENTRY_MALFORMED, cEntry);
        return FALSE;
    }
    // A library found at the current path after an unusable drive or
    // directory is not taken from there: the disk was never accepted.
    if (!askForDisk(ped, nDisk, cName, eMethod, FALSE)) return FALSE;
    setStatus(g_ldone, g_ltotalbytes);
    if (!formTransferPaths(ped, cName, eMethod, cInstallDir, cTargetDLLName, cSrcFile, cToFile, &nWhichDir))
        return FALSE;
    return transferAndReport(ped, cSrcFile, cToFile, eMethod, nWhichDir, lSize, cName);
}

BOOL InstallLanguageDlls(LPCSTR cIniFileNameOnTemp, INT16 eGroup, LPCSTR cLanguage, LPCSTR cTempDir,
                         LPCSTR szSrcPath, LPKVINSTALL ped) {
    char cLine[LANGUAGE_LINE_SIZE];
    char cTargetDLLName[TARGET_DLL_NAME_SIZE];
    char cFileEntry[LANGUAGE_LINE_SIZE];

    if (eGroup < 1 || eGroup >= GROUP_COUNT || !cIniFileNameOnTemp) return FALSE;
    if (!cLanguage) return TRUE;
    size_t nLanguage = strlen(cLanguage);
    for (INT16 j = 1; j > 0; j++) {
        wsprintf(g_cKeyPrefix, "Language-%d", j);
        if (GetPrivateProfileString(groups[eGroup], g_cKeyPrefix, "", cLine, sizeof cLine, cIniFileNameOnTemp) <= 0)
            return TRUE;
        if (strncmp(cLine, cLanguage, nLanguage) != 0) continue;
        lstrcpy(s_cLine, cLine);
        if (!parseLanguageLine(cLine, cTargetDLLName, cFileEntry)) {
            // In a group the user is told, as of a malformed file entry;
            // the restart step tells of its own failure.
            if (ped) {
                char cEntry[KV_PATH_SIZE];
                describeEntry(cEntry, groups[eGroup], g_cKeyPrefix, s_cLine);
                errorMsgStr(ped->hInst, IDS_ENTRY_MALFORMED, cEntry);
            }
            s_cLine[0] = 0;
            return FALSE;
        }
        s_lpLineSection = groups[eGroup];
        BOOL bMoved = ped ? MoveNonInstallerDLL(ped, cTargetDLLName, cFileEntry)
                          : MoveInstallerDLL(cTargetDLLName, cTempDir, cFileEntry, szSrcPath);
        s_lpLineSection = NULL;
        s_cLine[0] = 0;
        if (!bMoved) return FALSE;
    }
    return TRUE;
}

}  // extern "C"
