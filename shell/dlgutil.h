/* Dialogs and messages of the installer: template copies from the language
 * library, multi-part texts, the error box, the installer's message box,
 * centring, and repainting after a modal dialog. */
#ifndef DLGUTIL_H
#define DLGUTIL_H

#include "kvsetup.h"

#define IDS_INSTALLER_TITLE 81
#define IDS_ERROR_TITLE 302

KV_EXTERN_C HGLOBAL getDialogTemplete(HINSTANCE hLib_or_hInst, WORD wID);
KV_EXTERN_C BOOL getMessageText(HINSTANCE hInst, WORD wID, LPSTR lpBuff, INT16 maxsize);
KV_EXTERN_C void errorMsg(HINSTANCE hInst, WORD wID);
KV_EXTERN_C void errorMsgStr(HINSTANCE hInst, WORD wID, LPCSTR s);
KV_EXTERN_C INT16 MBP(HWND hWnd, HINSTANCE hinst, LPCSTR sz, UINT wflags);
KV_EXTERN_C void cntrDlgBox(HWND hDlg, BOOL bRepaint);
KV_EXTERN_C void UpdateAllWindows(void);
KV_EXTERN_C HWND hWndFindFirst(HWND hWndApp);
KV_EXTERN_C BOOL unpdatWndProc(HWND hWnd, LPARAM lParam);
/* The standard way of running a modal dialog of the language library: the
 * procedure instance, the template copy, the dialog with the program's own
 * instance, the copy freed, every window repainted (unless bUpdate is
 * FALSE, as before the main window exists). A template the library lacks, or
 * a dialog that cannot be made, is told to the user and counts as cancelled:
 * the result is 0. */
KV_EXTERN_C INT16 runLibraryDialog(WORD wID, HWND hWndOwner, DLGPROC lpfnDlg, LPARAM lParam, BOOL bUpdate);

#endif
