// dcl explode IN OUT / dcl implode [--ascii] [--dict N] IN OUT
//
// Both directions stream through the coders' fixed buffers, so memory stays
// the same whatever the size of the file, and pipes of any length work.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "options.h"
#include "streams.h"
#include "win16/dcl_buffers.h"

namespace {

int fail(const std::string& message) {
    std::cerr << "dcl: " << message << "\n";
    return 1;
}

int run(const dcl_tool::Options& options) {
    auto input = dcl_tool::Input::open(options.input);
    if (!input) return fail(input.error().message);
    auto output = dcl_tool::Output::open(options.output);
    if (!output) return fail(output.error().message);
    const win16::dcl::ReadSome read = [&](std::span<uint8_t> room) { return input->read(room); };
    const win16::dcl::WriteAll write = [&](std::span<const uint8_t> bytes) { return output->write(bytes); };
    const UINT result = options.command == dcl_tool::Command::implode
                            ? win16::dcl::implode_stream(read, write, options.mode, options.dictionary_size)
                            : win16::dcl::explode_stream(read, write);
    // A failed read or write ends the stream early: say that, not what it
    // made of the stream.
    if (input->error()) return fail(input->error()->message);
    if (output->error()) return fail(output->error()->message);
    if (result != DCL_OK)
        return fail(input->name() + ": not a valid implode stream: " + win16::dcl::result_text(result));
    if (auto finished = output->finish(); !finished) return fail(finished.error().message);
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
    try {
        return run(*options);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
