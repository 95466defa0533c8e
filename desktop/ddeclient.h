/* The viewer and its read-me as items of the Program Manager group Korvo,
 * each added in a short DDE conversation with Program Manager, which is
 * started when it is not running. */
#ifndef DESKTOP_DDECLIENT_H
#define DESKTOP_DDECLIENT_H

#include "kvsetup.h"

/* nGroup of AddIconToProgramMgr: the viewer's item, and the read-me's. */
#define ICON_VIEWER 2
#define ICON_README 0

/* The longest command line and execute string an item may need. */
#define ICON_CMDLINE_SIZE 260
#define ICON_EXECUTE_SIZE 330

#ifdef __cplusplus
extern "C" {
#endif

/* Adds the viewer's item (ICON_VIEWER) or the read-me's (ICON_README) to
 * the group unless the group's file holds its command line already. FALSE,
 * after telling the user, when Program Manager cannot be reached or does not
 * acknowledge the item positively. */
BOOL AddIconToProgramMgr(HWND hWndMain, INT16 nGroup);
BOOL RegisterDDEWinClass(HINSTANCE hInstance);
/* The client window of a new conversation, or 0. */
HWND SendInitiate(HWND hWndMain, HWND hwndServerDDE, LPCSTR szApplication, LPCSTR szTopic);
void PostExecute(HWND hwndClientDDE, HWND hwndServerDDE, LPCSTR szExecuteString);
void SendTerminate(HWND hwndClientDDE, HWND hwndServerDDE);
LRESULT DDEWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
void ClientTerminate(HWND hwndClientDDE, HWND hwndServerDDE);
/* Takes every pending message of the program, then yields once. */
void releaseProcessor(void);

#ifdef __cplusplus
}
#endif

#endif
