#include "options.h"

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
    if (args[0] == "--help" || args[0] == "-h") return options;
    if (args[0] == "explode")
        options.command = Command::explode;
    else if (args[0] == "implode")
        options.command = Command::implode;
    else
        return win16::make_error("unknown command '" + args[0] + "'");

    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return Options{};
        if (options.command == Command::implode && arg == "--ascii") {
            options.mode = win16::dcl::LiteralMode::ascii;
        } else if (options.command == Command::implode && arg == "--dict") {
            if (++i == args.size()) return win16::make_error("--dict needs a size");
            const std::string& size = args[i];
            const int bytes = size == "1024" ? 1024 : size == "2048" ? 2048 : size == "4096" ? 4096 : 0;
            if (!win16::dcl::is_dictionary_size(bytes))
                return win16::make_error("dictionary size must be 1024, 2048 or 4096, not '" + size + "'");
            options.dictionary_size = bytes;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return win16::make_error("unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return win16::make_error("expected IN and OUT");
    options.input = files[0];
    options.output = files[1];
    return options;
}

}  // namespace dcl_tool
