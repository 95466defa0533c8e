/* Shared types, tables and globals of the Lumivex setup program. Every
 * folder of the program includes this header. The globals are per instance of
 * the program (each running copy has its own data), hence thread_local: each
 * task of the platform runs on its own thread. */
#ifndef KVSETUP_H
#define KVSETUP_H

#include <windows.h>

#ifdef __cplusplus
#define KV_GLOBAL extern "C" thread_local
#define KV_EXTERN_C extern "C"
#else
#define KV_GLOBAL extern _Thread_local
#define KV_EXTERN_C
#endif

#define KV_PATH_SIZE 260
#define WORK_BUFFER_SIZE 35256

/* The install session record: one per run, zero-filled at allocation. */
typedef struct KVINSTALLtag {
    HINSTANCE hInst;           /* the program's instance */
    HWND hWnd;                 /* the hidden main window */
    OFSTRUCT sofIn;            /* source of the current transfer */
    OFSTRUCT sofOut;           /* target of the current transfer */
    char szSrcPath[KV_PATH_SIZE]; /* current source directory, ending in a backslash */
    BOOL bUserWantsQFM;        /* install the font manager */
    BOOL bUserWantsVektrilo;   /* install the viewer */
    INT16 nStatusVektrilo;     /* viewer step: 0 not started, 1 running, 2 finished */
    INT16 nStatusQFM;          /* font manager step, the same values */
    char szHelpBuffer[512];    /* help text of the module choice */
    INT16 nWhichBMP;           /* banner picture index */
} KVINSTALL, *LPKVINSTALL;

#define PERSONAL_FIELD_SIZE 28
typedef struct PERSONAL_DATAtag {
    char user_name[PERSONAL_FIELD_SIZE];
    char user_organization[PERSONAL_FIELD_SIZE];
} PERSONAL_DATA, *LPPERSONAL_DATA;

/* Groups of the install script, by group number. */
enum {
    GROUP_NULL = 0,
    GROUP_INSTALLPGM = 1,
    GROUP_VIEWERPGM = 2,
    GROUP_QFM = 3,
    GROUP_PRINTDRV = 4,
    GROUP_SAMPLEART = 5,
    GROUP_READMEFILE = 6,
    GROUP_HELPFILE = 7,
    GROUP_COUNT = 8
};

/* Base directory names, in table order; 6 is a directory below the target. */
enum {
    BASEDIR_WINDOWSDIR = 0,
    BASEDIR_WINDOWSSYSDIR = 1,
    BASEDIR_HOME = 2,
    BASEDIR_PFB_DIR = 3,
    BASEDIR_PFM_DIR = 4,
    BASEDIR_TEMP_DIR = 5,
    BASEDIR_COUNT = 6,
    BASEDIR_BELOW_HOME = 6
};

KV_EXTERN_C const char* const groups[GROUP_COUNT];
KV_EXTERN_C const char* const basedirs[BASEDIR_COUNT];
KV_EXTERN_C const char* const versions[4];

/* Directories (ANSI, 260 characters). */
KV_GLOBAL char g_cWindowDir[KV_PATH_SIZE];
KV_GLOBAL char g_cSystemDir[KV_PATH_SIZE];
KV_GLOBAL char g_cPFB_Dir[KV_PATH_SIZE];
KV_GLOBAL char g_cPFM_Dir[KV_PATH_SIZE];
KV_GLOBAL char g_cUnpackPath[KV_PATH_SIZE]; /* the running program's directory, with a backslash */
KV_GLOBAL char g_cHome[KV_PATH_SIZE];       /* the viewer's target directory */
KV_GLOBAL char g_cOriginalPath[KV_PATH_SIZE]; /* where the user started from */

/* The process. */
KV_GLOBAL HINSTANCE g_hInstance;
KV_GLOBAL HINSTANCE g_hLibrary; /* the language library */
KV_GLOBAL LPKVINSTALL g_ped;
KV_GLOBAL char* g_WorkBuff; /* WORK_BUFFER_SIZE bytes, one user at a time */
KV_GLOBAL BOOL g_bSuccess;
KV_GLOBAL INT16 g_eBootState;
KV_GLOBAL INT16 g_eLanguage;
KV_GLOBAL BOOL g_bOnNetwork;
KV_GLOBAL BOOL g_bOnRemoveable;
KV_GLOBAL char g_cProduct[80];
KV_GLOBAL char g_cMarket[80];
KV_GLOBAL char g_cViewerVersion[80];

/* Progress of the current group. */
KV_GLOBAL LONG g_ltotalbytes;
KV_GLOBAL LONG g_ldone;
KV_GLOBAL HWND g_hWndStatus;
KV_GLOBAL BOOL g_bUserCancelled;

/* The main window's timer and the chain of modules. */
#define MAIN_TIMER_ID 1
#define MAIN_TIMER_PERIOD 1000
KV_GLOBAL BOOL g_bTimerStarted;        /* timer 1 of the main window runs */
KV_GLOBAL UINT g_wMessageQFMsignal;    /* "QFM:Install:Done", 0 if refused */
KV_GLOBAL BOOL g_fQFMsignalRecieved;   /* the completion message has arrived */
KV_GLOBAL WORD g_wQFMstatus;           /* the status it carried; 0 installed */
KV_GLOBAL BOOL g_bUserWantedQFM;       /* the font manager wish, for the end of the run */
KV_GLOBAL INT16 nSpawning;             /* 0 no chain; raised by each continue command */
KV_GLOBAL BOOL gb_IgnoreTimerTicks;    /* set while the viewer step runs */

#endif
