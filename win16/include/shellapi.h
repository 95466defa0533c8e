/* SHELL: opening files as File Manager opens them, through the
 * associations of WIN.INI [Extensions]. A program includes <shellapi.h>
 * besides <windows.h>, as it does under Windows 3.1. */
#ifndef WIN16_SHELLAPI_H
#define WIN16_SHELLAPI_H

#include "win16/types.h"

WIN16_BEGIN_DECLS

/* The errors of ShellExecute and FindExecutable, below 32; besides them the
 * WinExec errors (2 file not found, 3 path not found, 11 no program, ...). */
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

/* Opens lpFile: a program (an extension WIN.INI [windows] Programs= lists)
 * is started with lpParameters; a document with the program WIN.INI
 * [Extensions] associates with its extension. lpOperation is "open" or
 * NULL; lpDirectory, when given, is where a relative lpFile is and where
 * the program starts. The started program's instance handle, or an error
 * below 32. */
HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                       INT16 nShowCmd);
/* The program that opens lpFile, into lpResult (at least 128 bytes); a
 * value above 32, or an error below it (SE_ERR_NOASSOC, SE_ERR_FNF, ...). */
HINSTANCE FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult);

WIN16_END_DECLS

#endif
