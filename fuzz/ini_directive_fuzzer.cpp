// The install script's profile directives ("file,section,key,value" of the
// INI- and MUL- lines) and the path variables of their values, parsed and
// carried out as the group installer does, on a scratch machine. The first
// byte chooses a plain or a multi-value write; the rest is the line. The
// parts fit their buffers, and no file is made outside the Windows
// directory.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/inidirectives.h"
#include "engine/installscript.h"
#include "support/program_dirs.h"
#include "support/scratch.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputReader input(data, size);
    const bool multiple = input.byte() & 1;
    const std::string text = input.rest();
    fuzz::set_program_directories();

    // The expansion alone, on a value as long as a directive's may be.
    auto value = fuzz::buffer(INI_TEXT_SIZE);
    text.copy(value.data(), std::min(text.size(), size_t(INI_TEXT_SIZE - 1)));
    const std::string before(value.data());
    if (fixupMetaText(value.data()))
        require(std::strlen(value.data()) < INI_TEXT_SIZE, "the expansion fits");
    else
        require(before == value.data(), "a refused expansion leaves the value as it was");

    fuzz::InputSession session;
    auto line = fuzz::c_string(text, SCRIPT_VALUE_SIZE - 1);
    auto file = fuzz::buffer(INI_FILE_SIZE), section = fuzz::buffer(INI_SECTION_SIZE), key = fuzz::buffer(INI_KEY_SIZE),
         expanded = fuzz::buffer(INI_TEXT_SIZE);
    if (!parseIniFile(nullptr, line.data(), file.data(), section.data(), key.data(), expanded.data())) return 0;
    require(fuzz::stays_within(file.data(), "C:\\WINDOWS\\"), "the profile file lies in the Windows directory");
    if (multiple)
        ModIniFileMul(nullptr, file.data(), section.data(), key.data(), expanded.data());
    else
        ModIniFile(nullptr, file.data(), section.data(), key.data(), expanded.data());
    return 0;
}
