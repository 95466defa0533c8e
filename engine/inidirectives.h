/* The profile directives of the install script: "INI-" lines set a key of a
 * profile file in the Windows directory, "MUL-" lines add one more line for a
 * key that a section may hold several times. Their values may name the
 * installation's directories through path variables, an exclamation mark
 * followed by a base directory name ("!." is the target directory). */
#ifndef ENGINE_INIDIRECTIVES_H
#define ENGINE_INIDIRECTIVES_H

#include "kvsetup.h"

/* The parts of a directive, terminators included. */
#define INI_FILE_SIZE KV_PATH_SIZE
#define INI_SECTION_SIZE 40
#define INI_KEY_SIZE 40
#define INI_TEXT_SIZE 128

#ifdef __cplusplus
extern "C" {
#endif

/* Splits "file,section,key,value" (cLine is cut up in place) into the full
 * path of the profile file, which is created empty when missing, the section,
 * the key and the value with its path variables replaced. FALSE when a part
 * is missing or too long, or the file cannot be made; a file name that leads
 * out of the Windows directory (a drive, "..", a leading backslash) is also
 * told to the user. */
BOOL parseIniFile(LPKVINSTALL ped, LPSTR cLine, LPSTR cIniFile, LPSTR cSection, LPSTR cKey, LPSTR cText);
/* Replaces the path variables of cText (an INI_TEXT_SIZE buffer) in place;
 * FALSE, with cText unchanged, when the result would not fit it. */
BOOL fixupMetaText(LPSTR cText);
/* The single-value and the multi-value write: FALSE, after telling the user,
 * when the file did not take the entry. A multi-value line for a section that
 * is not in the file adds nothing and is no failure. */
BOOL ModIniFile(LPKVINSTALL ped, LPSTR cIniFile, LPSTR cSection, LPSTR cKey, LPSTR cText);
BOOL ModIniFileMul(LPKVINSTALL ped, LPSTR cIniFile, LPSTR cSection, LPSTR cKey, LPSTR cText);
/* Has WIN.INI, which Windows holds in memory, written back; FALSE, after
 * telling the user, when the disk did not take it. */
BOOL flushWinIni(LPKVINSTALL ped);

#ifdef __cplusplus
}
#endif

#endif
