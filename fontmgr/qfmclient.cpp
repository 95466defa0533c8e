// Finding the font manager and asking it.
#include "qfmclient.h"

extern "C" {

thread_local QFMISUPPROC g_lpfnQFMIsUp;
thread_local QFMGETVERSIONPROC g_lpfnQFMGetVersion;

// The font manager's module under the names its editions load as, in the
// order they are looked for.
static const char* const s_lpszQFMModules[] = {"QFM", "QFM32", "QFM16"};

BOOL QFMPROPERLYLOADED(void) {
    HINSTANCE hQFM = 0;
    for (UINT i = 0; i < sizeof s_lpszQFMModules / sizeof s_lpszQFMModules[0] && !hQFM; i++)
        hQFM = GetModuleHandle(s_lpszQFMModules[i]);
    if (!hQFM) return FALSE;
    // A font manager without the question counts as up.
    QFMISUPPROC lpfnIsUp = (QFMISUPPROC)GetProcAddress(hQFM, "QFMIsUp");
    if (lpfnIsUp && !(*lpfnIsUp)()) return FALSE;
    g_lpfnQFMIsUp = lpfnIsUp;
    g_lpfnQFMGetVersion = (QFMGETVERSIONPROC)GetProcAddress(hQFM, "QFMGetVersion");
    return TRUE;
}

WORD QFMGETVERSION(void) {
    if (!g_lpfnQFMGetVersion) return 0;
    return (*g_lpfnQFMGetVersion)();
}

}  // extern "C"
