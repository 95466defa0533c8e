/* One component group of the install script: its old files deleted, its
 * files copied and expanded, the viewer stamped with the user's name, its
 * profile entries written and its language libraries installed. */
#ifndef ENGINE_GROUP_H
#define ENGINE_GROUP_H

#include "kvsetup.h"

/* The user's name and organisation, stamped into the viewer program. */
KV_GLOBAL PERSONAL_DATA s_personal;

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE when every file of group eGroup is in place; FALSE as soon as one
 * fails (the failure has been shown). */
BOOL installGROUP_files(LPKVINSTALL ped, INT16 eGroup);
/* The full path pattern (260) of a deletion line "BASEDIR\pattern". FALSE
 * for a line without a backslash, with a directory that is no base
 * directory name or is not known yet, or with a pattern that leaves it. */
BOOL parseDelFile(LPKVINSTALL ped, LPSTR cLine, LPSTR cDelfnFullPath);
/* Deletes the ordinary and read-only files matching the pattern, which is
 * changed; TRUE when at least one matched. */
BOOL deleteOldFiles(LPKVINSTALL ped, LPSTR cBaseFullPath);

#ifdef __cplusplus
}
#endif

#endif
