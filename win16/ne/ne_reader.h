// Reads an NE (New Executable) module from the bytes of its file: the MS-DOS
// header, the NE header, the segment table with the segments' data, the
// resource table (types and names by number or by name) with the resources'
// data, the resident and non-resident name tables, the module references
// and the entry table.
//
// A file that is damaged or cut short anywhere the reader looks is refused
// with an error that says which part is wrong; nothing is ever read from
// beyond the end of the bytes given.
#pragma once

#include <cstdint>
#include <span>

#include "ne/ne_module.h"
#include "win16/result.h"

namespace win16::ne {

Result<NeModule> read_ne_module(std::span<const uint8_t> file);

}  // namespace win16::ne
