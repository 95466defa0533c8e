// Character mappings of the ANSI character set (Windows-1252) shared by the
// string functions and the rest of the kernel.
#pragma once

namespace win16::kernel {

// Case mapping of Windows-1252, accented letters included, as AnsiLower and
// AnsiUpper apply it. Characters without a counterpart in the other case
// (digits, signs, and letters such as 0xDF sharp s) come back unchanged.
unsigned char ansi_lower(unsigned char c);
unsigned char ansi_upper(unsigned char c);

}  // namespace win16::kernel
