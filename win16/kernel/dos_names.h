// MS-DOS file names: the 8.3 rules, wildcard patterns, and how a DOS name
// maps to a name in the host directory that holds it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/oem_case.h"

namespace win16::kernel {

// Upper case of a character of the OEM code page, as MS-DOS folds names.
using text::dos_upper;

// The canonical form of one path component ("NAME.EXT" or "NAME", upper
// case, name cut to 8 and extension to 3 characters as MS-DOS cuts them), or
// nothing when it is not a valid name or names a DOS device (CON, NUL.TXT,
// LPT1, ...). Wildcards (* and ?) only where allowed.
std::optional<std::string> canonical_component(std::string_view text, bool allow_wildcards);

// The 11-character directory-entry form: name and extension padded with
// blanks, a * expanded to question marks.
std::string fcb_form(std::string_view canonical);
bool fcb_matches(std::string_view pattern_fcb, std::string_view name_fcb);
bool has_wildcards(std::string_view text);

// Host names are the DOS names in UTF-8. A host name that is not a valid
// DOS name (or whose characters code page 437 lacks) is invisible to DOS.
std::optional<std::string> dos_name_of_host(std::string_view host_name);
std::string host_name_of_dos(std::string_view dos_name);

}  // namespace win16::kernel
