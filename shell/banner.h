/* The "Banner" control: the product's picture, centred, in the dialogs of
 * the language library. */
#ifndef BANNER_H
#define BANNER_H

#include "kvsetup.h"

/* A banner's data, in a moveable block whose handle is its window word. */
typedef struct SPLATtag {
    HWND hWnd;
    HWND hWndIN;
    INT16 ndx; /* client width, from the last size message */
    INT16 ndy; /* client height */
    INT16 largeFont;
    INT16 smallFont;
    HFONT hFontLarge;
    HFONT hFontSmall;
} SPLAT, *LPSPLAT;

#define BANNER_PICTURE_COUNT 3

/* The pictures by the session record's nWhichBMP; "" is none. */
KV_EXTERN_C const char* const lpbmpnames[BANNER_PICTURE_COUNT];

KV_EXTERN_C LRESULT BannerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
KV_EXTERN_C void paintSplat(HWND hWnd, PAINTSTRUCT* pps, LPSPLAT ped);

#endif
