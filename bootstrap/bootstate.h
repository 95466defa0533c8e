/* The boot state and the state file through which a run continues after a
 * Windows restart, the program's entry in WIN.INI's "run" list, and the
 * restart of Windows at the end. */
#ifndef BOOTSTATE_H
#define BOOTSTATE_H

#include "kvsetup.h"

/* Boot states. */
#define BOOT_NORMAL 1
#define BOOT_RESUME 3

#define RUN_LIST_SIZE 256

#ifdef __cplusplus
extern "C" {
#endif

INT16 getAndClearBootState(HINSTANCE hInst);
BOOL readSettingsAndValues(LPKVINSTALL ped);
BOOL writeSettingsAndValues(LPKVINSTALL ped, LPCSTR szfilenameini);
INT16 getLanguage(LPKVINSTALL ped);
void clearRunEquals(HINSTANCE hInst);
/* Whether WIN.INI's "run" list names this program: the program that Windows
 * started to carry out a resume. Asked before clearRunEquals. */
BOOL isInRunList(HINSTANCE hInst);
/* Boot state 3 found by a program that no "run" entry started: the program
 * that was to carry the resume out is gone (its copy in the temporary
 * directory was removed). Takes that copy's name out of the "run" list,
 * tells the transcript, and returns the boot state of a first start. */
INT16 clearStaleResume(HINSTANCE hInst);
BOOL rebootWindows(LPKVINSTALL ped);
/* The state file's path (260): the Windows directory and string 11. */
void stateFilePath(HINSTANCE hInst, LPSTR cPath);
/* The marks of a resume, set just before the font manager's setup program
 * starts (it may restart Windows): the settings, boot state 3 and this
 * program in WIN.INI's "run" list. clearResumeMarks takes them away again
 * when the chain ends in the same Windows session. */
void setResumeMarks(LPKVINSTALL ped);
void clearResumeMarks(HINSTANCE hInst);

#ifdef __cplusplus
}
#endif

#endif
