// Whole files as bytes, with "-" for standard input or output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win16/result.h"

namespace dcl_tool {

win16::Result<std::vector<uint8_t>> read_bytes(const std::string& path);
win16::Result<void> write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace dcl_tool
