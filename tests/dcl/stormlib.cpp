#include "stormlib.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace stormlib {
namespace {

// Larger than either function's work area on any build of the library.
constexpr std::size_t kWorkSize = 1 << 17;

struct Transfer {
    std::span<const uint8_t> input;
    std::size_t next = 0;
    std::vector<uint8_t>* output = nullptr;
};

unsigned int read_input(char* buf, unsigned int* size, void* param) {
    auto& t = *static_cast<Transfer*>(param);
    const std::size_t count = std::min<std::size_t>(*size, t.input.size() - t.next);
    if (count != 0) std::memcpy(buf, t.input.data() + t.next, count);
    t.next += count;
    return static_cast<unsigned int>(count);
}

void write_output(char* buf, unsigned int* size, void* param) {
    auto& t = *static_cast<Transfer*>(param);
    t.output->insert(t.output->end(), buf, buf + *size);
}

}  // namespace

Output implode(std::span<const uint8_t> data, unsigned type, unsigned dictionary_size) {
    Output out;
    Transfer t{data, 0, &out.bytes};
    auto work = std::make_unique<char[]>(kWorkSize);
    out.result = ::implode(read_input, write_output, work.get(), &t, &type, &dictionary_size);
    return out;
}

Output explode(std::span<const uint8_t> stream) {
    Output out;
    Transfer t{stream, 0, &out.bytes};
    auto work = std::make_unique<char[]>(kWorkSize);
    out.result = ::explode(read_input, write_output, work.get(), &t);
    return out;
}

}  // namespace stormlib
