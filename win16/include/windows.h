/* The Win16 API of this platform: what a Windows 3.1 program includes.
 *
 * The resource compiler defines RC_INVOKED and reads nothing of a header but
 * its preprocessor lines; for it the C declarations (and the C library
 * headers they need) are left out, and the window, dialog and control style
 * names and the dialog command ids are what a resource script gets. */
#ifndef WIN16_WINDOWS_H
#define WIN16_WINDOWS_H

#ifndef RC_INVOKED
#include "win16/types.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "win16/gdi.h"
#else
#include "win16/styles.h"
#endif

#endif
