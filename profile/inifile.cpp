// The in-memory profile file.
//
// The image is the file's text followed by zero bytes up to its capacity, so
// the text is always zero-terminated and every scan is bounded by it. A line
// is the text up to the next CR; the line after it starts two bytes past the
// CR, the CR LF of a DOS text file. Scans walk the lines from the start of
// the text and re-parse each one into the four line buffers; nothing is
// indexed, which suits files of a few kilobytes and a few edits per opening.
//
// Offsets are counted in 32 bits inside this module: a scan that runs past
// the last line of a text of 65534 bytes would wrap a 16-bit offset to 0 and
// start over.
#include "profile/inifile.h"

#include <string.h>
#include <win16/dosrt.h>

namespace {

// Parts of the last line read that did not fit their buffer. Such a name or
// value is never taken as equal to anything: the cut copy could equal a
// request that the whole text does not.
const UINT IL_CUT_NAME = 1;   // section name or key
const UINT IL_CUT_VALUE = 2;  // value

// The line buffer keeps room for the CR LF and the terminator.
const UINT IL_LINECHARS = IL_LINEBUFSIZE - 3;
const UINT IL_FIELDCHARS = IL_LINEBUFSIZE - 1;

// Longest bare section name: CR LF CR LF, the brackets and CR LF around it
// must fit the header's 256-byte buffer.
const UINT IL_MAXSECTIONNAME = IL_LINEBUFSIZE - 9;

// Characters of the line at lpText, up to its CR or the zero byte that ends
// the text.
UINT ilLineChars(LPCSTR lpText) {
    UINT nChars = 0;
    while (lpText[nChars] != 0 && lpText[nChars] != '\r') nChars++;
    return nChars;
}

// Copies a field into a 256-byte buffer, cut to what it holds; TRUE when
// the field had to be cut.
BOOL ilCopyField(LPSTR lpBuf, LPCSTR lpFrom, UINT nLen) {
    UINT nCopy = nLen < IL_FIELDCHARS ? nLen : IL_FIELDCHARS;
    memcpy(lpBuf, lpFrom, nCopy);
    lpBuf[nCopy] = 0;
    return nCopy < nLen;
}

// Parses the line at lpText into the four buffers and returns its class.
// The fields are taken from the image itself, so a line too long for the
// line buffer is still classed by its whole text; what does not fit a
// buffer is cut there and reported through lpuiCut.
UINT ilReadLine(LPIFINFO lpIF, LPCSTR lpText, UINT* lpuiCut) {
    UINT nChars = ilLineChars(lpText);
    UINT nCopy = nChars < IL_LINECHARS ? nChars : IL_LINECHARS;
    UINT i, j;

    *lpuiCut = 0;
    memset(lpIF->lpRLBuf, 0, IL_LINEBUFSIZE);
    memset(lpIF->lpSecBuf, 0, IL_LINEBUFSIZE);
    memset(lpIF->lpKeyBuf, 0, IL_LINEBUFSIZE);
    memset(lpIF->lpValBuf, 0, IL_LINEBUFSIZE);
    memcpy(lpIF->lpRLBuf, lpText, nCopy);
    lpIF->lpRLBuf[nCopy] = '\r';
    lpIF->lpRLBuf[nCopy + 1] = '\n';

    // Control characters count as blanks; bytes with the high bit set are
    // national characters and belong to the text.
    i = 0;
    while (i < nChars && (BYTE)lpText[i] <= ' ') i++;
    if (i == nChars) return ILRL_BLANK;
    if (lpText[i] == ';') return ILRL_COMMENT;
    if (lpText[i] == '[') {
        for (j = i + 1; j < nChars && lpText[j] != ']'; j++) {
        }
        if (j < nChars) {
            if (ilCopyField(lpIF->lpSecBuf, lpText + i + 1, j - i - 1)) *lpuiCut |= IL_CUT_NAME;
            ilCopyField(lpIF->lpValBuf, lpText + i + 1, j - i - 1);
            return ILRL_SECTION;
        }
        // A bracket that is never closed makes no header: the line is read
        // as any other.
    }
    for (j = i; j < nChars && lpText[j] != '='; j++) {
    }
    if (j == nChars) return 0;
    if (ilCopyField(lpIF->lpKeyBuf, lpText + i, j - i)) *lpuiCut |= IL_CUT_NAME;
    if (ilCopyField(lpIF->lpValBuf, lpText + j + 1, nChars - j - 1)) *lpuiCut |= IL_CUT_VALUE;
    return ILRL_KEY | ILRL_VALUE;
}

// Offset of the line after the one at dwOffset. A line takes two bytes more
// than its characters, so the last line of a text without a final break
// carries the scan past the end, which ends it. A zero byte inside the text
// ends the scan where it stands: what follows it is kept but never read.
DWORD ilNextLine(LPIFINFO lpIF, DWORD dwOffset) {
    UINT nChars = ilLineChars(lpIF->lpMemFile + dwOffset);
    if (lpIF->lpMemFile[dwOffset + nChars] == 0 && dwOffset + nChars < lpIF->uiFileSize)
        return dwOffset + nChars;
    return dwOffset + nChars + 2;
}

BOOL ilScanGoesOn(LPIFINFO lpIF, DWORD dwOffset) {
    return dwOffset < lpIF->uiFileSize && lpIF->lpMemFile[dwOffset] != 0;
}

// Finds the first header of a name (exact, case-sensitive). lpdwAt receives
// the header's offset, or the offset where the scan ended, never beyond the
// end of the text.
BOOL ilFindSection(LPIFINFO lpIF, LPCSTR lpSection, DWORD* lpdwAt) {
    DWORD dwOffset = 0;
    UINT uiCut;

    if (lpSection == NULL) {
        *lpdwAt = lpIF->uiFileSize;
        return FALSE;
    }
    while (ilScanGoesOn(lpIF, dwOffset)) {
        if (ilReadLine(lpIF, lpIF->lpMemFile + dwOffset, &uiCut) == ILRL_SECTION && !(uiCut & IL_CUT_NAME) &&
            lstrcmp(lpSection, lpIF->lpSecBuf) == 0) {
            *lpdwAt = dwOffset;
            return TRUE;
        }
        dwOffset = ilNextLine(lpIF, dwOffset);
    }
    *lpdwAt = dwOffset < lpIF->uiFileSize ? dwOffset : lpIF->uiFileSize;
    return FALSE;
}

// Finds a key line: in the first section of the name when one is given, in
// the whole text otherwise; with the given value, or any value when none is.
BOOL ilFindKey(LPIFINFO lpIF, LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpValue, DWORD* lpdwAt) {
    BOOL fInSection = lpSection != NULL && *lpSection != 0;
    BOOL fAnyValue = lpValue == NULL || *lpValue == 0;
    DWORD dwOffset = 0;
    UINT nClass, uiCut;

    if (lpKey == NULL) return FALSE;
    if (fInSection) {
        if (!ilFindSection(lpIF, lpSection, &dwOffset)) return FALSE;
        dwOffset = ilNextLine(lpIF, dwOffset);
    }
    while (ilScanGoesOn(lpIF, dwOffset)) {
        nClass = ilReadLine(lpIF, lpIF->lpMemFile + dwOffset, &uiCut);
        if (nClass == (ILRL_KEY | ILRL_VALUE)) {
            if (!(uiCut & IL_CUT_NAME) && lstrcmp(lpKey, lpIF->lpKeyBuf) == 0 &&
                (fAnyValue || (!(uiCut & IL_CUT_VALUE) && lstrcmp(lpValue, lpIF->lpValBuf) == 0))) {
                *lpdwAt = dwOffset;
                return TRUE;
            }
        } else if (nClass == ILRL_SECTION && fInSection) {
            return FALSE;
        }
        dwOffset = ilNextLine(lpIF, dwOffset);
    }
    return FALSE;
}

BOOL ilFits(LPIFINFO lpIF, DWORD dwMore) { return (DWORD)lpIF->uiFileSize + dwMore <= IL_MAXFILESIZE; }

// Inserts nLen bytes at dwAt (at most the text's length); the caller has
// made sure that they fit.
void ilInsert(LPIFINFO lpIF, DWORD dwAt, LPCSTR lpText, UINT nLen) {
    memmove(lpIF->lpMemFile + dwAt + nLen, lpIF->lpMemFile + dwAt, lpIF->uiFileSize - dwAt);
    memcpy(lpIF->lpMemFile + dwAt, lpText, nLen);
    lpIF->uiFileSize = (UINT)(lpIF->uiFileSize + nLen);
}

// Removes the bytes from dwFrom up to dwTo and zeroes what they vacate, so
// that everything after the text stays zero.
void ilRemove(LPIFINFO lpIF, DWORD dwFrom, DWORD dwTo) {
    UINT nLen = (UINT)(dwTo - dwFrom);
    memmove(lpIF->lpMemFile + dwFrom, lpIF->lpMemFile + dwTo, lpIF->uiFileSize - dwTo);
    memset(lpIF->lpMemFile + lpIF->uiFileSize - nLen, 0, nLen);
    lpIF->uiFileSize = (UINT)(lpIF->uiFileSize - nLen);
}

BOOL ilAddSection(LPIFINFO lpIF, LPCSTR lpszSection) {
    char cHeader[IL_LINEBUFSIZE];
    LPCSTR lpOpen;
    DWORD dwAt;
    size_t nName;
    UINT nLen;

    if (lpszSection == NULL || ilFindSection(lpIF, lpszSection, &dwAt)) return FALSE;
    nName = strlen(lpszSection);
    lpOpen = strchr(lpszSection, '[');
    if (lpOpen != NULL && strchr(lpOpen + 1, ']') != NULL) {
        // The caller formatted the header itself: it goes in as it stands.
        if (nName > IL_FIELDCHARS) return FALSE;
        lstrcpy(cHeader, lpszSection);
    } else {
        // A longer name is refused rather than cut: a cut name would make
        // another section than the one asked for.
        if (nName > IL_MAXSECTIONNAME) return FALSE;
        wsprintf(cHeader, "\r\n\r\n[%s]\r\n", lpszSection);
    }
    nLen = (UINT)strlen(cHeader);
    if (!ilFits(lpIF, nLen)) return FALSE;
    ilInsert(lpIF, lpIF->uiFileSize, cHeader, nLen);
    return TRUE;
}

// Where a line that goes first in the section of the header at dwHeader is
// inserted, and the part of the header's line break that must go in front
// of it: a header that ends the text, or stands before the zero byte that
// ends it, has no complete break to insert behind.
DWORD ilAfterHeader(LPIFINFO lpIF, DWORD dwHeader, LPCSTR* lplpBreak) {
    DWORD dwEnd = dwHeader + ilLineChars(lpIF->lpMemFile + dwHeader);
    LPCSTR lpMem = lpIF->lpMemFile;

    if (lpMem[dwEnd] == '\r' && dwEnd + 1 < lpIF->uiFileSize && lpMem[dwEnd + 1] != 0) {
        *lplpBreak = "";
        return dwEnd + 2;
    }
    if (lpMem[dwEnd] == '\r') {
        *lplpBreak = "\n";
        return dwEnd + 1;
    }
    *lplpBreak = "\r\n";
    return dwEnd;
}

BOOL ilAddKeyString(LPIFINFO lpIF, LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue) {
    char cLine[IL_LINEBUFSIZE];
    LPCSTR lpBreak;
    DWORD dwHeader, dwAt;
    UINT nBreak, nLen;

    if (lpszKey == NULL || lpszValue == NULL) return FALSE;
    if (!ilFindSection(lpIF, lpszSection, &dwHeader)) ilAddSection(lpIF, lpszSection);
    if (!ilFindSection(lpIF, lpszSection, &dwHeader)) return FALSE;
    // The line with its "=" and CR LF must fit the 256-byte line buffer; a
    // longer one is refused, not cut, since a cut value is a wrong value.
    if (strlen(lpszKey) + strlen(lpszValue) + 3 > IL_FIELDCHARS) return FALSE;
    if (*lpszValue != 0)
        wsprintf(cLine, "%s=%s\r\n", lpszKey, lpszValue);
    else
        wsprintf(cLine, "%s=\r\n", lpszKey);
    nLen = (UINT)strlen(cLine);
    dwAt = ilAfterHeader(lpIF, dwHeader, &lpBreak);
    nBreak = (UINT)strlen(lpBreak);
    if (!ilFits(lpIF, (DWORD)nBreak + nLen)) return FALSE;
    ilInsert(lpIF, dwAt, lpBreak, nBreak);
    ilInsert(lpIF, dwAt + nBreak, cLine, nLen);
    return TRUE;
}

// A name of the form "~IL00000.TMP" that nothing in the directory uses yet.
// szDir is an OEM path ending in a backslash.
BOOL ilSpareName(LPCSTR szDir, LPSTR szName) {
    UINT n;

    if (strlen(szDir) + 12 >= OFS_MAXPATHNAME) return FALSE;
    for (n = 0; n < 1000; n++) {
        wsprintf(szName, "%s~IL%05u.TMP", szDir, n);
        if (_access(szName, 0) != 0) return TRUE;
    }
    return FALSE;
}

// A replacement under way is noted in a small profile file of the Windows
// directory while the file is not under its own name: the old file has
// stepped aside and the new one, complete, has yet to take the name. A
// machine switched off just then would find the file gone; the next start
// puts the new text in its place (ILRecoverWriteBack).
const char IL_JOURNAL[] = "~ILREPL.INI";
const char IL_JOURNAL_SECTION[] = "Replace";

BOOL ilJournalPath(LPSTR szPath) {
    UINT n = GetWindowsDirectory(szPath, OFS_MAXPATHNAME);
    if (n == 0 || n + 1 + sizeof IL_JOURNAL > OFS_MAXPATHNAME) return FALSE;
    if (szPath[n - 1] != '\\') lstrcat(szPath, "\\");
    lstrcat(szPath, IL_JOURNAL);
    return TRUE;
}

// One write of one small file; its last line tells that it is whole.
BOOL ilWriteNote(LPCSTR szFile, LPCSTR szNew, LPCSTR szOld) {
    char szJournal[OFS_MAXPATHNAME];
    char szNote[3 * OFS_MAXPATHNAME + 48];
    OFSTRUCT of;
    HFILE hf;
    UINT nNote;

    if (!ilJournalPath(szJournal)) return FALSE;
    wsprintf(szNote, "[%s]\r\nFile=%s\r\nNew=%s\r\nOld=%s\r\nEnd=1\r\n", (LPCSTR)IL_JOURNAL_SECTION, szFile, szNew,
             szOld);
    nNote = (UINT)strlen(szNote);
    hf = OpenFile(szJournal, &of, OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE);
    if (hf == HFILE_ERROR) return FALSE;
    BOOL fWritten = _lwrite(hf, szNote, nNote) == nNote;
    if (_lclose(hf) == HFILE_ERROR) fWritten = FALSE;
    if (!fWritten) _unlink(szJournal);
    return fWritten;
}

void ilRemoveNote(void) {
    char szJournal[OFS_MAXPATHNAME];
    if (ilJournalPath(szJournal)) _unlink(szJournal);
}

// TRUE when uiSize bytes take no more clusters of the drive of szPath (an
// OEM full path) than lOldSize bytes do.
BOOL ilFitsOwnClusters(LPCSTR szPath, LONG lOldSize, UINT uiSize) {
    struct diskfree_t space;
    char cDrive = szPath[0];
    DWORD dwCluster;

    if (cDrive >= 'a' && cDrive <= 'z') cDrive = (char)(cDrive - ('a' - 'A'));
    if (cDrive < 'A' || cDrive > 'Z' || szPath[1] != ':' || lOldSize < 0) return FALSE;
    if (_dos_getdiskfree((UINT)(cDrive - 'A' + 1), &space) != 0) return FALSE;
    dwCluster = (DWORD)space.sectors_per_cluster * space.bytes_per_sector;
    if (dwCluster == 0) return FALSE;
    return ((DWORD)uiSize + dwCluster - 1) / dwCluster <= ((DWORD)lOldSize + dwCluster - 1) / dwCluster;
}

// The new text over the old one in the file itself, which is then cut to the
// text's length. It takes no cluster the file does not hold already.
BOOL ilRewriteInPlace(LPIFINFO lpIF) {
    OFSTRUCT of;
    HFILE hf = OpenFile(lpIF->szFileName, &of, OF_WRITE | OF_SHARE_EXCLUSIVE);
    BOOL fDone;

    if (hf == HFILE_ERROR) return FALSE;
    fDone = lpIF->uiFileSize == 0 || _lwrite(hf, lpIF->lpMemFile, lpIF->uiFileSize) == lpIF->uiFileSize;
    // A write of nothing sets the file's length to the position.
    if (fDone) fDone = _lwrite(hf, lpIF->lpMemFile, 0) == 0;
    if (_lclose(hf) == HFILE_ERROR) fDone = FALSE;
    return fDone;
}

// Writes the image back. The new text goes into a new file beside the old
// one first; the old file is put aside under a spare name, the new one takes
// its name, and only then is the old one deleted. A failure on the way
// leaves the old file under its own name, so the file on disk holds either
// the old text or the whole new one.
//
// A full disk has no room for the second copy. When the new text fits the
// clusters the old file holds, it is then written over the old one in
// place: an edit of WIN.INI lost without a word on a full disk is worse
// than a rewrite that only a crash in the middle of one write can spoil.
BOOL ilWriteBack(LPIFINFO lpIF) {
    OFSTRUCT of, ofNew;
    char szDir[OFS_MAXPATHNAME], szNew[OFS_MAXPATHNAME], szOld[OFS_MAXPATHNAME];
    LPSTR lpSlash;
    HFILE hf;
    UINT uiAttr = 0;
    BOOL fHadFile;
    UINT nWritten;
    LONG lOldSize = -1;

    // The file must be one we may replace: not read-only, and not open
    // elsewhere (the exclusive share mode the plain rewrite asks for). This
    // also finds it the way it was found when read.
    hf = OpenFile(lpIF->szFileName, &of, OF_WRITE | OF_SHARE_EXCLUSIVE);
    if (hf != HFILE_ERROR) {
        lOldSize = _llseek(hf, 0, 2);
        _lclose(hf);
        fHadFile = TRUE;
        if (_dos_getfileattr(of.szPathName, &uiAttr) != 0) uiAttr = 0;
    } else if (of.nErrCode == ERROR_FILE_NOT_FOUND) {
        // Deleted since it was read: the write-back makes it again.
        if (OpenFile(lpIF->szFileName, &of, OF_PARSE) == HFILE_ERROR) return FALSE;
        fHadFile = FALSE;
    } else {
        return FALSE;
    }

    // The full path is in the OEM set, as DOS takes it; the new file is
    // opened by that path as it stands.
    lstrcpy(szDir, of.szPathName);
    lpSlash = strrchr(szDir, '\\');
    if (lpSlash == NULL) return FALSE;
    lpSlash[1] = 0;
    if (!ilSpareName(szDir, szNew)) return FALSE;
    memset(&ofNew, 0, sizeof ofNew);
    ofNew.cBytes = sizeof ofNew;
    lstrcpy(ofNew.szPathName, szNew);
    hf = OpenFile(szNew, &ofNew, OF_REOPEN | OF_CREATE | OF_SHARE_EXCLUSIVE);
    if (hf == HFILE_ERROR) return FALSE;
    nWritten = _lwrite(hf, lpIF->lpMemFile, lpIF->uiFileSize);
    if (_lclose(hf) == HFILE_ERROR || nWritten != lpIF->uiFileSize) {
        _unlink(szNew);
        // A short count, with no error, is a full disk.
        if (fHadFile && nWritten != (UINT)HFILE_ERROR && nWritten < lpIF->uiFileSize &&
            ilFitsOwnClusters(of.szPathName, lOldSize, lpIF->uiFileSize))
            return ilRewriteInPlace(lpIF);
        return FALSE;
    }
    // A hidden or system profile file stays one.
    if (uiAttr & (_A_HIDDEN | _A_SYSTEM)) _dos_setfileattr(szNew, (uiAttr & (_A_HIDDEN | _A_SYSTEM)) | _A_ARCH);

    if (!fHadFile) {
        if (_rename(szNew, of.szPathName) != 0) {
            _unlink(szNew);
            return FALSE;
        }
        return TRUE;
    }
    if (!ilSpareName(szDir, szOld)) {
        _unlink(szNew);
        return FALSE;
    }
    // Without room for the note (a full disk) the replacement goes on
    // unnoted, as it went before there was one.
    BOOL fNoted = ILNoteReplacement(of.szPathName, szNew, szOld);
    if (_rename(of.szPathName, szOld) != 0) {
        _unlink(szNew);
        if (fNoted) ILForgetReplacement();
        return FALSE;
    }
    if (_rename(szNew, of.szPathName) != 0) {
        // Put back, the old text is the file again. Where even that fails,
        // both texts and the note stay, for the note's next reading to put
        // the file back under its name.
        if (_rename(szOld, of.szPathName) == 0) {
            _unlink(szNew);
            if (fNoted) ILForgetReplacement();
        }
        return FALSE;
    }
    // The new text is in place; a copy of the old one that cannot be deleted
    // is only a stray file.
    _unlink(szOld);
    if (fNoted) ILForgetReplacement();
    return TRUE;
}

// The image and the line buffers, in the order they are allocated.
const UINT IL_BLOCKS = 5;

LPSTR* ilBlock(LPIFINFO lpIF, UINT n) {
    switch (n) {
        case 0: return &lpIF->lpMemFile;
        case 1: return &lpIF->lpRLBuf;
        case 2: return &lpIF->lpSecBuf;
        case 3: return &lpIF->lpKeyBuf;
        default: return &lpIF->lpValBuf;
    }
}

// Releases whatever blocks the record holds, then the record itself.
void ilRelease(HANDLE hINIFile, LPIFINFO lpIF) {
    UINT n;
    HGLOBAL hBlock;

    for (n = 0; n < IL_BLOCKS; n++) {
        LPSTR* lplpBlock = ilBlock(lpIF, n);
        if (*lplpBlock == NULL) continue;
        hBlock = GlobalHandle(*lplpBlock);
        GlobalUnlock(hBlock);
        GlobalFree(hBlock);
        *lplpBlock = NULL;
    }
    GlobalUnlock(hINIFile);
    GlobalFree(hINIFile);
}

// Allocates the record, the image and the four buffers, zero-filled. The
// record comes back locked.
HANDLE ilAllocate(LPIFINFO* lplpIF) {
    HANDLE hINIFile;
    LPIFINFO lpIF;
    HGLOBAL hBlock;
    UINT n;

    hINIFile = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IFINFO));
    if (hINIFile == 0) return 0;
    lpIF = (LPIFINFO)GlobalLock(hINIFile);
    if (lpIF == NULL) {
        GlobalFree(hINIFile);
        return 0;
    }
    for (n = 0; n < IL_BLOCKS; n++) {
        hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n == 0 ? (DWORD)IL_MAXFILESIZE + 1 : IL_LINEBUFSIZE);
        *ilBlock(lpIF, n) = hBlock != 0 ? (LPSTR)GlobalLock(hBlock) : NULL;
        if (*ilBlock(lpIF, n) == NULL) {
            if (hBlock != 0) GlobalFree(hBlock);
            ilRelease(hINIFile, lpIF);
            return 0;
        }
    }
    *lplpIF = lpIF;
    return hINIFile;
}

}  // namespace

