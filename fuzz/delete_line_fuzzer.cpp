// The deletion lines of the install script ("BASEDIR\pattern"), as the group
// installer reads them: a line that is accepted names a pattern inside one
// of the base directories, never beyond it, and fits its buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/group.h"
#include "engine/installscript.h"
#include "support/program_dirs.h"
#include "support/scratch.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::set_program_directories();
    auto line = fuzz::c_string(std::string_view(reinterpret_cast<const char*>(data), size), SCRIPT_VALUE_SIZE - 1);
    auto pattern = fuzz::buffer(KV_PATH_SIZE);
    if (!parseDelFile(nullptr, line.data(), pattern.data())) {
        require(pattern[0] == 0, "a refused line leaves no pattern");
        return 0;
    }
    require(std::strlen(pattern.data()) < KV_PATH_SIZE, "the pattern fits");
    bool inside = false;
    for (INT16 base = 0; base < BASEDIR_COUNT; ++base)
        inside = inside || fuzz::stays_within(pattern.data(), baseDirectory(base));
    require(inside, "the pattern lies in a base directory");
    return 0;
}
