/* Whether the Korvo group already holds an item: its group file, KORVO.GRP
 * in the Windows directory, searched for the item's command line. */
#ifndef DESKTOP_ICONCHECK_H
#define DESKTOP_ICONCHECK_H

#include "kvsetup.h"

#define ICON_CHUNK_SIZE 8192
#define ICON_CHUNK_OVERLAP 274

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the group file holds szCmdLine, in any case, as a whole
 * zero-terminated string; 0 when not or when there is no group file.
 * szExeName is not examined. */
INT16 IsIconPresent(LPCSTR szCmdLine, LPCSTR szExeName);

#ifdef __cplusplus
}
#endif

#endif
