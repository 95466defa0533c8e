// The machine directory's description of the PC, machine.ini, read into the
// platform's MachineSpec and written from one.
#pragma once

#include <string>

#include "win16/platform.h"
#include "win16/result.h"

namespace machine {

inline constexpr const char* kMachineFile = "machine.ini";

// Reads DIR/machine.ini; host directories named relative to DIR are made
// absolute. Errors name the file and line at fault.
win16::Result<win16::MachineSpec> load_machine(const std::string& dir);
win16::Result<win16::MachineSpec> parse_machine(const std::string& text, const std::string& file,
                                                const std::string& dir);
// The text of machine.ini for a spec; host directories inside DIR are
// written relative to it.
std::string machine_file_text(const win16::MachineSpec& spec, const std::string& dir);

}  // namespace machine
