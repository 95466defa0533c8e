// Deterministic contents for the sample payload: every byte is made here,
// from a fixed seed, so that the sample distribution is the same on every
// build. The contents mix generated text with pseudo-random bytes, so that
// imploding them saves something but far from everything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace payload {

using Bytes = std::vector<uint8_t>;

class Generator {
public:
    explicit Generator(uint64_t seed) : state_(seed) {}
    uint64_t next();  // splitmix64
    unsigned below(unsigned bound) { return static_cast<unsigned>(next() % bound); }

    // English-like text with CR LF line ends.
    std::string text(std::size_t size);
    // `size` bytes in blocks: text, code-like bytes, tables and zero
    // padding, and a share of `noise` (0 to 1) of pseudo-random blocks.
    Bytes mixed(std::size_t size, double noise);

private:
    uint64_t state_;
};

// A stand-in program: an MS-DOS executable header, then a text that says
// what the file stands in for, then mixed bytes up to `size`.
Bytes stand_in(const std::string& what, std::size_t size, uint64_t seed);

}  // namespace payload
