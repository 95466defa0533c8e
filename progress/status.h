/* The status window of the installation: the group being installed, what is
 * done now, a progress bar with its percentage, and the cancel button. */
#ifndef STATUS_H
#define STATUS_H

#include "kvsetup.h"

KV_EXTERN_C DLGPROC putStatUp(LPKVINSTALL ped);
KV_EXTERN_C BOOL dropStat(DLGPROC lpproc, BOOL bReturn);
KV_EXTERN_C BOOL ShowStatus(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
KV_EXTERN_C void setStatus(LONG lmoved, LONG ltotaltodo);
KV_EXTERN_C void setAction(LPCSTR lpmsg);
KV_EXTERN_C void setGroup(LPCSTR lpmsg);
KV_EXTERN_C BOOL checkForAborts(void);
KV_EXTERN_C void paintBar(HWND hDlg, LONG lpercent);

#endif
