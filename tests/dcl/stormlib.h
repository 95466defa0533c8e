// StormLib's implode and explode, the reference that the tests and the
// benchmark hold ours against. Debian's libstorm exports them under their
// classic PKWARE names and signatures; its header is not used, so they are
// declared here.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

extern "C" {
unsigned int explode(unsigned int (*read_buf)(char* buf, unsigned int* size, void* param),
                     void (*write_buf)(char* buf, unsigned int* size, void* param), char* work_buf,
                     void* param);
unsigned int implode(unsigned int (*read_buf)(char* buf, unsigned int* size, void* param),
                     void (*write_buf)(char* buf, unsigned int* size, void* param), char* work_buf,
                     void* param, unsigned int* type, unsigned int* dsize);
}

namespace stormlib {

struct Output {
    unsigned result = 0;
    std::vector<uint8_t> bytes;
};

Output implode(std::span<const uint8_t> data, unsigned type, unsigned dictionary_size);
Output explode(std::span<const uint8_t> stream);

}  // namespace stormlib
