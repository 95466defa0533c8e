/* KERNEL: files, profiles, system information, global memory, atoms and
 * strings, with the behaviour of Windows 3.1 running on MS-DOS. */
#ifndef WIN16_KERNEL_H
#define WIN16_KERNEL_H

#include "types.h"

WIN16_BEGIN_DECLS

/* ---- Files ------------------------------------------------------------ */

#define HFILE_ERROR ((HFILE)-1)
#define OFS_MAXPATHNAME 128

typedef struct tagOFSTRUCT {
    BYTE cBytes;      /* length of the structure */
    BYTE fFixedDisk;  /* nonzero: the file is not on removable media */
    UINT nErrCode;    /* DOS error code of the last failure */
    BYTE reserved[4]; /* DOS date and time of the file when opened */
    char szPathName[OFS_MAXPATHNAME]; /* full path in the OEM character set */
} OFSTRUCT, *LPOFSTRUCT;

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

#define READ 0
#define WRITE 1
#define READ_WRITE 2

HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT wStyle);
HFILE _lopen(LPCSTR lpPathName, INT16 iReadWrite);
HFILE _lcreat(LPCSTR lpPathName, INT16 iAttribute);
UINT _lread(HFILE hFile, void *lpBuffer, UINT uBytes);
UINT _lwrite(HFILE hFile, const void *lpBuffer, UINT uBytes);
LONG _hread(HFILE hFile, void *lpBuffer, LONG lBytes);
LONG _hwrite(HFILE hFile, const void *lpBuffer, LONG lBytes);
LONG _llseek(HFILE hFile, LONG lOffset, INT16 iOrigin);
HFILE _lclose(HFILE hFile);

/* DOS error codes (INT 21h extended errors). */
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_ACCESS 12
#define ERROR_INVALID_DRIVE 15
#define ERROR_CURRENT_DIRECTORY 16
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_PROTECT 19
#define ERROR_NOT_READY 21
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_SHARING_VIOLATION 32
#define ERROR_WRONG_DISK 34
#define ERROR_HANDLE_DISK_FULL 39
#define ERROR_FILE_EXISTS 80
#define ERROR_CANNOT_MAKE 82
#define ERROR_INVALID_PARAMETER 87

/* ---- Profiles ---------------------------------------------------------- */

UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT16 nDefault);
INT16 GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                       LPSTR lpReturnedString, INT16 nSize);
BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT16 nDefault,
                          LPCSTR lpFileName);
INT16 GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName,
                              LPCSTR lpDefault, LPSTR lpReturnedString,
                              INT16 nSize, LPCSTR lpFileName);
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName,
                               LPCSTR lpString, LPCSTR lpFileName);

/* ---- System ----------------------------------------------------------- */

#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_WIN286 0x0010
#define WF_ENHANCED 0x0020
#define WF_WIN386 0x0020
#define WF_CPU086 0x0040
#define WF_CPU186 0x0080
#define WF_LARGEFRAME 0x0100
#define WF_SMALLFRAME 0x0200
#define WF_80x87 0x0400

#define TF_FORCEDRIVE 0x80

#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);
UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize);
BYTE GetTempDrive(char chDriveLetter);
INT16 GetTempFileName(BYTE bDriveLetter, LPCSTR lpPrefixString, UINT uUnique,
                      LPSTR lpTempFileName);
DWORD GetWinFlags(void);
DWORD GetVersion(void);
LPSTR GetDOSEnvironment(void);
UINT GetDriveType(INT16 nDrive);
UINT SetErrorMode(UINT fuErrorMode);
DWORD GetFreeSpace(UINT fuFlags);
/* A line for the debugger: the session's transcript shows it as a note. */
void OutputDebugString(LPCSTR lpszOutputString);

/* ---- Global memory ---------------------------------------------------- */

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_LOWER GMEM_NOT_BANKED
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

/* GlobalFlags results */
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF

