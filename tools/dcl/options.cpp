#include "options.h"

#include <CLI/CLI.hpp>

namespace dcl_tool {

const char* const kUsage =
    "usage: dcl explode IN OUT\n"
    "       dcl implode [--ascii] [--dict 1024|2048|4096] IN OUT\n"
    "       dcl --help\n"
    "Expands or makes a PKWARE DCL implode stream. IN or OUT may be - for\n"
    "standard input or output. implode uses binary literals and a 4096-byte\n"
    "dictionary unless told otherwise; --ascii codes literals for text.\n";

win16::Result<Options> parse_options(const std::vector<std::string>& args) {
    Options options;
    if (args.empty()) return win16::make_error("no command given");
    if (args[0] != "explode" && args[0] != "implode" && args[0] != "--help" && args[0] != "-h")
        return win16::make_error("unknown command '" + args[0] + "'");
    CLI::App app("dcl");
    app.set_help_flag();  // the usage above is the help
    app.require_subcommand(0, 1);
    bool help = false;
    app.add_flag("-h,--help", help);
    std::vector<std::string> files;
    CLI::App* explode = app.add_subcommand("explode");
    CLI::App* implode = app.add_subcommand("implode");
    for (CLI::App* command : {explode, implode}) {
        command->set_help_flag();
        command->add_flag("-h,--help", help);
        command->add_option("files", files)->expected(0, 2);
    }
    bool ascii = false;
    int dictionary = 4096;
    implode->add_flag("--ascii", ascii);
    implode->add_option("--dict", dictionary);
    // CLI11 takes the words from the last.
    std::vector<std::string> words(args.rbegin(), args.rend());
    try {
        app.parse(words);
    } catch (const CLI::ParseError& e) {
        return win16::make_error(e.what());
    }
    if (help || (!explode->parsed() && !implode->parsed())) return Options{};
    options.command = implode->parsed() ? Command::implode : Command::explode;
    if (ascii) options.mode = win16::dcl::LiteralMode::ascii;
    if (!win16::dcl::is_dictionary_size(dictionary))
        return win16::make_error("dictionary size must be 1024, 2048 or 4096, not '" + std::to_string(dictionary) + "'");
    options.dictionary_size = dictionary;
    if (files.size() != 2) return win16::make_error("expected IN and OUT");
    options.input = files[0];
    options.output = files[1];
    return options;
}

}  // namespace dcl_tool
