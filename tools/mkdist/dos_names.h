// The MS-DOS names and paths that a distribution uses: 8.3 file names, the
// "_" rule for compressed files, and the directory fields of the install
// script.
#pragma once

#include <string>
#include <string_view>

namespace mkdist {

// "README.WRI", "DISK1": a base of 1 to 8 and an extension of up to 3
// characters that MS-DOS accepts in names, upper-case, and not a device name.
bool is_dos_name(std::string_view name);
// The same, with * and ? allowed (a deletion line's file pattern).
bool is_dos_pattern(std::string_view pattern);

// The name a compressed file has on its disk: the last character replaced
// by "_" (RUZIZEDU.EXE is stored as RUZIZEDU.EX_).
std::string compressed_name(std::string_view name);

// WINDOWSDIR, WINDOWSSYSDIR, ".", PFB_DIR, PFM_DIR, TEMP_DIR, or ".\NAME"
// (a subdirectory of the target directory, any depth).
bool is_directory_field(std::string_view field);
// WINDOWSDIR, WINDOWSSYSDIR, "." or TEMP_DIR: where the installer's own
// language library may go.
bool is_installer_directory(std::string_view field);

// A path without drive: "\LUMIVEX", "\APPS\LUMIVEX".
bool is_root_path(std::string_view path);

std::string upper_ascii(std::string_view text);

}  // namespace mkdist
