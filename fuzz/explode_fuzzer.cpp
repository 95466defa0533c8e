// libFuzzer target for EXPLODE: any input, fed through reads of sizes that
// the input's first byte chooses, must give a documented result without
// touching memory outside the work buffer and the caller's buffers. A
// stream that expands must expand the same whatever the read sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "win16/dcl.h"

namespace {

struct Transfer {
    const uint8_t* data;
    std::size_t size;
    std::size_t next;
    std::size_t read_size;
    std::vector<uint8_t> output;
};

thread_local Transfer* current;

UINT read_proc(char* buff, UINT* size) {
    Transfer& t = *current;
    const std::size_t count = std::min<std::size_t>({*size, t.read_size, t.size - t.next});
    if (count != 0) std::memcpy(buff, t.data + t.next, count);
    t.next += count;
    return static_cast<UINT>(count);
}

UINT write_proc(char* buff, UINT* size) {
    current->output.insert(current->output.end(), buff, buff + *size);
    return *size;
}

UINT run(const uint8_t* data, std::size_t size, std::size_t read_size, std::vector<uint8_t>& output) {
    Transfer transfer{data, size, 0, read_size, {}};
    auto work = std::make_unique<char[]>(DCL_WORK_BUFFER_SIZE);
    current = &transfer;
    const UINT result = EXPLODE(read_proc, write_proc, work.get());
    output = std::move(transfer.output);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t read_size = 1 + data[0] * 97u;
    std::vector<uint8_t> chunked, whole;
    const UINT result = run(data + 1, size - 1, read_size, chunked);
    if (result > DCL_INPUT_ENDED) std::abort();
    if (result == DCL_OK && (run(data + 1, size - 1, 0xFFFF, whole) != DCL_OK || whole != chunked)) std::abort();
    return 0;
}
