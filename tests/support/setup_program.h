// The setup program among the programs the platform starts, for the tests
// that link it (its module name in the program file is KLBSETUP).
#pragma once

#include "startup.h"
#include "win16/platform.h"

namespace lvtest {

inline void register_setup_program() { win16::register_program("KLBSETUP", WinMain); }

}  // namespace lvtest
