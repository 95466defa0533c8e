// The programs of the machine that the platform starts by module name: the
// outside programs the setup meets, and a demo.
#pragma once

namespace machine {

void register_demo_program();
// PROGMAN: Program Manager, the shell of SYSTEM.INI and a DDE server.
void register_program_manager();
// Registers every program the machine knows. Safe to call more than once.
void register_builtin_programs();

}  // namespace machine
