// One file of the install script put in place: disk, paths, directory, the
// replace question, and the copy or expansion.
#include "engine/transfer.h"

#include <string.h>

#include <win16/dcl.h>
#include <win16/dosrt.h>

#include "bootstrap/srcpath.h"
#include "engine/installscript.h"
#include "profile/inifile.h"
#include "progress/conflict.h"
#include "progress/status.h"
#include "res/resource_ids.h"
#include "shell/dlgutil.h"

extern "C" {
thread_local INT16 s_nDisk = -1;
thread_local HFILE hInFile = HFILE_ERROR;
thread_local HFILE hOutFile = HFILE_ERROR;
thread_local BOOL s_bSilentDecompress;
thread_local BOOL s_bWriteError;
thread_local char s_cFileUTime[KV_PATH_SIZE];
thread_local UINT s_udate;
thread_local UINT s_utime;
}

// Set when reading the source failed. A failed read ends the input as its
// end does; without this a copy cut short would count as done.
static thread_local BOOL s_bReadError;
// The file's size as its entry declares it, which bounds what the transfer
// may write (a damaged or hostile stream could expand without end), and
// what it wrote so far; s_bTooLong once it would have written more.
static thread_local LONG s_lDeclared;
static thread_local LONG s_lWritten;
static thread_local BOOL s_bTooLong;

namespace {

// The DOS services take paths in the OEM set.
void toOem(LPCSTR cAnsi, LPSTR cOem) {
    lstrcpyn(cOem, cAnsi, KV_PATH_SIZE);
    AnsiToOem(cOem, cOem);
}

BOOL isDirectory(LPCSTR cOem) {
    struct _stat st;
    return _stat(cOem, &st) == 0 && (st.st_mode & _S_IFDIR);
}

BOOL asksBeforeReplacing(INT16 nWhichDir) {
    // The directories other products share; the target directory is ours.
    return nWhichDir == BASEDIR_WINDOWSDIR || nWhichDir == BASEDIR_WINDOWSSYSDIR || nWhichDir == BASEDIR_PFB_DIR ||
           nWhichDir == BASEDIR_PFM_DIR;
}

// The bytes done so far grow by n, held at the largest count they can
// hold: a script may declare sizes that add up beyond it.
void addDone(LONG n) {
    long long lDone = (long long)g_ldone + n;
    g_ldone = lDone > 0x7FFFFFFFLL ? 0x7FFFFFFF : (LONG)lDone;
}

void redrawBar(void) {
    if (g_hWndStatus && !s_bSilentDecompress) setStatus(g_ldone, g_ltotalbytes);
}

void closeSource(void) {
    if (hInFile != HFILE_ERROR) _lclose(hInFile);
    hInFile = HFILE_ERROR;
}

// The box of a failed write. It comes from inside the decompressor, with
// whatever window is up at the time, so it has no owner.
void showWriteError(INT16 nError) {
    char cFormat[256];
    char cCaption[80];
    char cPath[OFS_MAXPATHNAME];
    char cText[1024];
    if (!LoadString(g_hLibrary, IDS_WRITE_ERROR, cFormat, sizeof cFormat)) return;
    LoadString(g_hLibrary, IDS_INSTALLER_TITLE, cCaption, sizeof cCaption);
    cPath[0] = 0;
    if (g_ped) OemToAnsi(g_ped->sofOut.szPathName, cPath);
    wsprintf(cText, cFormat, nError, (LPCSTR)cPath);
    MessageBox(0, cText, cCaption, MB_SYSTEMMODAL | MB_ICONINFORMATION);
}

// The path of one of the transfer's own names in the directory of
// cTargetOem; FALSE when it does not fit a path.
BOOL sparePath(LPCSTR cTargetOem, LPCSTR cName, LPSTR cSpare) {
    LPCSTR lpSlash = strrchr(cTargetOem, '\\');
    if (!lpSlash) return FALSE;
    size_t nDir = (size_t)(lpSlash + 1 - cTargetOem);
    if (nDir + strlen(cName) >= OFS_MAXPATHNAME) return FALSE;
    memcpy(cSpare, cTargetOem, nDir);
    lstrcpy(cSpare + nDir, cName);
    return TRUE;
}

// A target of either name would be taken for a spare of ours.
BOOL isSpareName(LPCSTR cTargetOem) {
    LPCSTR lpSlash = strrchr(cTargetOem, '\\');
    LPCSTR lpName = lpSlash ? lpSlash + 1 : cTargetOem;
    return lstrcmpi(lpName, SPARE_NEW_NAME) == 0 || lstrcmpi(lpName, SPARE_OLD_NAME) == 0;
}

// Deletes one of our spares, read-only or not.
void removeSpare(LPCSTR cPath) {
    if (_unlink(cPath) != 0 && _dos_setfileattr(cPath, _A_NORMAL) == 0) _unlink(cPath);
}

// Gives the file written the source's time stamp and closes both files;
// FALSE when the file written could not be closed.
BOOL closeTransfer(BOOL bRemember) {
    UINT uDate, uTime;
    if (_dos_getftime(hInFile, &uDate, &uTime) == 0) {
        if (bRemember) {
            s_udate = uDate;
            s_utime = uTime;
        }
        _dos_setftime(hOutFile, uDate, uTime);
    }
    BOOL bClosed = _lclose(hOutFile) != HFILE_ERROR;
    hOutFile = HFILE_ERROR;
    closeSource();
    return bClosed;
}

}  // namespace

