// The commands of lvsetup, each a function of its arguments (after the
// command's own words) returning the exit code.
#pragma once

#include <string>
#include <vector>

namespace lvsetup {

using Args = std::vector<std::string>;

int machine_command(const Args& args);
int run_command(const Args& args);
int install_command(const Args& args);

// Makes the setup program (module KLBSETUP) known to the platform.
void register_setup_program();

// "--name=value" or "--name value": the value, consuming the words it takes.
bool take_option(const Args& args, size_t& i, const std::string& name, std::string& value);
int usage_error(const std::string& message, const std::string& help_hint);

}  // namespace lvsetup
