// Profile-format text as the platform and the host-side readers split it:
// any bytes split into lines give the same bytes back, each line is
// classed as its own text alone would be, and the strict reader either
// takes the text or names the line at fault in one readable line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/messages.h"
#include "support/scratch.h"
#include "text/ini_document.h"
#include "text/profile_text.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto profile = win16::text::parse_profile(text);
    require(win16::text::serialize_profile(profile) == text, "the lines give the text back");
    int number = 0;
    for (const auto& line : profile.lines) {
        require(line.number == ++number, "lines are numbered in order");
        const auto alone = win16::text::parse_profile_line(line.raw);
        require(alone.kind == line.kind && alone.name == line.name && alone.value == line.value,
                "a line is classed by its own text");
    }

    auto document = win16::text::parse_ini(text, "fuzz.ini");
    if (!document) fuzz::require_one_readable_line(document.error().message, "fuzz.ini", number);
    return 0;
}
