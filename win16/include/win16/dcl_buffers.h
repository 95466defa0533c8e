// Whole-buffer IMPLODE and EXPLODE for the host tools, over win16/dcl.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "win16/dcl.h"
#include "win16/result.h"

namespace win16::dcl {

enum class LiteralMode { binary = DCL_BINARY, ascii = DCL_ASCII };

// 1024, 2048 and 4096 bytes.
bool is_dictionary_size(int bytes);

// dictionary_size must be one of the sizes above (std::invalid_argument
// otherwise: the callers check user input with is_dictionary_size first).
std::vector<uint8_t> implode(std::span<const uint8_t> data, LiteralMode mode,
                             int dictionary_size = 4096);

// Fails with the reason the stream is not valid.
Result<std::vector<uint8_t>> explode(std::span<const uint8_t> stream);

// "bad data", ... for an EXPLODE or IMPLODE result.
std::string result_text(UINT result);

}  // namespace win16::dcl
