// The search of the Korvo group's file for an item's command line. The file
// is read in chunks through the work buffer; each chunk after the first
// begins 274 bytes before the end of the one before, so that a command line
// cut by a chunk's end is seen whole in the next.
#include "desktop/iconcheck.h"

#include <string.h>

#include "engine/installscript.h"

#define GROUP_FILE_NAME "KORVO.GRP"

namespace {

BOOL matchesAt(LPCSTR lpAt, LPCSTR cUpper, LPCSTR cLower, INT16 nLen) {
    for (INT16 k = 0; k < nLen; k++)
        if (lpAt[k] != cUpper[k] && lpAt[k] != cLower[k]) return FALSE;
    return TRUE;
}

// A whole string of the chunk equal to the command line: the candidate at
// i, and the string that holds it from its start (after the zero before
// it, or the chunk's start) compared without regard to case.
BOOL foundInChunk(UINT nRead, LPCSTR szCmdLine, LPCSTR cUpper, LPCSTR cLower, INT16 nLen) {
    for (UINT i = 0; i + (UINT)nLen < nRead; i++) {
        if (g_WorkBuff[i + nLen] != 0 || !matchesAt(g_WorkBuff + i, cUpper, cLower, nLen)) continue;
        UINT nStart = i;
        while (nStart > 0 && g_WorkBuff[nStart - 1] != 0) nStart--;
        if (lstrcmpi(g_WorkBuff + nStart, szCmdLine) == 0) return TRUE;
    }
    return FALSE;
}

}  // namespace

extern "C" {

INT16 IsIconPresent(LPCSTR szCmdLine, LPCSTR szExeName) {
    char cPath[KV_PATH_SIZE];
    char cUpper[KV_PATH_SIZE];
    char cLower[KV_PATH_SIZE];
    OFSTRUCT of;
    (void)szExeName;

    INT16 nLen = (INT16)lstrlen(szCmdLine);
    if (nLen <= 0 || nLen >= KV_PATH_SIZE || !g_WorkBuff) return 0;
    if (!joinPath(cPath, g_cWindowDir, GROUP_FILE_NAME)) return 0;
    lstrcpy(cUpper, szCmdLine);
    upperAscii(cUpper);
    lstrcpy(cLower, szCmdLine);
    lowerAscii(cLower);

    HFILE hFile = OpenFile(cPath, &of, OF_READ);
    if (hFile == HFILE_ERROR) return 0;
    BOOL bFound = FALSE;
    for (;;) {
        UINT nRead = _lread(hFile, g_WorkBuff, ICON_CHUNK_SIZE);
        if (nRead == (UINT)HFILE_ERROR) break;
        if (foundInChunk(nRead, szCmdLine, cUpper, cLower, nLen)) {
            bFound = TRUE;
            break;
        }
        if (nRead < ICON_CHUNK_SIZE) break;
        _llseek(hFile, -ICON_CHUNK_OVERLAP, 1);
    }
    _lclose(hFile);
    return bFound ? 1 : 0;
}

}  // extern "C"
