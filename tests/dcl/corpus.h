// Deterministic test data of the kinds that the coder meets: text, program
// files, noise and long runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dcl_test {

using Bytes = std::vector<uint8_t>;

enum class Kind { text, binary, noise, run };

// `size` bytes of the given kind; the same arguments give the same bytes.
Bytes make_data(Kind kind, std::size_t size, uint32_t seed = 1);
std::string kind_name(Kind kind);

// Sizes around the coder's window and buffer boundaries.
std::vector<std::size_t> boundary_sizes();

}  // namespace dcl_test
