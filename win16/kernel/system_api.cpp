// System information: directories, processor, environment, drives.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/dos_files.h"
#include "kernel/session_impl.h"
#include "win16/kernel.h"

using namespace win16::kernel;

namespace {

// Copies when it fits; returns the length, or the size needed when it does not.
UINT copy_directory(const std::string& dir, LPSTR out, UINT size) {
    if (!out || dir.size() + 1 > size) return UINT(dir.size() + 1);
    std::memcpy(out, dir.c_str(), dir.size() + 1);
    return UINT(dir.size());
}

std::string environment_value(const char* name) {
    for (const auto& [key, value] : session().machine.spec().environment)
        if (lstrcmpi(key.c_str(), name) == 0) return value;
    return "";
}

// The directory TEMP names, when it is one; else the root of the first fixed drive.
std::string temporary_directory() {
    std::string temp = environment_value("TEMP");
    if (!temp.empty()) {
        ParsedPath parsed = parse_dos_path(temp, task(), PathUse::directory);
        if (parsed.path) {
            DirHandle dir;
            if (locate_directory(*parsed.path, dir).located) return parsed.path->text();
        }
    }
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        if (Drive* d = drive(letter); d && d->kind() == win16::DriveKind::fixed) return std::string{letter, ':', '\\'};
    return "C:\\";
}

bool exists(const std::string& path) {
    ParsedPath parsed = parse_dos_path(path, task(), PathUse::file);
    if (!parsed.path) return false;
    LocateResult r = locate(*parsed.path);
    return r.located && r.located->info;
}

}  // namespace

extern "C" {

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize) {
    return copy_directory(session().machine.spec().windows_dir, lpBuffer, uSize);
}

UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize) {
    return copy_directory(session().machine.spec().system_dir, lpBuffer, uSize);
}

BYTE GetTempDrive(char chDriveLetter) {
    (void)chDriveLetter;
    return BYTE(temporary_directory()[0]);
}

INT16 GetTempFileName(BYTE bDriveLetter, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
    std::string dir;
    if (bDriveLetter & TF_FORCEDRIVE) {
        char letter = char(bDriveLetter & 0x7F);
        if (letter == 0) letter = task().current_drive;
        if (letter >= 'a' && letter <= 'z') letter = char(letter - 32);
        dir = std::string{letter, ':', '\\'};
    } else {
        dir = temporary_directory();
    }
    if (dir.back() != '\\') dir += '\\';
    std::string prefix(lpPrefixString ? lpPrefixString : "");
    if (prefix.size() > 3) prefix.resize(3);
    auto name_of = [&](UINT n) {
        char number[8];
        std::snprintf(number, sizeof number, "%04X", unsigned(n));
        return dir + "~" + prefix + number + ".TMP";
    };
    UINT unique = uUnique;
    std::string name;
    if (unique != 0) {
        // A name only: the caller makes the file, if it wants one.
        name = name_of(unique);
    } else {
        unique = UINT(session().machine.impl().now() & 0xFFFF);
        for (int tries = 0; tries < 0x10000; ++tries, unique = UINT(unique + 1)) {
            if (unique == 0) continue;
            name = name_of(unique);
            if (!exists(name)) break;
        }
        HFILE h = _lcreat(name.c_str(), 0);
        if (h == HFILE_ERROR) return 0;
        _lclose(h);
    }
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return INT16(unique);
}

DWORD GetWinFlags(void) {
    switch (session().machine.spec().cpu) {
    case win16::Cpu::i8086: return WF_CPU086;
    case win16::Cpu::i186: return WF_CPU186;
    case win16::Cpu::i286: return WF_PMODE | WF_CPU286 | WF_STANDARD;
    case win16::Cpu::i386: return WF_PMODE | WF_CPU386 | WF_ENHANCED | WF_80x87;
    case win16::Cpu::i486: return WF_PMODE | WF_CPU486 | WF_ENHANCED | WF_80x87;
    }
    return 0;
}

DWORD GetVersion(void) { return 0x05000A03; }  // Windows 3.10 on MS-DOS 5.0

LPSTR GetDOSEnvironment(void) { return session().environment_block.data(); }

UINT GetDriveType(INT16 nDrive) {
    if (nDrive < 0 || nDrive > 25) return 0;
    Drive* d = drive(char('A' + nDrive));
    if (!d) return 0;
    if (d->removable()) return DRIVE_REMOVABLE;
    if (d->remote()) return DRIVE_REMOTE;
    return DRIVE_FIXED;
}

UINT SetErrorMode(UINT fuErrorMode) {
    (void)fuErrorMode;  // critical errors always fail the call here
    return SEM_FAILCRITICALERRORS;
}

}  // extern "C"
