#include "machine/programs.h"

namespace machine {

void register_builtin_programs() {
    register_demo_program();
    register_font_manager_driver();
    register_font_manager_setup();
    register_viewer_program();
    register_write_program();
    register_program_manager();
}

}  // namespace machine
