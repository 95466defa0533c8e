/* The personal data dialog: the user's name (required) and organisation,
 * asked before the viewer is installed and stamped into it afterwards. */
#ifndef DESKTOP_PERDATA_H
#define DESKTOP_PERDATA_H

#include "kvsetup.h"

/* What each field takes: the record's field less its terminator. */
#define PERSONAL_ENTRY_LIMIT (PERSONAL_FIELD_SIZE - 1)

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the user accepted the entries, now in *pPersonal; 0 when the
 * dialog was cancelled, closed, or could not be shown (the record then
 * stays cleared). */
BOOL doPERinstall(LPKVINSTALL ped, LPPERSONAL_DATA pPersonal);
BOOL dlgPERinstall(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
/* 1 when the name is there (both fields then stored); 0, after telling the
 * user and putting the focus on the name, when it is empty. */
BOOL validEntries(HWND hDlg, LPKVINSTALL ped);

#ifdef __cplusplus
}
#endif

#endif
