/* The options dialog of the viewer installation: the components, the
 * target directory, and the space they need against the space free on the
 * target drive. */
#ifndef ENGINE_OPTIONS_H
#define ENGINE_OPTIONS_H

#include "kvsetup.h"

/* The components chosen, one bit each. */
typedef struct VK_INSTALL_CHOICEStag {
    WORD fViewerProgram : 1; /* group 2, check box 211 */
    WORD fSampleArt : 1;     /* group 5, check box 204 */
    WORD fReadMeFile : 1;    /* group 6, always */
    WORD fHelpFile : 1;      /* group 7, always */
    WORD fQfmMMFile : 1;     /* group 3, always */
    WORD fPrintDrvFile : 1;  /* group 4, check box 201 */
    WORD fSpare : 10;
} VK_INSTALL_CHOICES;

/* The kilobytes each component needs. */
typedef struct VK_INSTALL_SIZEStag {
    DWORD nViewerProgram;
    DWORD nSampleArt;
    DWORD nReadMeFile;
    DWORD nQfmMMFile;
    DWORD nPrintDrvFile;
    DWORD nHelpFile;
} VK_INSTALL_SIZES;

/* The figures' text: a 32-bit number and its terminator, with room. */
#define FIGURE_TEXT_SIZE 23
/* The largest free-space figure: the kilobytes of the largest 32-bit count
 * of bytes. */
#define FREE_KB_MAX (0xFFFFFFFFUL / 1024)

KV_GLOBAL VK_INSTALL_CHOICES s_choices;
KV_GLOBAL VK_INSTALL_SIZES s_sChoiceSizes;
KV_GLOBAL DWORD s_RequiredSizeKRAMfilters;

#ifdef __cplusplus
extern "C" {
#endif

/* The dialog procedure; its creation parameter is the session record. Ends
 * with 1 when accepted, 0 when cancelled. */
BOOL dlgVKinstall(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void loadRequiredSizes(LPKVINSTALL ped);
/* The kilobytes the chosen components need; held at the largest 32-bit
 * figure rather than wrapped. */
DWORD getRequiredSpace(void);
/* The default target directory without its drive, at most cLineSize - 2
 * characters. */
void getDefAppDir(LPKVINSTALL ped, LPSTR cLine, INT16 cLineSize);
/* Makes the path (260 characters) absolute, in place. */
void assurefullpath(LPSTR cHome);
/* The free kilobytes of the figures a drive reports, held at FREE_KB_MAX
 * when its free bytes do not fit 32 bits. */
DWORD freeKilobytes(DWORD lClusters, DWORD lSectorsPerCluster, DWORD lBytesPerSector);

#ifdef __cplusplus
}
#endif

#endif
