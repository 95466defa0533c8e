/* The install script, KLUNPACK.INI beside the running program: its file
 * entries, its numbered lists, and the directories its entries name. */
#ifndef ENGINE_INSTALLSCRIPT_H
#define ENGINE_INSTALLSCRIPT_H

#include "kvsetup.h"

/* Method values of a file entry: stored, or imploded (1 to 3 alike). */
#define METHOD_STORED 0
#define METHOD_A 1
#define METHOD_B 2
#define METHOD_OTHER 3

#define LONG_MIN_VALUE (-2147483647L - 1)
#define LONG_MAX_VALUE 2147483647L

/* Values read from the script: 254 characters and the terminator. */
#define SCRIPT_VALUE_SIZE 255
/* A numbered key: a prefix of the program's string table and a number. */
#define SCRIPT_KEY_SIZE 48

#ifdef __cplusplus
extern "C" {
#endif

/* Splits the file entry "disk,name,size,method,directory" (s is cut up in
 * place). cFilename and cInstallDir are 260-character buffers; the directory
 * is given as written. FALSE, with the outputs empty or partly filled, when
 * a field is missing or does not fit its buffer. */
BOOL parseFileEntry(LPSTR s, INT16* pnDisk, LPSTR cFilename, LONG* plsize, INT16* peMethod, LPSTR cInstallDir);
/* A decimal number as the script writes it, within lMin to lMax; text that
 * is no number reads 0. */
LONG readDecimal(LPCSTR s, LONG lMin, LONG lMax);
/* The method value of a method letter, in either case. */
INT16 whatMethod(char c);

/* The script's full path: the running program's directory and own string 1.
 * FALSE when the string is missing or the path does not fit. */
BOOL getScriptPath(HINSTANCE hInst, LPSTR cPath);
/* "prefix" followed by n in decimal, into a SCRIPT_KEY_SIZE buffer. */
void formNumberedKey(LPSTR cKey, LPCSTR cPrefix, INT16 n);

/* The index in basedirs of a whole field equal to a base directory name in
 * any case, or -1. */
INT16 findBaseDir(LPCSTR cName);
/* The directory of a base directory index 0 to 5. */
LPCSTR baseDirectory(INT16 nBaseDir);
/* The directory a file entry's directory field designates, into cDir (260):
 * a base directory, or, for any other field, the target directory followed
 * by the field less its first character, one trailing backslash removed.
 * Returns the base directory's index, BASEDIR_BELOW_HOME for the latter, or
 * -1 when the field leads out of its directory, its directory is not known
 * yet, or the path does not fit. */
INT16 resolveInstallDir(LPCSTR cInstallDir, LPSTR cDir);
/* TRUE when a name taken from the script stays where it is put: no drive,
 * no ".." and no leading backslash, a forward slash counting as one. */
BOOL isContainedPath(LPCSTR s);
/* TRUE when every name of a relative path is one that DOS takes as it
 * stands: at most eight characters and an extension of three. DOS cuts a
 * longer one, which may then name another file. */
BOOL isDosNamePath(LPCSTR s);
/* Joins a directory, a backslash unless it is empty or ends in one, and a
 * name into a 260-character buffer; FALSE when it does not fit. */
BOOL joinPath(LPSTR cPath, LPCSTR cDir, LPCSTR cName);
/* How a message names an entry of the script: "[section] key=value", or
 * "key=value" without a section; cut to fit a 260-character buffer. */
void describeEntry(LPSTR cEntry, LPCSTR cSection, LPCSTR cKey, LPCSTR cValue);
/* Converts the letters a to z, and only these, to upper case. */
void upperAscii(LPSTR s);
void lowerAscii(LPSTR s);

#ifdef __cplusplus
}
#endif

#endif
