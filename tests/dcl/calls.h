// EXPLODE and IMPLODE called the way a program calls them, with read and
// write procedures over memory, so that the tests can choose how much each
// read hands over and when the input seems to end.
#pragma once

#include <cstdint>
#include <vector>

#include "win16/dcl.h"

namespace dcl_test {

struct Outcome {
    UINT result = 0;
    std::vector<uint8_t> output;
    int writes = 0;
};

struct Feed {
    std::size_t read_size = 0xFFFF;  // at most this much per read
    bool short_writes = false;       // the write procedure says it wrote nothing
    std::size_t work_offset = 0;     // the work buffer starts this far into its block
};

Outcome call_explode(const std::vector<uint8_t>& stream, Feed feed = {});
Outcome call_implode(const std::vector<uint8_t>& data, UINT mode, UINT dictionary, Feed feed = {});

}  // namespace dcl_test