extern "C" {

BOOL ILNoteReplacement(LPCSTR szFile, LPCSTR szNew, LPCSTR szOld) { return ilWriteNote(szFile, szNew, szOld); }

void ILForgetReplacement(void) { ilRemoveNote(); }

void ILRecoverWriteBack(void) {
    char szJournal[OFS_MAXPATHNAME];
    char szFile[OFS_MAXPATHNAME], szNew[OFS_MAXPATHNAME], szOld[OFS_MAXPATHNAME];

    char szEnd[4];

    if (!ilJournalPath(szJournal) || _access(szJournal, 0) != 0) return;
    // A note cut short names nothing for sure.
    GetPrivateProfileString(IL_JOURNAL_SECTION, "End", "", szEnd, sizeof szEnd, szJournal);
    if (lstrcmp(szEnd, "1") != 0) {
        _unlink(szJournal);
        return;
    }
    GetPrivateProfileString(IL_JOURNAL_SECTION, "File", "", szFile, sizeof szFile, szJournal);
    GetPrivateProfileString(IL_JOURNAL_SECTION, "New", "", szNew, sizeof szNew, szJournal);
    GetPrivateProfileString(IL_JOURNAL_SECTION, "Old", "", szOld, sizeof szOld, szJournal);
    if (szFile[0] && _access(szFile, 0) != 0) {
        // Cut short between the two renames: the new text is whole.
        if (!(szNew[0] && _rename(szNew, szFile) == 0) && szOld[0]) _rename(szOld, szFile);
    }
    if (szFile[0] && _access(szFile, 0) == 0) {
        // With the file under its name, what is left beside it is stray.
        if (szNew[0]) _unlink(szNew);
        // A file that was read-only stepped aside as it was.
        if (szOld[0] && _unlink(szOld) != 0 && _dos_setfileattr(szOld, _A_NORMAL) == 0) _unlink(szOld);
    } else if (szFile[0] && ((szNew[0] && _access(szNew, 0) == 0) || (szOld[0] && _access(szOld, 0) == 0))) {
        // Not back yet, and a text of it is still there: the note stays for
        // the next try.
        return;
    }
    _unlink(szJournal);
}

// Whether a name is WIN.INI's, as DOS spells both out in full.
static BOOL ilIsWinIni(LPCSTR lpFileName) {
    char szWinIni[IL_FILENAMESIZE + 8];
    OFSTRUCT ofName, ofWinIni;
    UINT n = GetWindowsDirectory(szWinIni, IL_FILENAMESIZE);
    if (n == 0 || n >= IL_FILENAMESIZE) return FALSE;
    lstrcat(szWinIni, szWinIni[n - 1] == '\\' ? "WIN.INI" : "\\WIN.INI");
    if (OpenFile(lpFileName, &ofName, OF_PARSE) == HFILE_ERROR || OpenFile(szWinIni, &ofWinIni, OF_PARSE) == HFILE_ERROR)
        return FALSE;
    return lstrcmpi(ofName.szPathName, ofWinIni.szPathName) == 0;
}

HANDLE ILOpenINIFile(LPCSTR lpFileName) {
    OFSTRUCT of;
    HFILE hf;
    LONG lSize;
    HANDLE hINIFile;
    LPIFINFO lpIF;

    ILRecoverWriteBack();

    // Windows holds WIN.INI in memory: have it written out, so that the text
    // read from disk holds every change made through the profile functions.
    // When it cannot be, WIN.INI on the disk lacks them, and an image of it
    // written back would lose them for good: it is not opened.
    BOOL bWinIniWritten = WriteProfileString(NULL, NULL, NULL);

    // A longer path could only be kept cut, which would name another file.
    if (lpFileName == NULL || *lpFileName == 0 || strlen(lpFileName) >= IL_FILENAMESIZE) return 0;
    if (!bWinIniWritten && ilIsWinIni(lpFileName)) return 0;
    hf = OpenFile(lpFileName, &of, OF_READ | OF_SHARE_DENY_WRITE);
    if (hf == HFILE_ERROR) return 0;
    lSize = _llseek(hf, 0L, 2);
    if (lSize < 0 || lSize > IL_MAXFILESIZE || _llseek(hf, 0L, 0) != 0) {
        _lclose(hf);
        return 0;
    }
    hINIFile = ilAllocate(&lpIF);
    if (hINIFile == 0) {
        _lclose(hf);
        return 0;
    }
    lpIF->uiFileSize = (UINT)lSize;
    lstrcpy(lpIF->szFileName, lpFileName);
    if (_lread(hf, lpIF->lpMemFile, (UINT)lSize) != (UINT)lSize) {
        _lclose(hf);
        ilRelease(hINIFile, lpIF);
        return 0;
    }
    lpIF->lpMemFile[lSize] = 0;
    _lclose(hf);
    GlobalUnlock(hINIFile);
    return hINIFile;
}

UINT ILHReadLine(HANDLE hINIFile, LPSTR lpText) {
    LPIFINFO lpIF = (LPIFINFO)GlobalLock(hINIFile);
    UINT nClass, uiCut;

    if (lpIF == NULL) return ILRL_NOTEXT;
    // Only a line of the text can be read: a pointer elsewhere has no text.
    if (lpText == NULL || lpText < lpIF->lpMemFile || lpText >= lpIF->lpMemFile + lpIF->uiFileSize || *lpText == 0) {
        GlobalUnlock(hINIFile);
        return ILRL_NOTEXT;
    }
    nClass = ilReadLine(lpIF, lpText, &uiCut);
    GlobalUnlock(hINIFile);
    return nClass;
}

BOOL ILIsExistSection(HANDLE hINIFile, LPCSTR lpSection, UINT* lpuiIndex) {
    LPIFINFO lpIF = (LPIFINFO)GlobalLock(hINIFile);
    DWORD dwAt;
    BOOL fFound;

    if (lpIF == NULL) return FALSE;
    fFound = ilFindSection(lpIF, lpSection, &dwAt);
    if (lpuiIndex != NULL) *lpuiIndex = (UINT)dwAt;
    GlobalUnlock(hINIFile);
    return fFound;
}

BOOL ILIsExistKey(HANDLE hINIFile, LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpValue, UINT* lpuiIndex) {
    LPIFINFO lpIF = (LPIFINFO)GlobalLock(hINIFile);
    DWORD dwAt;
    BOOL fFound;

    if (lpIF == NULL) return FALSE;
    fFound = ilFindKey(lpIF, lpSection, lpKey, lpValue, &dwAt);
    if (fFound && lpuiIndex != NULL) *lpuiIndex = (UINT)dwAt;
    GlobalUnlock(hINIFile);
    return fFound;
}

BOOL ILDeleteKey(HANDLE hINIFile, LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue, UINT uiFlags) {
    LPIFINFO lpIF = (LPIFINFO)GlobalLock(hINIFile);
    DWORD dwAt, dwEnd;

    (void)uiFlags;  // reserved
    if (lpIF == NULL) return FALSE;
    if (!ilFindKey(lpIF, lpszSection, lpszKey, lpszValue, &dwAt)) {
        GlobalUnlock(hINIFile);
        return FALSE;
    }
    dwEnd = dwAt + ilLineChars(lpIF->lpMemFile + dwAt);
    if (lpIF->lpMemFile[dwEnd] == '\r') {
        // The line and its break; a CR that ends the text goes alone.
        dwEnd += 2;
        ilRemove(lpIF, dwAt, dwEnd < lpIF->uiFileSize ? dwEnd : lpIF->uiFileSize);
    } else {
        // The last line, without a break of its own: the break in front of it
        // goes with it, so that the text again ends without one.
        ilRemove(lpIF, dwAt >= 2 ? dwAt - 2 : 0, dwEnd);
    }
    GlobalUnlock(hINIFile);
    return TRUE;
}

BOOL ILAddSection(HANDLE hINIFile, LPCSTR lpszSection) {
    LPIFINFO lpIF = (LPIFINFO)GlobalLock(hINIFile);
    BOOL fAdded;

    if (lpIF == NULL) return FALSE;
    fAdded = ilAddSection(lpIF, lpszSection);
    GlobalUnlock(hINIFile);
    return fAdded;
}

BOOL ILAddKeyString(HANDLE hINIFile, LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue) {
    LPIFINFO lpIF = (LPIFINFO)GlobalLock(hINIFile);
    BOOL fAdded;

    if (lpIF == NULL) return FALSE;
    fAdded = ilAddKeyString(lpIF, lpszSection, lpszKey, lpszValue);
    GlobalUnlock(hINIFile);
    return fAdded;
}

BOOL ILCloseINIFile(HANDLE hINIFile) {
    LPIFINFO lpIF = (LPIFINFO)GlobalLock(hINIFile);
    BOOL fWritten;

    if (lpIF == NULL) return FALSE;
    fWritten = ilWriteBack(lpIF);
    ilRelease(hINIFile, lpIF);
    return fWritten;
}

BOOL ILCleanUp(HANDLE hINIFile) {
    LPIFINFO lpIF = (LPIFINFO)GlobalLock(hINIFile);

    if (lpIF == NULL) return FALSE;
    ilRelease(hINIFile, lpIF);
    return TRUE;
}

}  // extern "C"
