/* Where the files come from: the source path dialog, the recognition of the
 * distribution disks by their marker files, the acceptance of a network
 * copy without asking, and the switch to the chosen source directory. */
#ifndef SRCPATH_H
#define SRCPATH_H

#include "kvsetup.h"

/* Sources: the font manager's setup directory, or a distribution disk. */
#define PROD_QFM 1
#define PROD_VIEWER 2

/* Results of getInstallPath. */
#define PATH_ACCEPTED 1
#define PATH_CANCELLED 2
#define PATH_NO_DRIVE 3
#define PATH_NO_DIRECTORY 4

KV_EXTERN_C INT16 getInstallPath(HWND hWnd, LPKVINSTALL ped, INT16 eProd, INT16 ndisknum);
KV_EXTERN_C BOOL dlgInstallPath(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
KV_EXTERN_C BOOL findFileOnDisk(HWND hDlg, LPCSTR cPath, LPCSTR cfileName);
KV_EXTERN_C void formQFMpath(LPSTR cBuff);
KV_EXTERN_C void fixupdisknumberifpresent(LPSTR cWorkBuff, INT16 nDisk);
KV_EXTERN_C void stripLeadingBlanks(LPSTR s, INT16 length);

#endif
