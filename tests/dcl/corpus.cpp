#include "corpus.h"

#include <random>

namespace dcl_test {
namespace {

void append_text(Bytes& out, std::size_t size, std::mt19937& rng) {
    static const char* const words[] = {
        "the ",     "setup ", "program ", "copies ", "files ",   "from ", "each ",   "disk ", "to ",
        "Windows ", "and ",   "writes ",  "its ",    "profile ", "of ",   "viewer ", "fonts ", "\r\n",
        "Lumivex ", "a ",     "printer ", "driver ", "into ",    "SYSTEM ", "directory. ", ", "};
    std::geometric_distribution<int> pick(0.15);
    while (out.size() < size) {
        const char* word = words[static_cast<std::size_t>(pick(rng)) % std::size(words)];
        for (const char* c = word; *c != 0 && out.size() < size; ++c) out.push_back(static_cast<uint8_t>(*c));
    }
}

// Something like a program file: code-like byte patterns, tables of small
// numbers, zero padding and embedded strings.
void append_binary(Bytes& out, std::size_t size, std::mt19937& rng) {
    while (out.size() < size) {
        switch (rng() % 4) {
        case 0:
            for (int i = 0; i < 64; ++i) {
                static const uint8_t opcodes[] = {0x55, 0x8B, 0xEC, 0x83, 0xC4, 0x89, 0x46, 0xFE, 0xE8, 0x5D, 0xC3};
                out.push_back(opcodes[rng() % std::size(opcodes)]);
            }
            break;
        case 1:
            for (int i = 0; i < 32; ++i) {
                const uint32_t v = rng() % 300;
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(v >> 8));
            }
            break;
        case 2: out.insert(out.end(), rng() % 200, 0); break;
        default: append_text(out, out.size() + 40, rng); break;
        }
    }
    out.resize(size);
}

}  // namespace

Bytes make_data(Kind kind, std::size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(size + 256);
    switch (kind) {
    case Kind::text: append_text(out, size, rng); break;
    case Kind::binary: append_binary(out, size, rng); break;
    case Kind::noise:
        while (out.size() < size) out.push_back(static_cast<uint8_t>(rng()));
        break;
    case Kind::run:
        // Runs of one byte value, some longer than the longest copy.
        while (out.size() < size) out.insert(out.end(), 1 + rng() % 1500, static_cast<uint8_t>(rng() % 3));
        break;
    }
    out.resize(size);
    return out;
}

std::string kind_name(Kind kind) {
    switch (kind) {
    case Kind::text: return "text";
    case Kind::binary: return "binary";
    case Kind::noise: return "noise";
    case Kind::run: return "run";
    }
    return "?";
}

std::vector<std::size_t> boundary_sizes() {
    // 518: the longest copy; 4096: the largest dictionary; 8192 and 12288:
    // the decoder's input buffer and where the encoder's window slides;
    // 20480: where the decoder hands its output over; 65535: the largest
    // transfer a procedure sees.
    return {0, 1, 2, 3, 517, 518, 519, 4095, 4096, 4097, 8192, 8193, 12288, 12289, 20480, 20481, 21000,
            65535, 65536, 70000};
}

}  // namespace dcl_test
