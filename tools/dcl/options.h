// The command line of dcl.
#pragma once

#include <string>
#include <vector>

#include "win16/dcl_buffers.h"
#include "win16/result.h"

namespace dcl_tool {

enum class Command { help, explode, implode };

struct Options {
    Command command = Command::help;
    win16::dcl::LiteralMode mode = win16::dcl::LiteralMode::binary;
    int dictionary_size = 4096;
    std::string input;
    std::string output;
};

win16::Result<Options> parse_options(const std::vector<std::string>& args);
extern const char* const kUsage;

}  // namespace dcl_tool
