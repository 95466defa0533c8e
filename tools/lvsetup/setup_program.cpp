// The setup program among the programs the platform can start: its module,
// KLBSETUP (the name in its program file), leads to its WinMain.
#include "commands.h"
#include "startup.h"
#include "win16/platform.h"

namespace lvsetup {

void register_setup_program() { win16::register_program("KLBSETUP", WinMain); }

}  // namespace lvsetup
