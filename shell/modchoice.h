/* The module choice: the viewer, the font manager, or both. */
#ifndef MODCHOICE_H
#define MODCHOICE_H

#include "kvsetup.h"

/* A module whose file, when loaded, tells where the installation comes
 * from. */
#define SETUP_HOST_MODULE "setuporb"

/* A running font manager makes its installation unnecessary from this
 * version on (major in the low byte, minor in the high byte). */
KV_EXTERN_C BOOL isCurrentFontManager(WORD wVersion);
/* The default source directory: the directory of the "setuporb" module's
 * file when it is loaded, else the current directory; without a trailing
 * backslash unless it is a drive's root. cPath holds 260 characters. */
KV_EXTERN_C void defaultSourceDirectory(LPSTR cPath);

KV_EXTERN_C BOOL GETPARMS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

#endif
