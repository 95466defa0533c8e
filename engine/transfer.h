/* Putting one file of the install script in place: the disk it lies on, its
 * source and target paths, the target's directory, the question before a
 * newer shared file is replaced, and the copy or the expansion from the
 * implode format, with the source's time stamp and attributes. */
#ifndef ENGINE_TRANSFER_H
#define ENGINE_TRANSFER_H

#include "kvsetup.h"

/* Results of a transfer. */
#define TRANSFER_OK 0
#define TRANSFER_NO_SOURCE (-1)     /* missing, or not a regular file */
#define TRANSFER_SOURCE_OPEN (-2)   /* cannot be opened, or reading it failed */
#define TRANSFER_TARGET_CREATE (-3)
#define TRANSFER_WRITE (-5)         /* disk full or write error */
#define TRANSFER_BAD_DATA (-6)      /* the compressed data is not valid */
#define TRANSFER_CANCELLED (-7)     /* a plain copy ended by the user */
#define TRANSFER_SAME_FILE (-8)     /* the target is the source itself */

/* Plain copies move this much at a time through the work buffer. */
#define COPY_BLOCK_SIZE 4096

/* A target is written beside its name and takes the name only once whole.
 * These names, in the target's directory, are the transfer's own: the new
 * file while it is written, and the old one while it steps aside. No file
 * entry may name them. */
#define SPARE_NEW_NAME "~KLNEW.$$$"
#define SPARE_OLD_NAME "~KLOLD.$$$"

/* The disk files are taken from; -1 before the first. */
KV_GLOBAL INT16 s_nDisk;
/* The source and target of the transfer under way. */
KV_GLOBAL HFILE hInFile;
KV_GLOBAL HFILE hOutFile;
/* Set while a language library is moved before any window exists: no
 * polling, no bar, no messages. */
KV_GLOBAL BOOL s_bSilentDecompress;
/* Set by the first write that fails; it stays set for the run. */
KV_GLOBAL BOOL s_bWriteError;
/* The target made by the last transfer (OEM, as the file system gave it)
 * and the time stamp it was given, the source's. */
KV_GLOBAL char s_cFileUTime[KV_PATH_SIZE];
KV_GLOBAL UINT s_udate;
KV_GLOBAL UINT s_utime;

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE when the file of a file entry is in place; a failure has been
 * reported to the user. */
BOOL install_one_file(LPKVINSTALL ped, INT16 nOnDisk, LPCSTR cFilename, LONG lFinalSizeBytes, INT16 eMethod,
                      LPCSTR cInstallDir);
/* The source path of a file in the current source directory (260), by the
 * "_" rule; FALSE, after telling the user, when it is not there. */
BOOL srcFileFound(LPKVINSTALL ped, LPCSTR cFilename, INT16 eMethod, LPSTR cSrcFileName);
/* One transfer between two full paths; a transfer result. */
INT16 decompressfile(LPKVINSTALL ped, LPCSTR cFromFile, LPCSTR cToFile, INT16 eCompMethod, INT16 nWhichDir,
                     LONG lfinalsize);
INT16 moveOnlyfile(char* work_buff, UINT size);
/* The decompressor's callbacks, also the plain copy's. */
UINT READFILE(char* buff, UINT* size);
UINT WRITEFILE(char* buff, UINT* size);
/* Makes sure a directory exists, creating each missing level. */
BOOL assertPath(LPCSTR cFullPathAnsi, BOOL bIsOemCharacters);

/* Shared with the language libraries of a group. */

/* Asks for disk nOnDisk unless it is the one in use; TRUE when the file can
 * be taken from the source directory. After a drive or directory that could
 * not be used, finding the file at the current source path ends the prompts;
 * it counts as the disk only when bTakeFoundFile. */
BOOL askForDisk(LPKVINSTALL ped, INT16 nOnDisk, LPCSTR cFilename, INT16 eMethod, BOOL bTakeFoundFile);
/* The source path: the directory, the name, and "_" for its last character
 * when the method is not 0; upper case when bUpper. FALSE when it does not
 * fit 260 characters or the name leads out of the directory. */
BOOL formSourcePath(LPCSTR cSrcDir, LPCSTR cFilename, INT16 eMethod, BOOL bUpper, LPSTR cSrcFileName);
/* The source path of sSourceName in the current source directory, by the
 * "_" rule, and the target path of cTargetName in the directory cInstallDir
 * names (created when it lies below the target directory), both in upper
 * case, with the directory's index; FALSE after telling the user. */
BOOL formTransferPaths(LPKVINSTALL ped, LPCSTR cSourceName, INT16 eMethod, LPCSTR cInstallDir, LPCSTR cTargetName,
                       LPSTR cSrcFile, LPSTR cToFile, INT16* pnWhichDir);
/* decompressfile, then what came of it told to the user (cName names the
 * file in the messages); TRUE when the file is in place. */
BOOL transferAndReport(LPKVINSTALL ped, LPCSTR cSrcFile, LPCSTR cToFile, INT16 eMethod, INT16 nWhichDir, LONG lSize,
                       LPCSTR cName);
/* Tells the user what a transfer result other than 0 means; TRUE for 0. */
BOOL reportTransfer(LPKVINSTALL ped, INT16 nResult, LPCSTR cSrcFile, LPCSTR cToFile, LPCSTR cName);
/* The transfer between the open hInFile and hOutFile, and what it came to. */
INT16 transferOpenFiles(INT16 eCompMethod);
/* The transfer from the open hInFile to the target cTargetOem (an OEM full
 * path; bReplacing when a file is there): written under SPARE_NEW_NAME
 * beside it, given the source's time stamp (kept in s_udate and s_utime
 * when bRemember) and attributes, and put in the target's place only when
 * it is whole. Until then the old file stays as it was; a transfer that
 * fails leaves nothing of its own. It writes no more than lFinalSize, the
 * size the entry declares, and a file that comes out of another size is
 * damaged (TRANSFER_SOURCE_OPEN for a plain copy, TRANSFER_BAD_DATA for an
 * expansion). Closes hInFile; a transfer result. */
INT16 transferBeside(LPCSTR cTargetOem, BOOL bReplacing, INT16 eCompMethod, UINT uSourceAttributes, LONG lFinalSize,
                     BOOL bRemember);
/* The two steps of it for a copy of the program's own: the spare beside
 * the target cTargetOem (an OEM full path) opened for writing, its path in
 * cSpare (OFS_MAXPATHNAME), or HFILE_ERROR (the target named as a spare
 * too); and, once the spare is whole and closed, putting it in the
 * target's place (bReplacing when a file is there), FALSE with the old file
 * as it was and the spare removed when it cannot be. */
HFILE createSpareBeside(LPCSTR cTargetOem, LPSTR cSpare, OFSTRUCT* lpof);
BOOL putSpareInPlace(LPCSTR cSpare, LPCSTR cTargetOem, BOOL bReplacing);

#ifdef __cplusplus
}
#endif

#endif
