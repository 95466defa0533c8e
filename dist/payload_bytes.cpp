#include "payload_bytes.h"

#include <array>
#include <string_view>

namespace payload {
namespace {

constexpr std::array<std::string_view, 40> kWords = {
    "document", "viewer",  "page",    "font",    "printer", "setup",  "window", "the",    "a",      "of",
    "and",      "to",      "with",    "Lumivex", "image",   "layout", "text",   "column", "header", "footer",
    "select",   "choose",  "install", "disk",    "file",    "option", "menu",   "press",  "enter",  "screen",
    "sample",   "Korvo",   "chapter", "index",   "search",  "zoom",   "print",  "copy",   "help",   "topic"};

}  // namespace

uint64_t Generator::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string Generator::text(std::size_t size) {
    std::string out;
    std::size_t line = 0;
    bool sentence_start = true;
    while (out.size() < size) {
        std::string word(kWords[below(kWords.size())]);
        if (sentence_start && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
        sentence_start = below(9) == 0;
        out += word;
        out += sentence_start ? ". " : " ";
        line += word.size() + 1;
        if (line > 60 + below(12)) {
            out += "\r\n";
            line = 0;
        }
    }
    out.resize(size);
    return out;
}

Bytes Generator::mixed(std::size_t size, double noise) {
    Bytes out;
    out.reserve(size + 4096);
    const unsigned noise_share = static_cast<unsigned>(noise * 1000);
    while (out.size() < size) {
        const std::size_t block = 256 + below(3840);
        if (below(1000) < noise_share) {
            for (std::size_t i = 0; i < block; ++i) out.push_back(static_cast<uint8_t>(next()));
            continue;
        }
        switch (below(4)) {
        case 0: {
            const std::string t = text(block);
            out.insert(out.end(), t.begin(), t.end());
            break;
        }
        case 1:
            // Code-like: a small set of byte values in varied order.
            for (std::size_t i = 0; i < block; ++i) {
                static constexpr uint8_t kOps[] = {0x55, 0x8B, 0xEC, 0x83, 0xEC, 0x56, 0x57, 0x8B, 0x46,
                                                   0x06, 0xFF, 0x76, 0x04, 0x9A, 0x5F, 0x5E, 0xC9, 0xCA};
                out.push_back(below(5) == 0 ? static_cast<uint8_t>(next()) : kOps[below(sizeof kOps)]);
            }
            break;
        case 2:
            // A table of small 16-bit numbers.
            for (std::size_t i = 0; i + 1 < block; i += 2) {
                const unsigned v = below(400);
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(v >> 8));
            }
            break;
        default: out.insert(out.end(), block / 4, 0); break;
        }
    }
    out.resize(size);
    return out;
}

Bytes stand_in(const std::string& what, std::size_t size, uint64_t seed) {
    Bytes out = {'M', 'Z'};
    out.resize(64, 0);
    const std::string note = "\r\nSTAND-IN: this file only stands in for " + what +
                             ", which is not yet built. It holds no program.\r\n";
    out.insert(out.end(), note.begin(), note.end());
    Generator generator(seed);
    const Bytes rest = generator.mixed(size > out.size() ? size - out.size() : 0, 0.3);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace payload
