/* The hidden main window and the chain of module installations: the viewer
 * installed in this process, then the font manager's own setup program,
 * started and awaited until its window has gone and it has reported. */
#ifndef MAINWND_H
#define MAINWND_H

#include "kvsetup.h"

#define MAIN_CLASS "ZQ:Shell:Class"
#define QFM_INSTALLER_CLASS "QFM:Installer"
#define QFM_DONE_MESSAGE "QFM:Install:Done"

/* The commands of the chain. */
#define CMD_ASK_MODULES 1
#define CMD_NEXT_STEP 2

/* Step states. */
#define STEP_NOT_STARTED 0
#define STEP_RUNNING 1
#define STEP_FINISHED 2

/* Ticks of the main window's timer the chain waits, once the font manager's
 * setup program has gone, for its report before it gives up. */
#define QFM_REPORT_TICKS 60

/* The command line of the font manager's setup program. */
#define COMMAND_SIZE 260

#ifdef __cplusplus
extern "C" {
#endif

LRESULT MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL doInstallation(HWND hWnd);
INT16 AskWhichModules(HWND hWnd);
BOOL doSpawnProcess(HWND hWnd);
BOOL doExec(HWND hWnd, LPKVINSTALL ped, INT16 eProd, WORD wProgID, INT16* lpnStat);
void checkSpawn(HWND hWnd);
BOOL ifDoneRequestNextSpawn(HWND hWnd, LPCSTR lpszCurrentProg, LPCSTR lpszProgTitle, INT16* lpnStatus, BOOL bSpawnNext);
/* The font manager's command: the directory, a backslash unless it ends in
 * one ("\" for none), and cProgram; FALSE when it does not fit COMMAND_SIZE. */
BOOL formQFMcommand(LPCSTR cDirectory, LPCSTR cProgram, LPSTR cCommand);

#ifdef __cplusplus
}
#endif

#endif
