// IMPLODE and EXPLODE for the host tools, over win16/dcl.h: on whole
// buffers, and on streams of any length through the coders' fixed buffers.
#pragma once

#include <cstdint>
#include <functional>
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

// A stream's source: fills some of the room it is given and returns how many
// bytes it placed, 0 once the stream has ended.
using ReadSome = std::function<std::size_t(std::span<uint8_t> room)>;
// A stream's sink: takes all the bytes, or returns false. After a false the
// coder stops reading (so EXPLODE ends with DCL_INPUT_ENDED) and writes
// nothing more.
using WriteAll = std::function<bool(std::span<const uint8_t> bytes)>;

// The EXPLODE result (DCL_OK, ...). Memory stays that of the work buffer,
// whatever the length of the stream.
UINT explode_stream(const ReadSome& read, const WriteAll& write);
// DCL_OK, or DCL_INPUT_ENDED when `write` failed (then the output is not
// whole). dictionary_size as for implode.
UINT implode_stream(const ReadSome& read, const WriteAll& write, LiteralMode mode, int dictionary_size = 4096);

// "bad data", ... for an EXPLODE or IMPLODE result.
std::string result_text(UINT result);

}  // namespace win16::dcl
