// The language lines of the install script ("language,target,entry"): the
// target name and the library's file entry, then that entry split as the
// library's transfer splits it. Outputs fit their buffers whatever the line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bootstrap/language.h"
#include "engine/installscript.h"
#include "support/scratch.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto line = fuzz::c_string(std::string_view(reinterpret_cast<const char*>(data), size), LANGUAGE_LINE_SIZE - 1);
    auto target = fuzz::buffer(TARGET_DLL_NAME_SIZE), entry = fuzz::buffer(LANGUAGE_LINE_SIZE);
    if (!parseLanguageLine(line.data(), target.data(), entry.data())) return 0;
    require(target[0] != 0 && entry[0] != 0, "an accepted line has a target and an entry");

    auto name = fuzz::buffer(KV_PATH_SIZE), directory = fuzz::buffer(KV_PATH_SIZE);
    INT16 disk = 0, method = 0;
    LONG file_size = 0;
    parseFileEntry(entry.data(), &disk, name.data(), &file_size, &method, directory.data());
    return 0;
}
