/* The licence agreement, shown before anything else happens. */
#ifndef LICENSE_H
#define LICENSE_H

#include "kvsetup.h"

/* The agreement is shown to this size at most (its size is a 16-bit signed
 * count). */
#define LICENSE_MAX_SIZE 32767

/* Ends with 1 when the agreement is accepted, 0 when it is declined or its
 * text is missing. */
KV_EXTERN_C BOOL dlgLicense(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
/* Cuts the agreement text of n bytes where it ends: its last byte, the first
 * zero byte or the first "<<". */
KV_EXTERN_C void terminateLicenseText(LPSTR lpText, INT16 n);

#endif
