/* The in-memory profile file: a whole profile file read into one global
 * memory block, searched line by line and edited by inserting and removing
 * whole lines, then written back as a whole. The Windows profile functions
 * see only the first line of a key in a section; this editor sees every line,
 * so it can add and remove single lines of keys that a section repeats.
 *
 * Every byte that is not inserted or removed is written back as it was read:
 * nothing is reformatted, sorted or merged. */
#ifndef PROFILE_INIFILE_H
#define PROFILE_INIFILE_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The image holds at most this much text, plus the zero byte that ends it. */
#define IL_MAXFILESIZE 0xFFFE
#define IL_FILENAMESIZE 128 /* the path the file was opened by, terminator included */
#define IL_LINEBUFSIZE 256  /* each of the four line buffers */

/* One open file. It lives in a movable global block whose handle is the
 * hINIFile of every operation; the image and the four line buffers are blocks
 * of their own, owned by the record and released with it. */
typedef struct IFINFOtag {
    UINT uiFileSize;                    /* bytes of text in the image, no terminator */
    LPSTR lpMemFile;                    /* the image */
    char szFileName[IL_FILENAMESIZE];   /* the path given to ILOpenINIFile */
    LPSTR lpRLBuf;                      /* the line last read, ending in CR LF */
    LPSTR lpSecBuf;                     /* the name of the header last read */
    LPSTR lpKeyBuf;                     /* the key of the key line last read */
    LPSTR lpValBuf;                     /* its value (or the header's name) */
} IFINFO, *LPIFINFO;

/* Classes of a line, as ILHReadLine returns them. A key line is always
 * ILRL_KEY | ILRL_VALUE; 0 is a line of text that is neither a complete
 * header nor a key line. */
#define ILRL_SECTION 1
#define ILRL_KEY 2
#define ILRL_VALUE 4
#define ILRL_COMMENT 8
#define ILRL_BLANK 16
#define ILRL_NOTEXT 32

HANDLE ILOpenINIFile(LPCSTR lpFileName);
UINT ILHReadLine(HANDLE hINIFile, LPSTR lpText);
BOOL ILIsExistSection(HANDLE hINIFile, LPCSTR lpSection, UINT *lpuiIndex);
BOOL ILIsExistKey(HANDLE hINIFile, LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpValue, UINT *lpuiIndex);
BOOL ILDeleteKey(HANDLE hINIFile, LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue, UINT uiFlags);
BOOL ILAddSection(HANDLE hINIFile, LPCSTR lpszSection);
BOOL ILAddKeyString(HANDLE hINIFile, LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue);
BOOL ILCloseINIFile(HANDLE hINIFile);
BOOL ILCleanUp(HANDLE hINIFile);
/* Finishes a write-back that a machine switched off cut short, so that the
 * file is under its own name again; the program calls it when it starts. */
void ILRecoverWriteBack(void);
/* The note of a replacement under way, for any file replaced as the editor
 * replaces its files (the file transfer's too): szFile, an OEM full path,
 * has stepped aside as szOld and the whole new file szNew is to take its
 * name. FALSE when the note could not be written. ILRecoverWriteBack reads
 * it; ILForgetReplacement removes it once the file is in place. */
BOOL ILNoteReplacement(LPCSTR szFile, LPCSTR szNew, LPCSTR szOld);
void ILForgetReplacement(void);

#ifdef __cplusplus
}
#endif

#endif
