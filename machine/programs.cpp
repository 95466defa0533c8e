#include "machine/programs.h"

namespace machine {

void register_builtin_programs() {
    register_demo_program();
    register_program_manager();
}

}  // namespace machine
