// lvsetup: the user's command for machines and runs of the Lumivex setup.
#include <cstdio>
#include <string>

#include "commands.h"

namespace {

const char* const kHelp = R"(usage: lvsetup COMMAND [ARGS]

Commands:
  machine new DIR [options]   create a fresh Windows 3.1 machine in DIR
  machine show DIR            print the machine of DIR as the platform reads it
  run --machine DIR PROGRAM   boot the machine and run a program on it
  install --machine DIR --media DIST
                              install Lumivex from a distribution on it

Run 'lvsetup COMMAND --help' for the options of a command.
)";

}  // namespace

int main(int argc, char** argv) {
    lvsetup::Args args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kHelp, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    lvsetup::register_setup_program();
    std::string command = args[0];
    lvsetup::Args rest(args.begin() + 1, args.end());
    int exit_code = 2;
    if (command == "machine") exit_code = lvsetup::machine_command(rest);
    else if (command == "run") exit_code = lvsetup::run_command(rest);
    else if (command == "install") exit_code = lvsetup::install_command(rest);
    else std::fprintf(stderr, "lvsetup: unknown command '%s'\n%s", command.c_str(), kHelp);
    // What a command printed must have reached its reader (a full disk, a
    // closed pipe): else the command has failed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "lvsetup: standard output could not be written in full\n");
        return exit_code == 0 ? 1 : exit_code;
    }
    return exit_code;
}

namespace lvsetup {

bool take_option(const Args& args, size_t& i, const std::string& name, std::string& value) {
    const std::string& a = args[i];
    if (a == name) {
        if (i + 1 >= args.size()) return false;
        value = args[++i];
        return true;
    }
    if (a.rfind(name + "=", 0) == 0) {
        value = a.substr(name.size() + 1);
        return true;
    }
    return false;
}

int usage_error(const std::string& message, const std::string& help_hint) {
    std::fprintf(stderr, "lvsetup: %s\n(see lvsetup %s --help)\n", message.c_str(), help_hint.c_str());
    return 2;
}

}  // namespace lvsetup
