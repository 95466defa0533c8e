// libFuzzer target for IMPLODE: whatever the input, in each literal mode and
// dictionary size, EXPLODE gives the input back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "win16/dcl_buffers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto mode = data[0] & 1 ? win16::dcl::LiteralMode::ascii : win16::dcl::LiteralMode::binary;
    const int dictionary = 1024 << ((data[0] >> 1) % 3);
    const std::span<const uint8_t> input(data + 1, size - 1);
    const auto stream = win16::dcl::implode(input, mode, dictionary);
    const auto back = win16::dcl::explode(stream);
    if (!back.ok() || !std::equal(back->begin(), back->end(), input.begin(), input.end())) std::abort();
    return 0;
}
