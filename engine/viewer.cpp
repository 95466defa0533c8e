// The driver of the viewer installation.
#include "engine/viewer.h"

#include <string.h>

#include "desktop/ddeclient.h"
#include "desktop/perdata.h"
#include "desktop/personal.h"
#include "engine/group.h"
#include "engine/options.h"
#include "engine/transfer.h"
#include "progress/status.h"
#include "res/resource_ids.h"
#include "shell/dlgutil.h"

#define NOTICE_SIZE 512
#define CAPTION_SIZE 79

namespace {

// The groups after the viewer's, in the order they are installed, each
// with whether it was chosen.
struct LaterGroup {
    INT16 eGroup;
    BOOL bChosen;
};

void showNotice(LPKVINSTALL ped) {
    char cNotice[NOTICE_SIZE];
    char cCaption[CAPTION_SIZE];
    getMessageText(ped->hInst, IDS_BEFORE_COPYING, cNotice, sizeof cNotice);
    if (!LoadString(g_hLibrary, IDS_INSTALLER_TITLE, cCaption, sizeof cCaption)) cCaption[0] = 0;
    MessageBox(ped->hWnd, cNotice, cCaption, MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL);
}

}  // namespace

extern "C" {

BOOL doVKinstall(LPKVINSTALL ped) {
    ped->nWhichBMP = 1;
    memset(&s_choices, 0, sizeof s_choices);
    s_choices.fViewerProgram = 1;
    s_choices.fSampleArt = 1;
    s_choices.fReadMeFile = 1;
    s_choices.fHelpFile = 1;
    s_choices.fQfmMMFile = 1;
    s_choices.fPrintDrvFile = 1;
    s_nDisk = -1;

    if (!runLibraryDialog(IDD_VIEWER_OPTIONS, ped->hWnd, dlgVKinstall, (LPARAM)ped, TRUE)) return FALSE;
    showNotice(ped);
    if (s_choices.fViewerProgram && !doPERinstall(ped, &s_personal)) return FALSE;

    DLGPROC lpStatus = putStatUp(ped);
    if (s_choices.fViewerProgram) {
        if (!installGROUP_files(ped, GROUP_VIEWERPGM) || g_bUserCancelled) return dropStat(lpStatus, FALSE);
        // Both items are tried; one that Program Manager did not take fails
        // the step once the other has been tried too.
        BOOL bViewerItem = AddIconToProgramMgr(ped->hWnd, ICON_VIEWER);
        BOOL bReadMeItem = AddIconToProgramMgr(ped->hWnd, ICON_README);
        if (!bViewerItem || !bReadMeItem) return dropStat(lpStatus, FALSE);
        if (g_hWndStatus && IsWindowVisible(g_hWndStatus)) SetActiveWindow(g_hWndStatus);
        if (!AddVK4Association(ped)) return dropStat(lpStatus, FALSE);
    }
    const LaterGroup later[] = {
        {GROUP_QFM, (BOOL)s_choices.fQfmMMFile},       {GROUP_PRINTDRV, (BOOL)s_choices.fPrintDrvFile},
        {GROUP_HELPFILE, (BOOL)s_choices.fHelpFile},   {GROUP_SAMPLEART, (BOOL)s_choices.fSampleArt},
        {GROUP_READMEFILE, (BOOL)s_choices.fReadMeFile},
    };
    for (const LaterGroup& g : later) {
        if (!g.bChosen) continue;
        if (!installGROUP_files(ped, g.eGroup) || g_bUserCancelled) return dropStat(lpStatus, FALSE);
    }
    return dropStat(lpStatus, TRUE);
}

}  // extern "C"
