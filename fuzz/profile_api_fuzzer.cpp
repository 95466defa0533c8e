// The platform's profile functions over a profile file of any bytes, on a
// scratch machine: reads of strings, lists and numbers into buffers of
// every size, and writes and deletions, then the file read again. The
// input is a byte whose bit 7 picks WIN.INI (held in memory) over a private
// file and whose low four bits count the operations; each operation is an
// operation byte, a buffer size byte and three lines (section, key, value
// or default); then the file's text.
//
// Operation byte: bit 0 a write rather than a read, bit 1 a number rather
// than a string; bits 3 to 5 pass a null section, key or value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "support/scratch.h"

using fuzz::require;

namespace {

struct Operation {
    uint8_t code = 0;
    uint8_t size = 0;
    std::vector<char> section, key, value;
    const char* section_or_null() const { return code & 8 ? nullptr : section.data(); }
    const char* key_or_null() const { return code & 16 ? nullptr : key.data(); }
    const char* value_or_null() const { return code & 32 ? nullptr : value.data(); }
};

void run(const Operation& op, const char* file) {
    if (op.code & 1) {
        WritePrivateProfileString(op.section_or_null(), op.key_or_null(), op.value_or_null(), file);
        return;
    }
    if (op.code & 2) {
        if (op.section_or_null() && op.key_or_null())
            GetPrivateProfileInt(op.section_or_null(), op.key_or_null(), INT16(op.size), file);
        return;
    }
    // The buffer is exactly as large as the caller says.
    const INT16 size = op.size;
    std::vector<char> out(size ? size : 1, 'x');
    const INT16 got = GetPrivateProfileString(op.section_or_null(), op.key_or_null(), op.value_or_null(), out.data(),
                                              size, file);
    if (size == 0) {
        require(got == 0 && out[0] == 'x', "a buffer of no size is left alone");
        return;
    }
    require(got >= 0 && got < size && out[size_t(got)] == 0, "what is read ends inside the buffer");
    // A list is names each with its zero byte, and one more zero byte; the
    // count leaves that last one out. A list cut to the buffer counts
    // size - 2 and ends in two zero bytes there.
    if ((!op.section_or_null() || !op.key_or_null()) && got > 0)
        require(out[size_t(got) - 1] == 0 || (got == size - 2 && out[size_t(got) + 1] == 0),
                "a list ends in two zero bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputReader input(data, size);
    const uint8_t head = input.byte();
    const bool win_ini = head & 0x80;
    std::vector<Operation> ops(head & 15);
    for (auto& op : ops) {
        op.code = input.byte();
        op.size = input.byte();
        op.section = fuzz::c_string(input.line(300), 300);
        op.key = fuzz::c_string(input.line(300), 300);
        op.value = fuzz::c_string(input.line(300), 300);
    }
    const std::string text = input.rest();
    const char* file = win_ini ? "C:\\WINDOWS\\WIN.INI" : "C:\\WINDOWS\\FUZZ.INI";
    const auto host = fuzz::drive_c(win_ini ? "WINDOWS/WIN.INI" : "WINDOWS/FUZZ.INI");

    fuzz::InputSession session;
    std::ofstream(host, std::ios::binary) << text;
    for (const auto& op : ops) run(op, file);
    // The session's end writes WIN.INI back; what is on the disk then reads.
    session.end();
    fuzz::InputSession again;
    for (const auto& op : ops)
        if (!(op.code & 1)) run(op, file);
    return 0;
}
