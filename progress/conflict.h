/* The question before a newer file is replaced. */
#ifndef CONFLICT_H
#define CONFLICT_H

#include "kvsetup.h"

/* 6 (IDYES) to overwrite the existing file, 7 (IDNO) to keep it. Sizes in
 * bytes; times in seconds since 1970, as the file system reports them. */
KV_EXTERN_C INT16 forceFileUpdate(LPKVINSTALL ped, LPCSTR cToFile, LONG st_lfromsize, LONG st_fromdate,
                                  LONG st_ltosize, LONG st_todate);
KV_EXTERN_C void translatedate(HINSTANCE hInst, LPSTR s);
KV_EXTERN_C INT16 askUserOverwrite(LPKVINSTALL ped);
KV_EXTERN_C BOOL dlgConflict(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

#endif
