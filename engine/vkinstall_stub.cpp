// Stand-in for the viewer's installation until it lands: nothing to install.
#include "mainwnd.h"

extern "C" BOOL doVKinstall(LPKVINSTALL ped) {
    (void)ped;
    return TRUE;
}
