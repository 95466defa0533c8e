// The personalisation stamp in the installed viewer program, and the
// document association in WIN.INI.
#include "desktop/personal.h"

#include <string.h>

#include "engine/inidirectives.h"
#include "engine/installscript.h"
#include "progress/status.h"
#include "res/resource_ids.h"
#include "shell/dlgutil.h"

#define MARKER_WITH_PARENTHESIS (PERSONAL_MARKER_SIZE + 1)

static const char cUSER[PERSONAL_MARKER_SIZE + 1] = "USERUSERUSERUSERUSERUSERUSERUSERUSERUSER";
static const char cCORP[PERSONAL_MARKER_SIZE + 1] = "CORPCORPCORPCORPCORPCORPCORPCORPCORPCORP";
static const char* const cToggle[4] = {"\\", "|", "/", "-"};

static thread_local char cNewUser[42];
static thread_local char cNewCorp[42];

namespace {

// The field's text: the value, blank-padded to the field's 40 bytes.
void padField(LPSTR cOut, LPCSTR lpValue) {
    size_t n = 0;
    while (n < PERSONAL_FIELD_SIZE && n < PERSONAL_MARKER_SIZE && lpValue[n]) {
        cOut[n] = lpValue[n];
        n++;
    }
    while (n < PERSONAL_MARKER_SIZE) cOut[n++] = ' ';
    cOut[PERSONAL_MARKER_SIZE] = 0;
}

// Overwrites one field, in the chunk and in the file.
void stampField(HFILE hFile, LONG lFieldPos, LPSTR lpInChunk, LPCSTR cText) {
    memcpy(lpInChunk, cText, PERSONAL_MARKER_SIZE);
    _llseek(hFile, lFieldPos, 0);
    _lwrite(hFile, lpInChunk, PERSONAL_MARKER_SIZE);
}

BOOL isMarker(LPCSTR lp, LPCSTR cMarker) { return memcmp(lp, cMarker, PERSONAL_MARKER_SIZE) == 0; }

UINT readChunk(HFILE hFile) {
    UINT nRead = _lread(hFile, g_WorkBuff, PERSONAL_CHUNK_SIZE);
    return nRead == (UINT)HFILE_ERROR ? 0 : nRead;
}

}  // namespace

extern "C" {

INT16 personalize(LPKVINSTALL ped, LPCSTR cInstallDir, LPCSTR cVK4exe, LPPERSONAL_DATA p_personal) {
    char cStatus[80];
    char cAction[128];
    char cDir[KV_PATH_SIZE];
    char cPath[KV_PATH_SIZE];
    OFSTRUCT of;
    (void)ped;

    if (!LoadString(g_hLibrary, IDS_PERSONALIZING, cStatus, sizeof cStatus)) cStatus[0] = 0;
    setAction(cStatus);
    padField(cNewUser, p_personal->user_name);
    padField(cNewCorp, p_personal->user_organization);

    if (resolveInstallDir(cInstallDir, cDir) < 0 || !joinPath(cPath, cDir, cVK4exe)) return 0;
    HFILE hFile = OpenFile(cPath, &of, OF_READWRITE);
    if (hFile == HFILE_ERROR) return 0;
    if (_llseek(hFile, PERSONAL_SEARCH_START, 0) != PERSONAL_SEARCH_START || !g_WorkBuff) {
        _lclose(hFile);
        return 0;
    }

    LONG lPos = PERSONAL_SEARCH_START;
    // Where an organisation field is due right after a user field that was
    // stamped at the very end of the last chunk; it has no parenthesis of
    // its own to be found by.
    LONG lCorpDue = -1;
    BOOL bUserStamped = FALSE;
    INT16 nToggle = 1;
    UINT nChunk = readChunk(hFile);
    while (nChunk >= MARKER_WITH_PARENTHESIS) {
        if (lCorpDue >= 0) {
            LONG lAt = lCorpDue - lPos;
            if (lAt >= 0 && lAt + PERSONAL_MARKER_SIZE <= (LONG)nChunk && isMarker(g_WorkBuff + lAt, cCORP))
                stampField(hFile, lCorpDue, g_WorkBuff + lAt, cNewCorp);
            lCorpDue = -1;
        }
        for (UINT k = 0; k + MARKER_WITH_PARENTHESIS <= nChunk; k++) {
            // The next parenthesis where a field may follow; a megabyte of
            // program is mostly none.
            const char* pParen = (const char*)memchr(g_WorkBuff + k, '(', nChunk - MARKER_WITH_PARENTHESIS + 1 - k);
            if (!pParen) break;
            k = (UINT)(pParen - g_WorkBuff);
            if (!bUserStamped && isMarker(g_WorkBuff + k + 1, cUSER)) {
                stampField(hFile, lPos + (LONG)k + 1, g_WorkBuff + k + 1, cNewUser);
                bUserStamped = TRUE;
                k += PERSONAL_MARKER_SIZE;
                if (k + MARKER_WITH_PARENTHESIS > nChunk) {
                    lCorpDue = lPos + (LONG)k + 1;
                    continue;
                }
            }
            // Its own parenthesis at k, or the user field's last byte.
            if (isMarker(g_WorkBuff + k + 1, cCORP)) {
                stampField(hFile, lPos + (LONG)k + 1, g_WorkBuff + k + 1, cNewCorp);
                k += PERSONAL_MARKER_SIZE;
            }
        }

        // The next chunk begins 40 bytes early, so that a field across the
        // end of this one is seen whole there.
        lPos += (LONG)nChunk - PERSONAL_MARKER_SIZE;
        _llseek(hFile, lPos, 0);
        nToggle = (INT16)((nToggle + 1) & 3);
        wsprintf(cAction, "%s %s", (LPCSTR)cStatus, (LPCSTR)cToggle[nToggle]);
        setAction(cAction);
        nChunk = readChunk(hFile);
    }
    _lclose(hFile);
    return bUserStamped ? 1 : 2;
}

BOOL AddVK4Association(LPKVINSTALL ped) {
    char cViewer[16];
    char cSuffix[16];
    char cSection[32];
    char cKey[16];
    char cProgram[KV_PATH_SIZE];
    char cText[KV_PATH_SIZE + 16];

    if (!g_cHome[0]) return TRUE;
    if (!LoadString(ped->hInst, IDS_VIEWER_PROGRAM, cViewer, sizeof cViewer) ||
        !LoadString(ped->hInst, IDS_ASSOCIATION_SUFFIX, cSuffix, sizeof cSuffix) ||
        !LoadString(ped->hInst, IDS_EXTENSIONS_SECTION, cSection, sizeof cSection) ||
        !LoadString(ped->hInst, IDS_DOCUMENT_EXTENSION, cKey, sizeof cKey))
        return TRUE;
    if (!joinPath(cProgram, g_cHome, cViewer)) return TRUE;
    wsprintf(cText, "%s %s", (LPCSTR)cProgram, (LPCSTR)cSuffix);
    // Documents that would not open with the viewer are told, and so is a
    // WIN.INI whose disk does not take the entry when it is written back.
    if (!WriteProfileString(cSection, cKey, cText)) {
        char cWinIni[KV_PATH_SIZE + 8];
        wsprintf(cWinIni, "%s\\WIN.INI", (LPSTR)g_cWindowDir);
        errorMsgStr(ped->hInst, IDS_WRITE_FAILED, cWinIni);
        return FALSE;
    }
    return flushWinIni(ped);
}

}  // extern "C"
