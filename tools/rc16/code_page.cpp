#include "code_page.h"

#include <array>
#include <cstdint>

namespace rc16 {

namespace {

// The characters of Windows-1252 at 0x80 to 0x9F; 0 where the code page
// leaves a byte undefined. The other bytes are the Unicode characters of
// the same number.
constexpr std::array<char32_t, 32> ansi_80_to_9f{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::optional<uint8_t> ansi_byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
    for (size_t i = 0; i < ansi_80_to_9f.size(); ++i)
        if (ansi_80_to_9f[i] == c && c != 0) return static_cast<uint8_t>(0x80 + i);
    return std::nullopt;
}

// One character of UTF-8 starting at `i`, which it advances.
std::optional<char32_t> next_utf8(std::string_view text, size_t& i) {
    const auto lead = static_cast<uint8_t>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead >= 0xF8) return std::nullopt;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size()) return std::nullopt;
        const auto next = static_cast<uint8_t>(text[i++]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (next & 0x3F);
    }
    return c;
}

}  // namespace

bool code_page_supported(int code_page) { return code_page == code_page_ansi || code_page == code_page_utf8; }

std::optional<std::string> to_ansi(std::string_view text, int code_page) {
    if (code_page == code_page_ansi) return std::string(text);
    std::string result;
    for (size_t i = 0; i < text.size();) {
        auto c = next_utf8(text, i);
        if (!c) return std::nullopt;
        auto byte = ansi_byte(*c);
        if (!byte) return std::nullopt;
        result.push_back(static_cast<char>(*byte));
    }
    return result;
}

}  // namespace rc16
