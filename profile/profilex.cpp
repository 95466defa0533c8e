// Multi-value profile writes, on the in-memory profile file: each call reads
// the whole file, makes its change and writes it back, or drops the image
// untouched when there is nothing to change, so a file in which nothing
// matched is never rewritten.
#include "profile/profilex.h"

#include "profile/inifile.h"

extern "C" {

BOOL WritePrivateProfileStringEx(LPSTR lpszFileName, LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue,
                                 UINT uiFlags) {
    HANDLE hINIFile;
    UINT uiIndex;

    if (lpszFileName == NULL || *lpszFileName == 0 || lpszSection == NULL || *lpszSection == 0 ||
        lpszKey == NULL || *lpszKey == 0 || lpszValue == NULL)
        return FALSE;
    AnsiToOem(lpszFileName, lpszFileName);
    hINIFile = ILOpenINIFile(lpszFileName);
    if (hINIFile == 0) return FALSE;
    if (!ILIsExistSection(hINIFile, lpszSection, &uiIndex)) {
        if (!(uiFlags & ILF_CREATESECTION)) {
            ILCleanUp(hINIFile);
            return FALSE;
        }
    } else if (ILIsExistKey(hINIFile, lpszSection, lpszKey, NULL, &uiIndex) && !(uiFlags & ILF_ALLOWDUPKEY)) {
        ILCleanUp(hINIFile);
        return FALSE;
    }
    if (!ILAddKeyString(hINIFile, lpszSection, lpszKey, lpszValue)) {
        ILCleanUp(hINIFile);
        return FALSE;
    }
    return ILCloseINIFile(hINIFile);
}

BOOL DeletePrivateProfile(LPCSTR lpszFileName, LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue, UINT uiFlags) {
    HANDLE hINIFile;
    BOOL fRemoved = FALSE;

    if (lpszFileName == NULL || *lpszFileName == 0 || lpszKey == NULL || *lpszKey == 0) return FALSE;
    hINIFile = ILOpenINIFile(lpszFileName);
    if (hINIFile == 0) return FALSE;
    if (uiFlags & ILF_ANYSECTION) lpszSection = NULL;
    if (uiFlags & ILF_ANYVALUE) lpszValue = NULL;
    // Each call removes one line, so the loop ends when none is left.
    while (ILDeleteKey(hINIFile, lpszSection, lpszKey, lpszValue, 0)) {
        fRemoved = TRUE;
        if (!(uiFlags & ILF_DELETEALL)) break;
    }
    if (!fRemoved) {
        ILCleanUp(hINIFile);
        return FALSE;
    }
    return ILCloseINIFile(hINIFile);
}

}  // extern "C"
