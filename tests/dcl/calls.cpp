#include "calls.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace dcl_test {
namespace {

struct Transfer {
    const std::vector<uint8_t>* input;
    std::size_t next = 0;
    Feed feed;
    Outcome* outcome;
};

thread_local Transfer* current = nullptr;

UINT read_proc(char* buff, UINT* size) {
    Transfer& t = *current;
    const std::size_t count = std::min({std::size_t{*size}, t.feed.read_size, t.input->size() - t.next});
    if (count != 0) std::memcpy(buff, t.input->data() + t.next, count);
    t.next += count;
    return static_cast<UINT>(count);
}

UINT write_proc(char* buff, UINT* size) {
    Outcome& o = *current->outcome;
    o.output.insert(o.output.end(), buff, buff + *size);
    ++o.writes;
    return current->feed.short_writes ? 0 : *size;
}

}  // namespace

Outcome call_explode(const std::vector<uint8_t>& stream, Feed feed) {
    Outcome outcome;
    Transfer transfer{&stream, 0, feed, &outcome};
    // Exactly the documented size, so that the sanitizer sees any access past it.
    auto work = std::make_unique<char[]>(feed.work_offset + DCL_WORK_BUFFER_SIZE);
    current = &transfer;
    outcome.result = EXPLODE(read_proc, write_proc, work.get() + feed.work_offset);
    current = nullptr;
    return outcome;
}

Outcome call_implode(const std::vector<uint8_t>& data, UINT mode, UINT dictionary, Feed feed) {
    Outcome outcome;
    Transfer transfer{&data, 0, feed, &outcome};
    auto work = std::make_unique<char[]>(feed.work_offset + DCL_IMPLODE_WORK_SIZE);
    current = &transfer;
    outcome.result = IMPLODE(read_proc, write_proc, work.get() + feed.work_offset, mode, dictionary);
    current = nullptr;
    return outcome;
}

}  // namespace dcl_test
