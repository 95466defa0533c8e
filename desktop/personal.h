/* The user's mark on the installed system: the name and organisation
 * stamped into the viewer program, and the viewer registered for its
 * documents in WIN.INI. */
#ifndef DESKTOP_PERSONAL_H
#define DESKTOP_PERSONAL_H

#include "kvsetup.h"

/* The viewer program's marker fields lie after this offset. */
#define PERSONAL_SEARCH_START 500000L
#define PERSONAL_CHUNK_SIZE 16384
#define PERSONAL_MARKER_SIZE 40

#ifdef __cplusplus
extern "C" {
#endif

/* Stamps the user's name into the first user field and the organisation
 * into every organisation field of the installed program cVK4exe, found
 * through its file entry's directory field. 0 when the file cannot be
 * opened or positioned; 1 when the user field was stamped; 2 when the
 * search found none. */
INT16 personalize(LPKVINSTALL ped, LPCSTR cInstallDir, LPCSTR cVK4exe, LPPERSONAL_DATA p_personal);
/* Registers the installed viewer for its documents in WIN.INI. FALSE, after
 * telling the user, when WIN.INI did not take the entry. */
BOOL AddVK4Association(LPKVINSTALL ped);

#ifdef __cplusplus
}
#endif

#endif
