// A text of the setup program's language library as the machine holds it:
// DAZEVUV.DLL in the machine's temporary directory, where the program's copy
// runs. For what the front ends must recognise in the program's own words
// (the restart offer), whatever the language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "win16/platform.h"

namespace machine {

// The host file a DOS path names on one of the machine's drives (found
// without regard to case, as the platform finds it); empty when none.
std::string host_file_of(const win16::MachineSpec& spec, const std::string& dos_path);

// String `id` of DAZEVUV.DLL in the temporary directory (the environment's
// TEMP, else C:\TEMP); empty when the library or the string is not there.
std::optional<std::string> setup_library_text(const win16::MachineSpec& spec, uint16_t id);

}  // namespace machine
