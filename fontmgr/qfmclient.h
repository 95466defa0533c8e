/* The font manager client: the font manager runs as a driver module of its
 * own; the installer finds it among the loaded modules and binds its
 * exported functions by name, to learn whether it works and which version it
 * is. Nothing is linked against it. */
#ifndef QFMCLIENT_H
#define QFMCLIENT_H

#include "kvsetup.h"

/* The exported functions, called with the far call convention. */
typedef WORD (FAR PASCAL *QFMISUPPROC)(void);
typedef WORD (FAR PASCAL *QFMGETVERSIONPROC)(void);

/* Bound by QFMPROPERLYLOADED; null until then, and for an export the
 * module lacks. */
KV_GLOBAL QFMISUPPROC g_lpfnQFMIsUp;
KV_GLOBAL QFMGETVERSIONPROC g_lpfnQFMGetVersion;

/* 1 when a font manager module is loaded and reports itself up. */
KV_EXTERN_C BOOL QFMPROPERLYLOADED(void);
/* Its version: major in the low byte, minor in the high byte; 0 when it
 * cannot be asked. */
KV_EXTERN_C WORD QFMGETVERSION(void);

#endif
