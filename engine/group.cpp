// One component group of the install script, from its deletions to its
// language libraries.
#include "engine/group.h"

#include <string.h>

#include <win16/dosrt.h>

#include "bootstrap/language.h"
#include "desktop/personal.h"
#include "engine/inidirectives.h"
#include "engine/installscript.h"
#include "engine/transfer.h"
#include "progress/status.h"
#include "res/resource_ids.h"
#include "shell/dlgutil.h"

extern "C" {
thread_local PERSONAL_DATA s_personal;
}

namespace {

// The status window's name of each group, by group number.
const UINT cGroupNames[GROUP_COUNT] = {0,
                                       IDS_GROUP_INSTALLER,
                                       IDS_GROUP_VIEWER,
                                       IDS_GROUP_QFM,
                                       IDS_GROUP_PRINTER_DRIVER,
                                       IDS_GROUP_SAMPLES,
                                       IDS_GROUP_README,
                                       IDS_GROUP_HELP};

// Numbered keys end at the first that is missing or empty.
BOOL readNumbered(LPCSTR cSection, LPCSTR cPrefix, INT16 n, LPSTR cValue, LPCSTR cScript) {
    char cKey[SCRIPT_KEY_SIZE];
    formNumberedKey(cKey, cPrefix, n);
    return GetPrivateProfileString(cSection, cKey, "", cValue, SCRIPT_VALUE_SIZE, cScript) > 0;
}

// A key prefix of the program's own strings. Without it the list is not
// read at all: an empty prefix would read the file entries as its lines.
BOOL loadPrefix(LPKVINSTALL ped, UINT wID, LPSTR cPrefix, INT16 nSize) {
    return LoadString(ped->hInst, wID, cPrefix, nSize) > 0;
}

void showAction(LPCSTR cFormat, LPCSTR cArgument) {
    // A format of 126 characters and a path stay well inside the room that
    // wsprintf may fill.
    char cAction[1024];
    wsprintf(cAction, cFormat, cArgument);
    setAction(cAction);
}

// The viewer program keeps the distribution's time stamp although the
// stamp changed its contents.
void restoreTimeStamp(void) {
    char cPath[KV_PATH_SIZE];
    OFSTRUCT of;
    if (!s_cFileUTime[0]) return;
    OemToAnsi(s_cFileUTime, cPath);
    HFILE hFile = OpenFile(cPath, &of, OF_WRITE);
    if (hFile == HFILE_ERROR) return;
    _dos_setftime(hFile, s_udate, s_utime);
    _lclose(hFile);
}

// The user's name goes into the viewer just installed. A viewer that came
// read-only (from a write-protected share or a copy of a CD-ROM) has the
// source's attributes already: they are lifted for the stamp and put back.
void stampViewer(LPKVINSTALL ped, LPCSTR cInstallDir, LPCSTR cViewer) {
    UINT uAttributes = 0;
    BOOL bReadOnly = s_cFileUTime[0] && _dos_getfileattr(s_cFileUTime, &uAttributes) == 0 && (uAttributes & _A_RDONLY);
    if (bReadOnly) _dos_setfileattr(s_cFileUTime, uAttributes & ~_A_RDONLY);
    personalize(ped, cInstallDir, cViewer, &s_personal);
    restoreTimeStamp();
    if (bReadOnly) _dos_setfileattr(s_cFileUTime, uAttributes);
}

// FALSE when an entry was not written (each is told, and the others are
// still tried); a line that is no directive is skipped.
BOOL runDirectives(LPKVINSTALL ped, LPCSTR cSection, LPCSTR cScript, UINT wPrefix, BOOL bMultiple) {
    char cPrefix[32];
    char cLine[SCRIPT_VALUE_SIZE];
    char cIniFile[INI_FILE_SIZE], cIniSection[INI_SECTION_SIZE], cKey[INI_KEY_SIZE], cText[INI_TEXT_SIZE];
    BOOL bWritten = TRUE;
    if (!loadPrefix(ped, wPrefix, cPrefix, sizeof cPrefix)) return TRUE;
    for (INT16 n = 1; n > 0 && readNumbered(cSection, cPrefix, n, cLine, cScript); n++) {
        if (!parseIniFile(ped, cLine, cIniFile, cIniSection, cKey, cText)) continue;
        BOOL bDone = bMultiple ? ModIniFileMul(ped, cIniFile, cIniSection, cKey, cText)
                               : ModIniFile(ped, cIniFile, cIniSection, cKey, cText);
        if (!bDone) bWritten = FALSE;
    }
    // WIN.INI is held in memory: its entries are on the disk only once it
    // has been written back, which a full disk can refuse.
    if (!flushWinIni(ped)) bWritten = FALSE;
    return bWritten;
}

}  // namespace