HGLOBAL GlobalAlloc(UINT fuAlloc, DWORD cbAlloc);
HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc);
HGLOBAL GlobalFree(HGLOBAL hglb);
void *GlobalLock(HGLOBAL hglb);
BOOL GlobalUnlock(HGLOBAL hglb);
DWORD GlobalSize(HGLOBAL hglb);
UINT GlobalFlags(HGLOBAL hglb);
DWORD GlobalCompact(DWORD dwMinFree);
HGLOBAL GlobalHandle(const void *lpMem);

/* ---- Modules and resources ------------------------------------------ */

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

/* Results below 32 are the errors of Windows 3.1 (2 file not found, 3 path
 * not found, 11 not a Windows program, ...). */
HINSTANCE LoadLibrary(LPCSTR lpszLibFileName);
void FreeLibrary(HINSTANCE hinst);
HMODULE GetModuleHandle(LPCSTR lpszModuleName);
INT16 GetModuleUsage(HINSTANCE hinst);
INT16 GetModuleFileName(HINSTANCE hinst, LPSTR lpszFileName, INT16 cbFileName);
FARPROC GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName);

HRSRC FindResource(HINSTANCE hinst, LPCSTR lpszName, LPCSTR lpszType);
HGLOBAL LoadResource(HINSTANCE hinst, HRSRC hrsrc);
void *LockResource(HGLOBAL hglb);
BOOL FreeResource(HGLOBAL hglb);
DWORD SizeofResource(HINSTANCE hinst, HRSRC hrsrc);
/* Copies at most cbBuffer - 1 characters and a terminator; the length copied. */
INT16 LoadString(HINSTANCE hinst, UINT idResource, LPSTR lpszBuffer, INT16 cbBuffer);

/* ---- Atoms ------------------------------------------------------------ */

#define MAKEINTATOM(i) ((LPCSTR)(uintptr_t)((WORD)(i)))

ATOM GlobalAddAtom(LPCSTR lpszString);
ATOM GlobalDeleteAtom(ATOM atom);
ATOM GlobalFindAtom(LPCSTR lpszString);
UINT GlobalGetAtomName(ATOM atom, LPSTR lpszBuffer, INT16 cbBuffer);

/* ---- Strings ---------------------------------------------------------- */

void AnsiToOem(LPCSTR lpszWindowsStr, LPSTR lpszOemStr);
BOOL OemToAnsi(LPCSTR lpszOemStr, LPSTR lpszWindowsStr);
void AnsiToOemBuff(LPCSTR lpszWindowsStr, LPSTR lpszOemStr, UINT cbWindowsStr);
void OemToAnsiBuff(LPCSTR lpszOemStr, LPSTR lpszWindowsStr, UINT cbOemStr);
/* A pointer whose value fits 16 bits is taken as a single character, as
 * Windows takes a far pointer with a zero selector. */
LPSTR AnsiUpper(LPSTR lpsz);
LPSTR AnsiLower(LPSTR lpsz);
UINT AnsiUpperBuff(LPSTR lpsz, UINT cb);
UINT AnsiLowerBuff(LPSTR lpsz, UINT cb);
LPSTR AnsiNext(LPCSTR lpchCurrentChar);
LPSTR AnsiPrev(LPCSTR lpchStart, LPCSTR lpchCurrentChar);
BOOL IsCharAlpha(char chTest);
BOOL IsCharAlphaNumeric(char chTest);
BOOL IsCharUpper(char chTest);
BOOL IsCharLower(char chTest);
INT16 lstrcmp(LPCSTR lpsz1, LPCSTR lpsz2);
INT16 lstrcmpi(LPCSTR lpsz1, LPCSTR lpsz2);
LPSTR lstrcpy(LPSTR lpszString1, LPCSTR lpszString2);
LPSTR lstrcpyn(LPSTR lpszString1, LPCSTR lpszString2, INT16 cChars);
LPSTR lstrcat(LPSTR lpszString1, LPCSTR lpszString2);
INT16 lstrlen(LPCSTR lpszString);
/* Output is bounded at 1024 bytes, the terminator included, as in Windows.
 * %d, %i, %u, %x, %X and %c take 16-bit values unless prefixed with l. */
INT16 wsprintf(LPSTR lpszOutput, LPCSTR lpszFormat, ...);

WIN16_END_DECLS

#endif
