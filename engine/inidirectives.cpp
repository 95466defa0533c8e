// The install script's profile directives and the path variables of their
// values.
#include "engine/inidirectives.h"

#include <string.h>

#include "engine/installscript.h"
#include "profile/profilex.h"
#include "res/resource_ids.h"
#include "shell/dlgutil.h"

namespace {

// What the expansion is built in: it never grows beyond 255 characters.
const UINT META_OUTSIZE = 256;

// The directory a base directory name stands for. The directories are
// per-instance globals, so they are looked up each time rather than kept in
// a table of addresses.
LPCSTR metaDirectory(UINT nBaseDir) {
    switch (nBaseDir) {
        case BASEDIR_WINDOWSDIR: return g_cWindowDir;
        case BASEDIR_WINDOWSSYSDIR: return g_cSystemDir;
        case BASEDIR_HOME: return g_cHome;
        case BASEDIR_PFB_DIR: return g_cPFB_Dir;
        case BASEDIR_PFM_DIR: return g_cPFM_Dir;
        default: return g_cUnpackPath;
    }
}

// The next field of a directive: commas in front of it are skipped, and the
// comma that ends it is cut off. lplpNext is left after that comma.
LPSTR nextField(LPSTR* lplpNext) {
    LPSTR lp = *lplpNext;
    LPSTR lpField;

    while (*lp == ',') lp++;
    lpField = lp;
    while (*lp != 0 && *lp != ',') lp++;
    if (*lp == ',') *lp++ = 0;
    *lplpNext = lp;
    return lpField;
}

// The full path of a profile file of the Windows directory, created empty
// when it does not exist yet.
BOOL findOrCreateIniFile(LPCSTR lpFile, LPSTR cIniFile) {
    char cPath[KV_PATH_SIZE];
    OFSTRUCT of;
    HFILE hf;
    size_t nDir = strlen(g_cWindowDir);
    BOOL fSlash = nDir > 0 && g_cWindowDir[nDir - 1] == '\\';

    if (nDir + (fSlash ? 0 : 1) + strlen(lpFile) >= sizeof cPath) return FALSE;
    wsprintf(cPath, fSlash ? "%s%s" : "%s\\%s", (LPCSTR)g_cWindowDir, lpFile);
    if (OpenFile(cPath, &of, OF_EXIST) == HFILE_ERROR) {
        // Only a file that is not there is made: one that is there but cannot
        // be opened just now must not be emptied.
        if (of.nErrCode != ERROR_FILE_NOT_FOUND) return FALSE;
        hf = OpenFile(cPath, &of, OF_CREATE);
        if (hf == HFILE_ERROR) return FALSE;
        _lclose(hf);
    }
    lstrcpyn(cIniFile, of.szPathName, INI_FILE_SIZE);
    return TRUE;
}

// A profile file that did not take a directive's entry (a full disk, too
// little memory) is told; the group goes on.
void tellNotWritten(LPKVINSTALL ped, LPCSTR cIniFileOem) {
    char cAnsi[KV_PATH_SIZE];
    lstrcpyn(cAnsi, cIniFileOem, sizeof cAnsi);
    OemToAnsi(cAnsi, cAnsi);
    errorMsgStr(ped ? ped->hInst : 0, IDS_WRITE_FAILED, cAnsi);
}

}  // namespace

