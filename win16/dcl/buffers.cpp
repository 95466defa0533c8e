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
    const ReadSome& read;
    const WriteAll& write;
    bool write_failed = false;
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
    // Once the output has failed there is no point in going on.
    if (t.write_failed) return 0;
    const std::size_t got = t.read(std::span(reinterpret_cast<uint8_t*>(buff), *size));
    return static_cast<UINT>(std::min<std::size_t>(got, *size));
}

UINT write_output(char* buff, UINT* size) {
    Transfer& t = *current_transfer;
    if (!t.write_failed && !t.write(std::span(reinterpret_cast<const uint8_t*>(buff), *size))) t.write_failed = true;
    return *size;
}

void check_dictionary_size(int dictionary_size) {
    if (!is_dictionary_size(dictionary_size))
        throw std::invalid_argument("implode: dictionary size " + std::to_string(dictionary_size));
}

// A source over a buffer in memory.
ReadSome read_from(std::span<const uint8_t> data) {
    return [data, next = std::size_t{0}](std::span<uint8_t> room) mutable {
        const std::size_t count = std::min(room.size(), data.size() - next);
        if (count != 0) std::memcpy(room.data(), data.data() + next, count);
        next += count;
        return count;
    };
}

WriteAll append_to(std::vector<uint8_t>& out) {
    return [&out](std::span<const uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    };
}

}  // namespace

bool is_dictionary_size(int bytes) { return bytes == 1024 || bytes == 2048 || bytes == 4096; }

UINT explode_stream(const ReadSome& read, const WriteAll& write) {
    Transfer transfer{read, write};
    auto work = std::make_unique<char[]>(DCL_WORK_BUFFER_SIZE);
    TransferScope scope(transfer);
    const UINT result = EXPLODE(read_input, write_output, work.get());
    return transfer.write_failed && result == DCL_OK ? DCL_INPUT_ENDED : result;
}

UINT implode_stream(const ReadSome& read, const WriteAll& write, LiteralMode mode, int dictionary_size) {
    check_dictionary_size(dictionary_size);
    Transfer transfer{read, write};
    auto work = std::make_unique<char[]>(DCL_IMPLODE_WORK_SIZE);
    TransferScope scope(transfer);
    const UINT result = IMPLODE(read_input, write_output, work.get(), static_cast<UINT>(mode),
                                static_cast<UINT>(dictionary_size));
    return transfer.write_failed && result == DCL_OK ? DCL_INPUT_ENDED : result;
}

std::vector<uint8_t> implode(std::span<const uint8_t> data, LiteralMode mode, int dictionary_size) {
    check_dictionary_size(dictionary_size);
    std::vector<uint8_t> output;
    output.reserve(data.size() / 2 + 64);
    implode_stream(read_from(data), append_to(output), mode, dictionary_size);
    return output;
}

Result<std::vector<uint8_t>> explode(std::span<const uint8_t> stream) {
    std::vector<uint8_t> output;
    output.reserve(stream.size() * 3);
    const UINT result = explode_stream(read_from(stream), append_to(output));
    if (result != DCL_OK) return make_error(result_text(result));
    return output;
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
