// The tables and globals shared by the whole program.
#include "kvsetup.h"

extern "C" {

const char* const groups[GROUP_COUNT] = {"NULL",      "InstallPgm", "ViewerPgm",  "Qfm",
                                         "PrintDrv",  "SampleArt",  "ReadMeFile", "HelpFile"};
const char* const basedirs[BASEDIR_COUNT] = {"WINDOWSDIR", "WINDOWSSYSDIR", ".", "PFB_DIR", "PFM_DIR", "TEMP_DIR"};
const char* const versions[4] = {"NULL", "Full", "Baseline", "Publish"};

thread_local char g_cWindowDir[KV_PATH_SIZE];
thread_local char g_cSystemDir[KV_PATH_SIZE];
thread_local char g_cPFB_Dir[KV_PATH_SIZE];
thread_local char g_cPFM_Dir[KV_PATH_SIZE];
thread_local char g_cUnpackPath[KV_PATH_SIZE];
thread_local char g_cHome[KV_PATH_SIZE];
thread_local char g_cOriginalPath[KV_PATH_SIZE];

thread_local HINSTANCE g_hInstance;
thread_local HINSTANCE g_hLibrary;
thread_local LPKVINSTALL g_ped;
thread_local char* g_WorkBuff;
thread_local BOOL g_bSuccess;
thread_local INT16 g_eBootState;
thread_local INT16 g_eLanguage;
thread_local BOOL g_bOnNetwork;
thread_local BOOL g_bOnRemoveable;
thread_local char g_cProduct[80];
thread_local char g_cMarket[80];
thread_local char g_cViewerVersion[80];

thread_local LONG g_ltotalbytes;
thread_local LONG g_ldone;
thread_local HWND g_hWndStatus;
thread_local BOOL g_bUserCancelled;

thread_local BOOL g_bTimerStarted;
thread_local UINT g_wMessageQFMsignal;
thread_local BOOL g_fQFMsignalRecieved;
thread_local WORD g_wQFMstatus;
thread_local BOOL g_bUserWantedQFM;
thread_local INT16 nSpawning;
thread_local BOOL gb_IgnoreTimerTicks;

}  // extern "C"