extern "C" {

BOOL fixupMetaText(LPSTR cText) {
    char cOut[META_OUTSIZE];
    LPCSTR lp = cText;
    LPCSTR lpDir;
    UINT nOut = 0;
    UINT nBaseDir;
    size_t nName;

    if (*cText == 0) return TRUE;
    while (*lp != 0 && nOut < META_OUTSIZE - 1) {
        if (*lp == '!') {
            // The names are compared in table order, case and all, over
            // their own length.
            for (nBaseDir = 0; nBaseDir < BASEDIR_COUNT; nBaseDir++) {
                nName = strlen(basedirs[nBaseDir]);
                if (strncmp(lp + 1, basedirs[nBaseDir], nName) == 0) break;
            }
            if (nBaseDir < BASEDIR_COUNT) {
                lp += 1 + nName;
                for (lpDir = metaDirectory(nBaseDir); *lpDir != 0 && nOut < META_OUTSIZE - 1; lpDir++)
                    cOut[nOut++] = *lpDir;
                if (nOut > 0 && cOut[nOut - 1] != '\\' && nOut < META_OUTSIZE - 1) cOut[nOut++] = '\\';
                continue;
            }
        }
        cOut[nOut++] = *lp++;
    }
    cOut[nOut] = 0;
    // A cut path would point somewhere else: a value that does not fit is
    // refused whole.
    if (*lp != 0 || nOut >= INI_TEXT_SIZE) return FALSE;
    lstrcpy(cText, cOut);
    return TRUE;
}

BOOL parseIniFile(LPKVINSTALL ped, LPSTR cLine, LPSTR cIniFile, LPSTR cSection, LPSTR cKey, LPSTR cText) {
    LPSTR lpNext = cLine;
    LPSTR lpFile, lpSection, lpKey;

    lpFile = nextField(&lpNext);
    if (*lpFile == 0) return FALSE;
    // The file belongs in the Windows directory: a name that would lead out
    // of it is refused, as every other name the script gives.
    if (!isContainedPath(lpFile) || !isDosNamePath(lpFile)) {
        errorMsgStr(ped ? ped->hInst : 0, IDS_TARGET_NOT_CREATED, lpFile);
        return FALSE;
    }
    // The file is made before the rest of the line is looked at, so a
    // directive that is refused below still leaves it, empty.
    if (!findOrCreateIniFile(lpFile, cIniFile)) {
        // A file that cannot be made (a name taken by something else, a
        // full disk) loses its entries: told, as a write that fails is.
        errorMsgStr(ped ? ped->hInst : 0, IDS_TARGET_NOT_CREATED, lpFile);
        return FALSE;
    }
    lpSection = nextField(&lpNext);
    lpKey = nextField(&lpNext);
    // The value is the rest of the line, commas and all.
    if (*lpSection == 0 || *lpKey == 0 || *lpNext == 0) return FALSE;
    // Names and values that do not fit are refused, not cut: a cut one would
    // write another key, or a value that means something else.
    if (strlen(lpSection) >= INI_SECTION_SIZE || strlen(lpKey) >= INI_KEY_SIZE || strlen(lpNext) >= INI_TEXT_SIZE)
        return FALSE;
    lstrcpy(cSection, lpSection);
    lstrcpy(cKey, lpKey);
    lstrcpy(cText, lpNext);
    return fixupMetaText(cText);
}

BOOL ModIniFile(LPKVINSTALL ped, LPSTR cIniFile, LPSTR cSection, LPSTR cKey, LPSTR cText) {
    if (WritePrivateProfileString(cSection, cKey, cText, cIniFile)) return TRUE;
    tellNotWritten(ped, cIniFile);
    return FALSE;
}

BOOL ModIniFileMul(LPKVINSTALL ped, LPSTR cIniFile, LPSTR cSection, LPSTR cKey, LPSTR cText) {
    char cKeys[64];
    // Removing the same line first keeps a repeated directive from adding it
    // twice: it only moves to the top of the section.
    DeletePrivateProfile(cIniFile, cSection, cKey, cText, 0);
    if (WritePrivateProfileStringEx(cIniFile, cSection, cKey, cText, ILF_ALLOWDUPKEY)) return TRUE;
    // Nothing is added to a section that is not there, and nothing failed;
    // a section that is there and did not take the line is a file that
    // could not be written.
    if (GetPrivateProfileString(cSection, NULL, "", cKeys, sizeof cKeys, cIniFile) <= 0) return TRUE;
    tellNotWritten(ped, cIniFile);
    return FALSE;
}

BOOL flushWinIni(LPKVINSTALL ped) {
    char cWinIni[KV_PATH_SIZE + 8];
    if (WriteProfileString(NULL, NULL, NULL)) return TRUE;
    wsprintf(cWinIni, "%s\\WIN.INI", (LPSTR)g_cWindowDir);
    tellNotWritten(ped, cWinIni);
    return FALSE;
}

}  // extern "C"