extern "C" {

HFILE createSpareBeside(LPCSTR cTargetOem, LPSTR cSpare, OFSTRUCT* lpof) {
    if (isSpareName(cTargetOem) || !sparePath(cTargetOem, SPARE_NEW_NAME, cSpare)) return HFILE_ERROR;
    memset(lpof, 0, sizeof *lpof);
    lpof->cBytes = sizeof *lpof;
    lstrcpy(lpof->szPathName, cSpare);
    HFILE hFile = OpenFile(cSpare, lpof, OF_REOPEN | OF_CREATE | OF_READWRITE);
    // One that a machine switched off left behind is written over; when it
    // was left read-only, that goes first.
    if (hFile == HFILE_ERROR && _dos_setfileattr(cSpare, _A_NORMAL) == 0) {
        lstrcpy(lpof->szPathName, cSpare);
        hFile = OpenFile(cSpare, lpof, OF_REOPEN | OF_CREATE | OF_READWRITE);
    }
    return hFile;
}

// DOS renames over no file: an old one steps aside under SPARE_OLD_NAME
// first and is deleted once the new one has the name. For the moment the
// name is free, a note in the Windows directory tells the next start which
// file is which, should the machine be switched off then
// (ILRecoverWriteBack).
BOOL putSpareInPlace(LPCSTR cSpare, LPCSTR cTargetOem, BOOL bReplacing) {
    char cOld[OFS_MAXPATHNAME];
    if (!bReplacing) {
        if (_rename(cSpare, cTargetOem) == 0) return TRUE;
        removeSpare(cSpare);
        return FALSE;
    }
    if (!sparePath(cTargetOem, SPARE_OLD_NAME, cOld)) {
        removeSpare(cSpare);
        return FALSE;
    }
    // Without room for the note (a full disk) the replacement goes on
    // unnoted, as the profile editor's does.
    BOOL bNoted = ILNoteReplacement(cTargetOem, cSpare, cOld);
    if (_rename(cTargetOem, cOld) != 0) {
        // An old file that a switched-off machine left aside, and that the
        // start had no note to put back, is a stray by now.
        removeSpare(cOld);
        if (_rename(cTargetOem, cOld) != 0) {
            removeSpare(cSpare);
            if (bNoted) ILForgetReplacement();
            return FALSE;
        }
    }
    if (_rename(cSpare, cTargetOem) != 0) {
        // Put back, the old file is the target again; where even that
        // fails, the old file stays aside with the note, for the next start
        // to put back.
        removeSpare(cSpare);
        if (_rename(cOld, cTargetOem) == 0 && bNoted) ILForgetReplacement();
        return FALSE;
    }
    removeSpare(cOld);
    if (bNoted) ILForgetReplacement();
    return TRUE;
}

UINT READFILE(char* buff, UINT* size) {
    // After a write that failed, or output beyond the file's size, no more
    // input: the decompressor ends at once rather than run on to the end of
    // its data.
    if (s_bWriteError || s_bTooLong) return 0;
    if (!s_bSilentDecompress && checkForAborts()) return 0;
    UINT nRead = _lread(hInFile, buff, *size);
    if (nRead == (UINT)HFILE_ERROR) {
        s_bReadError = TRUE;
        return 0;
    }
    return nRead;
}

UINT WRITEFILE(char* buff, UINT* size) {
    UINT nWanted = *size;
    if (s_bWriteError) {
        // The decompressor runs on to the end of its data after a failed
        // write; the bar still follows it.
        if (!s_bSilentDecompress) checkForAborts();
        addDone(nWanted);
        redrawBar();
        return 0;
    }
    if (!s_bSilentDecompress && checkForAborts()) return 0;
    // A write of nothing would cut the file at the handle's position.
    if (nWanted == 0) return 0;
    if (s_bTooLong || (LONG)nWanted > s_lDeclared - s_lWritten) {
        s_bTooLong = TRUE;
        return 0;
    }
    UINT nWritten = _lwrite(hOutFile, buff, nWanted);
    if (nWritten == nWanted) {
        s_lWritten += (LONG)nWanted;
        addDone(nWanted);
        redrawBar();
        return nWanted;
    }
    s_bWriteError = TRUE;
    // A short count is a full disk, which is no DOS error.
    if (!s_bSilentDecompress) showWriteError(nWritten == (UINT)HFILE_ERROR ? _doserrno : 0);
    // The block that failed counts like those after it, so that the bar
    // still reaches the end of the file.
    addDone(nWanted);
    redrawBar();
    return 0;
}

INT16 moveOnlyfile(char* work_buff, UINT size) {
    for (;;) {
        UINT nAsked = size;
        UINT nRead = READFILE(work_buff, &nAsked);
        if (nRead == 0) {
            if (!s_bSilentDecompress && checkForAborts()) return TRANSFER_CANCELLED;
            return TRANSFER_OK;
        }
        UINT nToWrite = nRead;
        if (WRITEFILE(work_buff, &nToWrite) != nRead) return TRANSFER_WRITE;
    }
}

INT16 transferOpenFiles(INT16 eCompMethod) {
    INT16 nResult;
    s_bReadError = FALSE;
    // Start-up makes the buffer; without it nothing can be moved.
    if (!g_WorkBuff) return TRANSFER_WRITE;
    if (eCompMethod == 0) {
        nResult = moveOnlyfile(g_WorkBuff, COPY_BLOCK_SIZE);
    } else {
        switch (EXPLODE(READFILE, WRITEFILE, g_WorkBuff)) {
        case DCL_OK: nResult = TRANSFER_OK; break;
        case DCL_INVALID_DICTIONARY:
        case DCL_INVALID_MODE:
        case DCL_BAD_DATA: nResult = TRANSFER_BAD_DATA; break;
        case DCL_INPUT_ENDED:
            // The input ends early when the user stops it; otherwise the
            // stream is cut short, which is damaged data, not a full disk.
            nResult = (!s_bSilentDecompress && g_bUserCancelled) ? TRANSFER_WRITE : TRANSFER_BAD_DATA;
            break;
        default: nResult = TRANSFER_OK; break;
        }
    }
    // A source that could not be read to its end is not in place, whatever
    // the copy made of the input it got.
    if (s_bReadError && nResult != TRANSFER_CANCELLED) nResult = TRANSFER_SOURCE_OPEN;
    return nResult;
}

INT16 transferBeside(LPCSTR cTargetOem, BOOL bReplacing, INT16 eCompMethod, UINT uSourceAttributes, LONG lFinalSize,
                     BOOL bRemember) {
    char cSpare[OFS_MAXPATHNAME];
    OFSTRUCT ofSpare;

    hOutFile = createSpareBeside(cTargetOem, cSpare, &ofSpare);
    if (hOutFile == HFILE_ERROR) {
        closeSource();
        return TRANSFER_TARGET_CREATE;
    }
    s_lDeclared = lFinalSize > 0 ? lFinalSize : 0;
    s_lWritten = 0;
    s_bTooLong = FALSE;
    LONG lDoneBefore = g_ldone;
    INT16 nResult = transferOpenFiles(eCompMethod);
    // An expansion stops at a failed write now, rather than run on to the
    // end of its data; its bar still goes to the end of the file, as it did
    // then. A plain copy's stops at the block that did not fit.
    if (s_bWriteError && eCompMethod != 0 && g_ldone - lDoneBefore < s_lDeclared) {
        g_ldone = lDoneBefore;
        addDone(s_lDeclared);
        redrawBar();
    }
    // A file of another size than its entry says is not the file the disk
    // should hold: a damaged disk, told as one.
    BOOL bDamaged = s_bTooLong || (nResult == TRANSFER_OK && s_lWritten != s_lDeclared);
    s_bTooLong = FALSE;
    // A write that failed inside the decompressor leaves it reporting
    // success; a block the user's cancel kept from being written, too.
    if (s_bWriteError || (!s_bSilentDecompress && g_bUserCancelled && nResult == TRANSFER_OK))
        nResult = TRANSFER_WRITE;
    else if (bDamaged)
        nResult = eCompMethod == 0 ? TRANSFER_SOURCE_OPEN : TRANSFER_BAD_DATA;
    if (!closeTransfer(bRemember) && nResult == TRANSFER_OK) nResult = TRANSFER_WRITE;
    if (nResult != TRANSFER_OK) {
        _unlink(cSpare);
        return nResult;
    }
    // Given before it takes the name, so that the file has them from the
    // moment it is there.
    _dos_setfileattr(cSpare, uSourceAttributes);
    if (!putSpareInPlace(cSpare, cTargetOem, bReplacing)) return TRANSFER_TARGET_CREATE;
    return TRANSFER_OK;
}

INT16 decompressfile(LPKVINSTALL ped, LPCSTR cFromFile, LPCSTR cToFile, INT16 eCompMethod, INT16 nWhichDir,
                     LONG lfinalsize) {
    char cFromOem[KV_PATH_SIZE];
    char cToOem[KV_PATH_SIZE];
    struct _stat stFrom, stTo;
    UINT uSourceAttributes = 0;

    // Only a target made by this transfer is to get its time stamp back after
    // the viewer's stamp: a file kept at the user's wish names none, rather
    // than the file before it.
    s_cFileUTime[0] = 0;
    // Once a write has failed every transfer fails, before it touches
    // anything.
    if (s_bWriteError) return TRANSFER_WRITE;

    toOem(cFromFile, cFromOem);
    toOem(cToFile, cToOem);
    if (_stat(cFromOem, &stFrom) != 0 || !(stFrom.st_mode & _S_IFREG)) return TRANSFER_NO_SOURCE;
    _dos_getfileattr(cFromOem, &uSourceAttributes);

    hInFile = OpenFile(cFromFile, &ped->sofIn, OF_READ);
    if (hInFile == HFILE_ERROR) return TRANSFER_SOURCE_OPEN;

    BOOL bReplacing = FALSE;
    if (_stat(cToOem, &stTo) == 0) {
        if (asksBeforeReplacing(nWhichDir) && stTo.st_mtime > stFrom.st_mtime && stTo.st_size > 0 &&
            forceFileUpdate(ped, cToFile, lfinalsize, stFrom.st_mtime, stTo.st_size, stTo.st_mtime) == IDNO) {
            // Kept at the user's wish: it counts as done.
            closeSource();
            addDone(lfinalsize > 0 ? lfinalsize : 0);
            redrawBar();
            return TRANSFER_OK;
        }
        // Only a file steps aside for the new one; a directory of the name
        // stays where it is. A read-only file is replaced as any other.
        if (!(stTo.st_mode & _S_IFREG)) {
            closeSource();
            return TRANSFER_TARGET_CREATE;
        }
        bReplacing = TRUE;
    }

    // The target's full path: what the messages name, and where the file
    // goes once whole.
    if (OpenFile(cToFile, &ped->sofOut, OF_PARSE) == HFILE_ERROR) {
        closeSource();
        return TRANSFER_TARGET_CREATE;
    }
    // A file is never copied over itself: a target directory on the media
    // the files come from names their own sources.
    if (lstrcmpi(ped->sofOut.szPathName, ped->sofIn.szPathName) == 0) {
        closeSource();
        return TRANSFER_SAME_FILE;
    }
    INT16 nResult =
        transferBeside(ped->sofOut.szPathName, bReplacing, eCompMethod, uSourceAttributes, lfinalsize, TRUE);
    if (nResult == TRANSFER_OK) lstrcpyn(s_cFileUTime, ped->sofOut.szPathName, sizeof s_cFileUTime);
    return nResult;
}

BOOL assertPath(LPCSTR cFullPathAnsi, BOOL bIsOemCharacters) {
    char cPath[KV_PATH_SIZE];
    char cDrive[_MAX_DRIVE], cDir[_MAX_DIR], cName[_MAX_FNAME], cExt[_MAX_EXT];
    char cJoined[KV_PATH_SIZE];
    char cBuilt[KV_PATH_SIZE];

    lstrcpyn(cPath, cFullPathAnsi, sizeof cPath);
    if (!bIsOemCharacters) AnsiToOem(cPath, cPath);
    if (isDirectory(cPath)) return TRUE;

    _splitpath(cPath, cDrive, cDir, cName, cExt);
    if (strlen(cDir) + strlen(cName) + strlen(cExt) >= sizeof cJoined) return FALSE;
    lstrcpy(cJoined, cDir);
    lstrcat(cJoined, cName);
    lstrcat(cJoined, cExt);
    size_t nJoined = strlen(cJoined);
    if (nJoined > 0 && cJoined[nJoined - 1] == '.') cJoined[--nJoined] = 0;

    lstrcpy(cBuilt, cDrive);
    LPCSTR lp = cJoined;
    if (*lp == '\\') {
        lstrcat(cBuilt, "\\");
        lp++;
    }
    while (*lp) {
        LPCSTR lpEnd = strchr(lp, '\\');
        size_t nComponent = lpEnd ? (size_t)(lpEnd - lp) : strlen(lp);
        // Doubled or trailing backslashes name no directory of their own.
        if (nComponent > 0) {
            size_t nBuilt = strlen(cBuilt);
            BOOL bSlash = nBuilt > 0 && cBuilt[nBuilt - 1] != '\\';
            if (nBuilt + (bSlash ? 1 : 0) + nComponent >= sizeof cBuilt) return FALSE;
            if (bSlash) cBuilt[nBuilt++] = '\\';
            memcpy(cBuilt + nBuilt, lp, nComponent);
            cBuilt[nBuilt + nComponent] = 0;
            struct _stat st;
            if (_stat(cBuilt, &st) != 0) {
                if (_mkdir(cBuilt) != 0) return FALSE;
            } else if (!(st.st_mode & _S_IFDIR)) {
                return FALSE;
            }
        }
        lp += nComponent;
        if (*lp == '\\') lp++;
    }
    return TRUE;
}

BOOL formSourcePath(LPCSTR cSrcDir, LPCSTR cFilename, INT16 eMethod, BOOL bUpper, LPSTR cSrcFileName) {
    size_t nDir = strlen(cSrcDir);
    size_t nName = strlen(cFilename);
    cSrcFileName[0] = 0;
    if (!nName || !isContainedPath(cFilename) || !isDosNamePath(cFilename) || nDir + nName >= KV_PATH_SIZE) return FALSE;
    lstrcpy(cSrcFileName, cSrcDir);
    lstrcat(cSrcFileName, cFilename);
    // Compressed files carry "_" as the last character of their names.
    if (eMethod != 0) cSrcFileName[nDir + nName - 1] = '_';
    if (bUpper) upperAscii(cSrcFileName);
    return TRUE;
}

BOOL srcFileFound(LPKVINSTALL ped, LPCSTR cFilename, INT16 eMethod, LPSTR cSrcFileName) {
    char cOem[KV_PATH_SIZE];
    if (formSourcePath(ped->szSrcPath, cFilename, eMethod, FALSE, cSrcFileName)) {
        toOem(cSrcFileName, cOem);
        if (_access(cOem, 0) == 0) return TRUE;
        errorMsgStr(ped->hInst, IDS_SOURCE_NOT_FOUND, cSrcFileName);
    } else {
        errorMsgStr(ped->hInst, IDS_SOURCE_NOT_FOUND, cFilename);
    }
    return FALSE;
}

BOOL askForDisk(LPKVINSTALL ped, INT16 nOnDisk, LPCSTR cFilename, INT16 eMethod, BOOL bTakeFoundFile) {
    char cFound[KV_PATH_SIZE];
    INT16 nResult;
    BOOL bFoundHere = FALSE;

    if (nOnDisk == s_nDisk) return TRUE;
    for (;;) {
        nResult = getInstallPath(ped->hWnd, ped, PROD_VIEWER, nOnDisk);
        if (nResult == PATH_ACCEPTED || nResult == PATH_CANCELLED) break;
        if (checkForAborts()) break;
        // The drive or directory could not be made current, but the file
        // is there all the same: prompting ends, and a file entry's file is
        // taken from there.
        if (srcFileFound(ped, cFilename, eMethod, cFound)) {
            bFoundHere = bTakeFoundFile;
            break;
        }
    }
    // The prompt covered the bar, which is painted only when it moves.
    if (g_hWndStatus) {
        InvalidateRect(g_hWndStatus, NULL, TRUE);
        UpdateWindow(g_hWndStatus);
    }
    setStatus(g_ldone, g_ltotalbytes);
    if (nResult != PATH_ACCEPTED && !bFoundHere) return FALSE;
    s_nDisk = nOnDisk;
    return TRUE;
}

BOOL reportTransfer(LPKVINSTALL ped, INT16 nResult, LPCSTR cSrcFile, LPCSTR cToFile, LPCSTR cName) {
    switch (nResult) {
    case TRANSFER_OK: return TRUE;
    case TRANSFER_NO_SOURCE: errorMsgStr(ped->hInst, IDS_SOURCE_MISSING, cSrcFile); break;
    case TRANSFER_SOURCE_OPEN: errorMsgStr(ped->hInst, IDS_SOURCE_UNREADABLE, cSrcFile); break;
    case TRANSFER_TARGET_CREATE: errorMsgStr(ped->hInst, IDS_TARGET_NOT_CREATED, cToFile); break;
    case TRANSFER_WRITE: errorMsgStr(ped->hInst, IDS_WRITE_FAILED, cName); break;
    case TRANSFER_BAD_DATA: errorMsg(ped->hInst, IDS_BAD_COMPRESSED_DATA); break;
    case TRANSFER_CANCELLED: errorMsg(ped->hInst, IDS_COPY_CANCELLED); break;
    case TRANSFER_SAME_FILE: errorMsgStr(ped->hInst, IDS_TARGET_IS_SOURCE, cToFile); break;
    default: break;
    }
    return FALSE;
}

BOOL formTransferPaths(LPKVINSTALL ped, LPCSTR cSourceName, INT16 eMethod, LPCSTR cInstallDir, LPCSTR cTargetName,
                       LPSTR cSrcFile, LPSTR cToFile, INT16* pnWhichDir) {
    char cDir[KV_PATH_SIZE];
    if (!formSourcePath(ped->szSrcPath, cSourceName, eMethod, TRUE, cSrcFile)) {
        errorMsgStr(ped->hInst, IDS_SOURCE_MISSING, cSourceName);
        return FALSE;
    }
    *pnWhichDir = resolveInstallDir(cInstallDir, cDir);
    if (*pnWhichDir < 0) {
        errorMsgStr(ped->hInst, IDS_CANNOT_CREATE_DIRECTORY, cInstallDir);
        return FALSE;
    }
    // A base directory may be missing too: the font manager's directories,
    // before the font manager has been installed on this machine.
    if (!assertPath(cDir, FALSE)) {
        errorMsgStr(ped->hInst, IDS_CANNOT_CREATE_DIRECTORY, cDir);
        return FALSE;
    }
    if (!joinPath(cToFile, cDir, cTargetName)) {
        errorMsgStr(ped->hInst, IDS_TARGET_NOT_CREATED, cTargetName);
        return FALSE;
    }
    upperAscii(cToFile);
    return TRUE;
}

BOOL transferAndReport(LPKVINSTALL ped, LPCSTR cSrcFile, LPCSTR cToFile, INT16 eMethod, INT16 nWhichDir, LONG lSize,
                       LPCSTR cName) {
    INT16 nResult = decompressfile(ped, cSrcFile, cToFile, eMethod, nWhichDir, lSize);
    // A write that failed inside the decompressor leaves it reporting
    // success: the flag tells.
    if (s_bWriteError) nResult = TRANSFER_WRITE;
    if (checkForAborts()) {
        errorMsgStr(ped->hInst, IDS_CANCELLED_IN_TRANSFER, cName);
        return FALSE;
    }
    return reportTransfer(ped, nResult, cSrcFile, cToFile, cName);
}

BOOL install_one_file(LPKVINSTALL ped, INT16 nOnDisk, LPCSTR cFilename, LONG lFinalSizeBytes, INT16 eMethod,
                      LPCSTR cInstallDir) {
    char cSrcFile[KV_PATH_SIZE];
    char cToFile[KV_PATH_SIZE];
    INT16 nWhichDir;

    if (!cFilename || !cFilename[0]) return FALSE;
    if (!askForDisk(ped, nOnDisk, cFilename, eMethod, TRUE)) return FALSE;
    setStatus(g_ldone, g_ltotalbytes);
    if (!formTransferPaths(ped, cFilename, eMethod, cInstallDir, cFilename, cSrcFile, cToFile, &nWhichDir)) return FALSE;
    return transferAndReport(ped, cSrcFile, cToFile, eMethod, nWhichDir, lFinalSizeBytes, cFilename);
}

}  // extern "C"
