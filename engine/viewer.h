/* The viewer installation from start to end: the options, a notice, the
 * personal data, then the chosen groups under the status window, with the
 * Program Manager items and the document association after the viewer's
 * own group. */
#ifndef ENGINE_VIEWER_H
#define ENGINE_VIEWER_H

#include "kvsetup.h"

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE when every chosen group was installed; FALSE when the user cancelled
 * a dialog or the status window, or a group failed (the failure has been
 * shown). */
BOOL doVKinstall(LPKVINSTALL ped);

#ifdef __cplusplus
}
#endif

#endif
