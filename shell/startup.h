/* The program's start: where the run stands, the language library, the
 * licence, the checks of the environment, the work buffer, the window
 * classes and the hidden main window; the message loop; the outcome and the
 * offer to restart Windows. */
#ifndef STARTUP_H
#define STARTUP_H

#include "kvsetup.h"

#define LANGUAGE_LIBRARY_NAME "DAZEVUV"
#define LANGUAGE_LIBRARY_EXT ".DLL"
#define QFM_SETTINGS_FILE "QFM.INI"
#define DEFAULT_PFM_DIR "c:\\qfmfont\\pfm"
#define DEFAULT_PFB_DIR "c:\\qfmfont"

#ifdef __cplusplus
extern "C" {
#endif

INT16 WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, INT16 nCmdShow);
BOOL InitApplication(HINSTANCE hInstance);
BOOL InitInstance(HINSTANCE hInstance, INT16 nCmdShow, HWND* phWnd);
BOOL getFontsDirectory(void);
BOOL ORBrunningTellUser(HINSTANCE hInst);
/* Loads DAZEVUV.DLL from the program's directory into g_hLibrary, afresh
 * when another task holds it; tells the user and returns FALSE when it does
 * not load. */
BOOL loadLanguageLibrary(HINSTANCE hInstance);

#ifdef __cplusplus
}
#endif

#endif
