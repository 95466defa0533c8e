/* The installation's language and its language libraries: the installer's
 * own, moved silently into the temporary directory while the program
 * restarts itself, and those each group lists, installed with the group. */
#ifndef BOOTSTRAP_LANGUAGE_H
#define BOOTSTRAP_LANGUAGE_H

#include "kvsetup.h"

#define LANGUAGE_COUNT 12        /* indexes 0 to 11 */
#define LANGUAGE_ENGLISH 1
#define LANGUAGE_LINE_SIZE 256   /* a "Language-n" value and its terminator */
#define TARGET_DLL_NAME_SIZE 12  /* an 8.3 name and its terminator */

/* The names the install script's language lines begin with, by language
 * index, ended by a null entry. */
KV_EXTERN_C const char* const languages[LANGUAGE_COUNT + 1];

/* The key of the language line being read ("Language-%d"). */
KV_GLOBAL char g_cKeyPrefix[24];
/* The full target name of the installer library last moved. */
KV_GLOBAL char cDelete_DllFileName[KV_PATH_SIZE];

#ifdef __cplusplus
extern "C" {
#endif

/* The language step: English, without asking. */
BOOL doLanguageDialog(HINSTANCE hInst);
BOOL dlgLanguage(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
/* The name of a language index; an index outside the table, which only a
 * state file or restart arguments written elsewhere can hold, is taken as
 * English. */
LPCSTR languageName(INT16 eLanguage);

/* Installs the libraries that group eGroup of the script lists for
 * cLanguage: into the temporary directory cTempDir from szSrcPath when ped
 * is null (silently), else into the group's directories, asking for disks
 * and reporting failures. TRUE when all of them, possibly none, are in. */
BOOL InstallLanguageDlls(LPCSTR cIniFileNameOnTemp, INT16 eGroup, LPCSTR cLanguage, LPCSTR cTempDir,
                         LPCSTR szSrcPath, LPKVINSTALL ped);
/* "language,target,entry": cTargetDLLName (TARGET_DLL_NAME_SIZE) and
 * cFileEntry (LANGUAGE_LINE_SIZE); cLine is cut up in place. FALSE when a
 * field is missing or the target name is longer than an 8.3 name. */
BOOL parseLanguageLine(LPSTR cLine, LPSTR cTargetDLLName, LPSTR cFileEntry);
BOOL MoveInstallerDLL(LPCSTR cTargetDLLName, LPCSTR cTempDir, LPSTR cFileEntry, LPCSTR szSrcPath);
BOOL MoveNonInstallerDLL(LPKVINSTALL ped, LPCSTR cTargetDLLName, LPSTR cFileEntry);
/* Copies or expands one file with no window, message or polling; TRUE when
 * it is in place. */
BOOL silentMove(LPCSTR cSrcFileName, LPCSTR cDesFileName, INT16 eMethod, INT16 nWhichDir, LONG lFinalSizeBytes);
INT16 decompressfileSilently(LPCSTR cFromFile, LPCSTR cToFile, INT16 eCompMethod, INT16 nWhichDir, LONG lfinalsize);

#ifdef __cplusplus
}
#endif

#endif
