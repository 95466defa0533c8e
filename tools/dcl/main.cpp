// dcl explode IN OUT / dcl implode [--ascii] [--dict N] IN OUT
#include <iostream>
#include <string>
#include <vector>

#include "byte_files.h"
#include "options.h"
#include "win16/dcl_buffers.h"

namespace {

int fail(const std::string& message) {
    std::cerr << "dcl: " << message << "\n";
    return 1;
}

int run(const dcl_tool::Options& options) {
    auto input = dcl_tool::read_bytes(options.input);
    if (!input) return fail(input.error().message);
    std::vector<uint8_t> output;
    if (options.command == dcl_tool::Command::implode) {
        output = win16::dcl::implode(*input, options.mode, options.dictionary_size);
    } else {
        auto expanded = win16::dcl::explode(*input);
        if (!expanded) {
            const std::string name = options.input == "-" ? "standard input" : options.input;
            return fail(name + ": not a valid implode stream: " + expanded.error().message);
        }
        output = std::move(*expanded);
    }
    if (auto written = dcl_tool::write_bytes(options.output, output); !written)
        return fail(written.error().message);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = dcl_tool::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::cerr << "dcl: " << options.error().message << "\n" << dcl_tool::kUsage;
        return 2;
    }
    if (options->command == dcl_tool::Command::help) {
        std::cout << dcl_tool::kUsage;
        return 0;
    }
    return run(*options);
}
