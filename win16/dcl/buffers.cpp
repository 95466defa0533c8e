// The read and write procedures of the C interface take no context
// argument, so the transfer under way on this thread is found through a
// thread-local pointer, saved and restored around each call so that a
// procedure may itself start another transfer.
#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "win16/dcl_buffers.h"

namespace win16::dcl {
namespace {

struct Transfer {
    std::span<const uint8_t> input;
    std::size_t next = 0;
    std::vector<uint8_t> output;
};

thread_local Transfer* current_transfer = nullptr;

class TransferScope {
public:
    explicit TransferScope(Transfer& transfer) : saved_(current_transfer) { current_transfer = &transfer; }
    ~TransferScope() { current_transfer = saved_; }
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

private:
    Transfer* saved_;
};

UINT read_input(char* buff, UINT* size) {
    Transfer& t = *current_transfer;
    const std::size_t count = std::min<std::size_t>(*size, t.input.size() - t.next);
    if (count != 0) std::memcpy(buff, t.input.data() + t.next, count);
    t.next += count;
    return static_cast<UINT>(count);
}

UINT write_output(char* buff, UINT* size) {
    auto* bytes = reinterpret_cast<const uint8_t*>(buff);
    current_transfer->output.insert(current_transfer->output.end(), bytes, bytes + *size);
    return *size;
}

}  // namespace

bool is_dictionary_size(int bytes) { return bytes == 1024 || bytes == 2048 || bytes == 4096; }

std::vector<uint8_t> implode(std::span<const uint8_t> data, LiteralMode mode, int dictionary_size) {
    if (!is_dictionary_size(dictionary_size))
        throw std::invalid_argument("implode: dictionary size " + std::to_string(dictionary_size));
    Transfer transfer;
    transfer.input = data;
    transfer.output.reserve(data.size() / 2 + 64);
    auto work = std::make_unique<char[]>(DCL_IMPLODE_WORK_SIZE);
    TransferScope scope(transfer);
    IMPLODE(read_input, write_output, work.get(), static_cast<UINT>(mode),
            static_cast<UINT>(dictionary_size));
    return std::move(transfer.output);
}

Result<std::vector<uint8_t>> explode(std::span<const uint8_t> stream) {
    Transfer transfer;
    transfer.input = stream;
    transfer.output.reserve(stream.size() * 3);
    auto work = std::make_unique<char[]>(DCL_WORK_BUFFER_SIZE);
    TransferScope scope(transfer);
    const UINT result = EXPLODE(read_input, write_output, work.get());
    if (result != DCL_OK) return make_error(result_text(result));
    return std::move(transfer.output);
}

std::string result_text(UINT result) {
    switch (result) {
    case DCL_OK: return "success";
    case DCL_INVALID_DICTIONARY: return "invalid dictionary size";
    case DCL_INVALID_MODE: return "invalid literal mode";
    case DCL_BAD_DATA: return "bad data";
    case DCL_INPUT_ENDED: return "the data ends before the end-of-stream code";
    default: return "unknown result " + std::to_string(result);
    }
}

}  // namespace win16::dcl
