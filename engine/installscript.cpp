// The install script's file entries and the directories they name.
#include "engine/installscript.h"

#include <stdlib.h>
#include <string.h>

#include "res/resource_ids.h"

namespace {

BOOL isSeparator(char c) { return c == ',' || c == ' '; }

BOOL isPathSlash(char c) { return c == '\\' || c == '/'; }

// The next field after the first: the separators before it are skipped, and
// it ends at the next comma or blank, which is cut off.
LPSTR nextEntryField(LPSTR* lplpNext) {
    LPSTR lp = *lplpNext;
    while (isSeparator(*lp)) lp++;
    LPSTR lpField = lp;
    while (*lp && !isSeparator(*lp)) lp++;
    if (*lp) *lp++ = 0;
    *lplpNext = lp;
    return lpField;
}

BOOL copyField(LPSTR cOut, LPCSTR lpField) {
    if (strlen(lpField) >= KV_PATH_SIZE) return FALSE;
    lstrcpy(cOut, lpField);
    return TRUE;
}

}  // namespace

extern "C" {

LONG readDecimal(LPCSTR s, LONG lMin, LONG lMax) {
    // Held at the end of the range rather than wrapped into another number.
    long l = strtol(s, NULL, 10);
    if (l < lMin) return lMin;
    if (l > lMax) return lMax;
    return (LONG)l;
}

INT16 whatMethod(char c) {
    if (c >= 'a' && c <= 'z') c = (char)(c - ('a' - 'A'));
    switch (c) {
    case 'A': return METHOD_A;
    case 'B': return METHOD_B;
    case 'N': return METHOD_STORED;
    default: return METHOD_OTHER;
    }
}

BOOL parseFileEntry(LPSTR s, INT16* pnDisk, LPSTR cFilename, LONG* plsize, INT16* peMethod, LPSTR cInstallDir) {
    LPSTR lp = s;
    LPSTR lpDisk, lpName, lpSize, lpMethod, lpDir;

    cFilename[0] = 0;
    cInstallDir[0] = 0;
    *pnDisk = 0;
    *plsize = 0;
    *peMethod = METHOD_STORED;

    // The disk ends at the first comma only; the later fields at a comma or
    // a blank, a run of them counting as one separator.
    while (isSeparator(*lp)) lp++;
    lpDisk = lp;
    while (*lp && *lp != ',') lp++;
    if (*lp) *lp++ = 0;
    lpName = nextEntryField(&lp);
    lpSize = nextEntryField(&lp);
    lpMethod = nextEntryField(&lp);
    lpDir = nextEntryField(&lp);

    *pnDisk = (INT16)readDecimal(lpDisk, -32768L, 32767L);
    *plsize = readDecimal(lpSize, LONG_MIN_VALUE, LONG_MAX_VALUE);
    *peMethod = whatMethod(*lpMethod);
    if (!copyField(cFilename, lpName) || !copyField(cInstallDir, lpDir)) return FALSE;
    // An entry without all five fields says too little to be carried out:
    // a missing directory would otherwise land the file somewhere else.
    return *lpDisk && *lpName && *lpSize && *lpMethod && *lpDir;
}

BOOL getScriptPath(HINSTANCE hInst, LPSTR cPath) {
    char cName[32];
    if (!LoadString(hInst, IDS_SCRIPT_FILE, cName, sizeof cName)) return FALSE;
    return joinPath(cPath, g_cUnpackPath, cName);
}

void formNumberedKey(LPSTR cKey, LPCSTR cPrefix, INT16 n) {
    char cPrefixCopy[SCRIPT_KEY_SIZE - 8];
    lstrcpyn(cPrefixCopy, cPrefix, sizeof cPrefixCopy);
    wsprintf(cKey, "%s%d", (LPCSTR)cPrefixCopy, n);
}

INT16 findBaseDir(LPCSTR cName) {
    for (INT16 i = 0; i < BASEDIR_COUNT; i++)
        if (lstrcmpi(cName, basedirs[i]) == 0) return i;
    return -1;
}

LPCSTR baseDirectory(INT16 nBaseDir) {
    switch (nBaseDir) {
    case BASEDIR_WINDOWSDIR: return g_cWindowDir;
    case BASEDIR_WINDOWSSYSDIR: return g_cSystemDir;
    case BASEDIR_HOME: return g_cHome;
    case BASEDIR_PFB_DIR: return g_cPFB_Dir;
    case BASEDIR_PFM_DIR: return g_cPFM_Dir;
    default: return g_cUnpackPath;
    }
}

INT16 resolveInstallDir(LPCSTR cInstallDir, LPSTR cDir) {
    INT16 nBaseDir = findBaseDir(cInstallDir);
    cDir[0] = 0;
    if (nBaseDir >= 0) {
        // A directory not known yet would leave the file relative to the
        // current directory, which is the distribution's.
        if (!baseDirectory(nBaseDir)[0]) return -1;
        lstrcpy(cDir, baseDirectory(nBaseDir));
        return nBaseDir;
    }

    // Below the target directory: the field less its first character, so
    // that .\SAMPLES is SAMPLES there.
    LPCSTR lpRest = cInstallDir[0] ? cInstallDir + 1 : cInstallDir;
    size_t nHome = strlen(g_cHome);
    if (!nHome || !isContainedPath(isPathSlash(lpRest[0]) ? lpRest + 1 : lpRest)) return -1;
    // The directories it names must keep their names; a first part that is
    // joined to the target directory's last name is that name's business.
    LPCSTR lpNamed = isPathSlash(lpRest[0]) ? lpRest + 1 : strpbrk(lpRest, "\\/");
    if (lpNamed && !isDosNamePath(isPathSlash(lpNamed[0]) ? lpNamed + 1 : lpNamed)) return -1;
    if (g_cHome[nHome - 1] == '\\' && isPathSlash(lpRest[0])) lpRest++;
    if (nHome + strlen(lpRest) >= KV_PATH_SIZE) return -1;
    lstrcpy(cDir, g_cHome);
    lstrcat(cDir, lpRest);
    size_t nDir = strlen(cDir);
    // One trailing backslash goes, unless it is a drive's root.
    if (nDir > 1 && cDir[nDir - 1] == '\\' && !(nDir == 3 && cDir[1] == ':')) cDir[nDir - 1] = 0;
    return BASEDIR_BELOW_HOME;
}

BOOL isContainedPath(LPCSTR s) {
    // DOS takes a forward slash for a backslash: both end a component.
    if (isPathSlash(s[0]) || strchr(s, ':')) return FALSE;
    for (LPCSTR lp = s; *lp;) {
        LPCSTR lpEnd = lp;
        BOOL bDotsOnly = TRUE;
        while (*lpEnd && !isPathSlash(*lpEnd)) {
            if (*lpEnd != '.') bDotsOnly = FALSE;
            lpEnd++;
        }
        // ".." and its longer forms climb out of the directory.
        if (bDotsOnly && lpEnd - lp >= 2) return FALSE;
        lp = *lpEnd ? lpEnd + 1 : lpEnd;
    }
    return TRUE;
}

BOOL isDosNamePath(LPCSTR s) {
    for (LPCSTR lp = s; *lp;) {
        size_t nName = 0, nExt = 0, nDots = 0;
        for (; *lp && *lp != '\\' && *lp != '/'; lp++) {
            if (*lp == '.') nDots++;
            else if (nDots) nExt++;
            else nName++;
        }
        // "." and ".." are no names, and are judged by isContainedPath.
        if (nName || nExt) {
            if (nName > 8 || nExt > 3 || nDots > 1) return FALSE;
        }
        if (*lp) lp++;
    }
    return TRUE;
}

BOOL joinPath(LPSTR cPath, LPCSTR cDir, LPCSTR cName) {
    size_t nDir = strlen(cDir);
    BOOL bSlash = nDir > 0 && cDir[nDir - 1] != '\\';
    if (nDir + (bSlash ? 1 : 0) + strlen(cName) >= KV_PATH_SIZE) return FALSE;
    lstrcpy(cPath, cDir);
    if (bSlash) lstrcat(cPath, "\\");
    lstrcat(cPath, cName);
    return TRUE;
}

void describeEntry(LPSTR cEntry, LPCSTR cSection, LPCSTR cKey, LPCSTR cValue) {
    // The parts are cut first, so that the key and the start of the value
    // show even when the whole is too long.
    char cSectionPart[48];
    char cKeyPart[SCRIPT_KEY_SIZE];
    lstrcpyn(cSectionPart, cSection ? cSection : "", sizeof cSectionPart);
    lstrcpyn(cKeyPart, cKey ? cKey : "", sizeof cKeyPart);
    if (cSectionPart[0])
        wsprintf(cEntry, "[%s] %s=", (LPCSTR)cSectionPart, (LPCSTR)cKeyPart);
    else
        wsprintf(cEntry, "%s=", (LPCSTR)cKeyPart);
    size_t nUsed = strlen(cEntry);
    lstrcpyn(cEntry + nUsed, cValue ? cValue : "", (INT16)(KV_PATH_SIZE - nUsed));
}

void upperAscii(LPSTR s) {
    for (; *s; s++)
        if (*s >= 'a' && *s <= 'z') *s = (char)(*s - ('a' - 'A'));
}

void lowerAscii(LPSTR s) {
    for (; *s; s++)
        if (*s >= 'A' && *s <= 'Z') *s = (char)(*s + ('a' - 'A'));
}

}  // extern "C"
