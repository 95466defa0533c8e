// Names on a diskette match without regard to case, as MS-DOS matches them:
// letters fold to upper case by the upper-case table of code page 437.
#pragma once

#include <string_view>

namespace win16::fat12 {

bool same_dos_name(std::string_view a, std::string_view b);

}  // namespace win16::fat12
