/* Profile writes for sections that hold a key on several lines: add one more
 * line for a key, or remove one or every line that matches. Shaped like the
 * Windows profile functions, which can do neither. */
#ifndef PROFILE_PROFILEX_H
#define PROFILE_PROFILEX_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Option bits of uiFlags; other bits are ignored. */
#define ILF_ALLOWDUPKEY 1   /* write: add the line even when the key is there */
#define ILF_CREATESECTION 2 /* write: append a missing section */
#define ILF_DELETEALL 4     /* delete: every matching line, not only the first */
#define ILF_ANYSECTION 8    /* delete: match in every section */
#define ILF_ANYVALUE 16     /* delete: match the key whatever its value */

/* lpszFileName is converted to the OEM character set in place. */
BOOL WritePrivateProfileStringEx(LPSTR lpszFileName, LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue,
                                 UINT uiFlags);
BOOL DeletePrivateProfile(LPCSTR lpszFileName, LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue, UINT uiFlags);

#ifdef __cplusplus
}
#endif

#endif
