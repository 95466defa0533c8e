// Writes an NE module: an MS-DOS stub that says the program needs Windows,
// the NE header and its tables, then the segments' data on 16-byte sectors,
// then the resources' data. Resources are aligned as finely as the file's
// size allows, so in a module below 64 KB every resource keeps its exact
// size; larger modules get the coarser alignment they need.
#pragma once

#include <cstdint>
#include <vector>

#include "ne/ne_module.h"
#include "win16/result.h"

namespace win16::ne {

// Refuses a module that the format cannot hold: a name longer than 255
// characters, an empty module name, a segment over 64 KB, an entry in a
// segment that does not exist, two entries with one ordinal.
Result<std::vector<uint8_t>> write_ne_module(const NeModule& module);

}  // namespace win16::ne