extern "C" {

BOOL parseDelFile(LPKVINSTALL ped, LPSTR cLine, LPSTR cDelfnFullPath) {
    char cBase[KV_PATH_SIZE];
    char cPattern[KV_PATH_SIZE];
    char cPath[KV_PATH_SIZE];
    (void)ped;

    cDelfnFullPath[0] = 0;
    LPSTR lpSlash = strchr(cLine, '\\');
    if (!lpSlash || (size_t)(lpSlash - cLine) >= sizeof cBase) return FALSE;
    memcpy(cBase, cLine, (size_t)(lpSlash - cLine));
    cBase[lpSlash - cLine] = 0;
    // Only the six base directories are places to delete from; any other
    // text before the backslash is refused rather than guessed at.
    INT16 nBaseDir = findBaseDir(cBase);
    if (nBaseDir < 0 || !baseDirectory(nBaseDir)[0]) return FALSE;

    LPCSTR lpPattern = lpSlash + 1;
    size_t nPattern = 0;
    while (lpPattern[nPattern] && lpPattern[nPattern] != ' ') nPattern++;
    if (nPattern == 0 || nPattern >= sizeof cPattern) return FALSE;
    memcpy(cPattern, lpPattern, nPattern);
    cPattern[nPattern] = 0;
    // The pattern is relative to its directory and stays in it.
    if (!isContainedPath(cPattern) || !isDosNamePath(cPattern)) return FALSE;

    if (!joinPath(cPath, baseDirectory(nBaseDir), cPattern)) return FALSE;
    upperAscii(cPath);
    lstrcpy(cDelfnFullPath, cPath);
    return TRUE;
}

BOOL deleteOldFiles(LPKVINSTALL ped, LPSTR cBaseFullPath) {
    char cPattern[KV_PATH_SIZE];
    char cDrive[_MAX_DRIVE], cDir[_MAX_DIR], cName[_MAX_FNAME], cExt[_MAX_EXT];
    char cFormat[127];
    char cFull[KV_PATH_SIZE];
    char cShown[KV_PATH_SIZE];
    struct find_t found;
    UINT uAttributes;
    (void)ped;

    lowerAscii(cBaseFullPath);
    lstrcpyn(cPattern, cBaseFullPath, sizeof cPattern);
    AnsiToOem(cPattern, cPattern);
    _splitpath(cPattern, cDrive, cDir, cName, cExt);

    if (_dos_findfirst(cPattern, _A_NORMAL, &found) != 0) return FALSE;
    if (!LoadString(g_hLibrary, IDS_DELETING, cFormat, sizeof cFormat)) cFormat[0] = 0;
    do {
        if (strlen(cDrive) + strlen(cDir) + strlen(found.name) >= sizeof cFull) continue;
        lstrcpy(cFull, cDrive);
        lstrcat(cFull, cDir);
        lstrcat(cFull, found.name);
        // A file whose attributes cannot be read is left alone.
        if (_dos_getfileattr(cFull, &uAttributes) != 0) continue;
        if (uAttributes & _A_RDONLY) _dos_setfileattr(cFull, uAttributes & ~_A_RDONLY);
        OemToAnsi(cFull, cShown);
        showAction(cFormat, cShown);
        _unlink(cFull);
    } while (_dos_findnext(&found) == 0);
    return TRUE;
}

BOOL installGROUP_files(LPKVINSTALL ped, INT16 eGroup) {
    char cScript[KV_PATH_SIZE];
    char cValue[SCRIPT_VALUE_SIZE];
    char cPrefix[32];
    char cCopyFormat[127];
    char cGroupName[255];
    char cViewer[16];
    char cDelete[KV_PATH_SIZE];
    char cFilename[KV_PATH_SIZE];
    char cInstallDir[KV_PATH_SIZE];
    INT16 nDisk, eMethod;
    LONG lSize;

    // Group 0 is the table's placeholder, never a section to read.
    if (eGroup < 1 || eGroup >= GROUP_COUNT) return FALSE;
    if (!getScriptPath(ped->hInst, cScript)) return FALSE;
    LPCSTR cSection = groups[eGroup];

    GetPrivateProfileString(cSection, "GroupTotalBytes", "1", cValue, SCRIPT_VALUE_SIZE, cScript);
    g_ltotalbytes = readDecimal(cValue, LONG_MIN_VALUE, LONG_MAX_VALUE);
    g_ldone = 0;

    if (!LoadString(g_hLibrary, IDS_COPYING, cCopyFormat, sizeof cCopyFormat)) cCopyFormat[0] = 0;
    cGroupName[0] = 0;
    if (cGroupNames[eGroup]) LoadString(g_hLibrary, cGroupNames[eGroup], cGroupName, sizeof cGroupName);
    setGroup(cGroupName);

    // Old files first; neither a line that says nothing usable nor a
    // pattern that finds nothing stops the group.
    if (loadPrefix(ped, IDS_DELETE_KEY_PREFIX, cPrefix, sizeof cPrefix)) {
        for (INT16 n = 1; n > 0 && readNumbered(cSection, cPrefix, n, cValue, cScript); n++)
            if (parseDelFile(ped, cValue, cDelete)) deleteOldFiles(ped, cDelete);
    }

    if (!LoadString(ped->hInst, IDS_VIEWER_PROGRAM, cViewer, sizeof cViewer)) cViewer[0] = 0;
    for (INT16 n = 1; n > 0; n++) {
        char cKey[SCRIPT_KEY_SIZE];
        wsprintf(cKey, "%d", n);
        if (GetPrivateProfileString(cSection, cKey, "", cValue, SCRIPT_VALUE_SIZE, cScript) <= 0) break;
        // An entry that lacks a field cannot be carried out, and the group
        // would be incomplete without it. The parse cuts the value up, so
        // the entry is named from a copy.
        char cEntry[KV_PATH_SIZE];
        describeEntry(cEntry, cSection, cKey, cValue);
        if (!parseFileEntry(cValue, &nDisk, cFilename, &lSize, &eMethod, cInstallDir)) {
            errorMsgStr(ped->hInst, IDS_ENTRY_MALFORMED, cEntry);
            return FALSE;
        }
        showAction(cCopyFormat, cFilename);
        if (!install_one_file(ped, nDisk, cFilename, lSize, eMethod, cInstallDir)) return FALSE;
        if (eGroup == GROUP_VIEWERPGM && cViewer[0] && lstrcmpi(cFilename, cViewer) == 0)
            stampViewer(ped, cInstallDir, cViewer);
    }

    // An entry a profile file did not take fails the group once the others
    // have been tried (each was told): the installation would end as a
    // success without it.
    BOOL bWritten = runDirectives(ped, cSection, cScript, IDS_INI_KEY_PREFIX, FALSE);
    if (!runDirectives(ped, cSection, cScript, IDS_MUL_KEY_PREFIX, TRUE)) bWritten = FALSE;

    // A library that is not installed fails the group, as a file does (its
    // failure has been shown, or the user cancelled its disk prompt): else
    // the installation would end as a success without it.
    return InstallLanguageDlls(cScript, eGroup, languageName(g_eLanguage), NULL, NULL, ped) && bWritten;
}

}  // extern "C"
