// The programs of the machine that the platform starts by module name: the
// outside programs the setup meets, and a demo.
#pragma once

namespace machine {

void register_demo_program();
// The font manager's driver under the module names QFM, QFM16 and QFM32.
void register_font_manager_driver();
// QFMSETUP, the font manager's setup program.
void register_font_manager_setup();
// RUZIZEDU, the viewer.
void register_viewer_program();
// WRITE, Windows Write: it shows the read-me of an installation.
void register_write_program();
// PROGMAN: Program Manager, the shell of SYSTEM.INI and a DDE server.
void register_program_manager();
// Registers every program the machine knows. Safe to call more than once.
void register_builtin_programs();

}  // namespace machine
