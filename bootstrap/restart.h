/* The restart arguments, the restart from a copy in the temporary directory
 * (so that the distribution disks can be changed freely), and the identity
 * check of the install script. */
#ifndef RESTART_H
#define RESTART_H

#include "kvsetup.h"

#define RESTART_FORMAT "%s -d=%s -n=%s -f=%s -l=%d"
#define RESTART_ARGS_MAX 127
#define LOCATE_FILE "~LUMIVEX.TMP"
#define LOCATE_SECTION "Locate"
#define TEMP_PREFIX "VKI"
#define MOVE_BLOCK_SIZE 4096

/* The temporary files of the restart, as the file system named them. */
KV_GLOBAL char cDelete_IniFileName[KV_PATH_SIZE];
KV_GLOBAL char cDelete_ExeFileName[KV_PATH_SIZE];

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE when lpCmdLine holds the restart arguments -d= -n= -f= -l=, in that
 * order: the start directory goes to lpOriginalPath (260), the medium to
 * g_bOnNetwork and g_bOnRemoveable, the language to g_eLanguage. */
BOOL getOriginalPath(HINSTANCE hInstance, LPCSTR lpCmdLine, LPSTR lpOriginalPath);
/* Copies the install script, the installer's language library and the
 * program into the temporary directory, starts the copy and returns FALSE:
 * the caller ends. TRUE when this instance is to run where it is (it was
 * started from the temporary directory itself); the start globals are then
 * set as the copy's arguments would have set them. */
BOOL restartFromTemp(HINSTANCE hInst);
BOOL moveFileData(HFILE fhr, HFILE fhw, LONG lsize);
/* The full name (260) of the program's copy in the temporary directory. */
BOOL temporaryCopyName(HINSTANCE hInst, LPSTR cName);
/* TRUE when the install script beside the program is this product's. */
BOOL checkIniVersion(HINSTANCE hInstance);
/* Whether an open file lies on a network drive (DOS function 44h,
 * subfunction 0Ah); FALSE when the question fails. */
BOOL isRemoteHandle(HFILE hFile);

#ifdef __cplusplus
}
#endif

#endif
