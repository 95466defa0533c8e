// Upper case in the OEM code page (437) as MS-DOS folds file names, for the
// kernel's names and for the names on a diskette image alike.
#pragma once

namespace win16::text {

// ASCII letters take their capitals; letters of code page 437 with an
// upper-case counterpart take it, the other accented ones lose their accent,
// as MS-DOS's upper-case table has them. Every other byte is itself.
unsigned char dos_upper(unsigned char c);

}  // namespace win16::text
