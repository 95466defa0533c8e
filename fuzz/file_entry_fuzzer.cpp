// The install script's file entries ("disk,name,size,method,directory") as
// the group installer reads them: a value of at most 254 characters split
// into its fields, then the source path on the disk and the directory the
// entry names. Whatever the line, every output fits its buffer, and the
// paths stay inside the directories they are meant for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/installscript.h"
#include "engine/transfer.h"
#include "support/program_dirs.h"
#include "support/scratch.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::set_program_directories();
    auto line = fuzz::c_string(std::string_view(reinterpret_cast<const char*>(data), size), SCRIPT_VALUE_SIZE - 1);
    auto original = line;

    auto name = fuzz::buffer(KV_PATH_SIZE), directory = fuzz::buffer(KV_PATH_SIZE);
    INT16 disk = 0, method = 0;
    LONG file_size = 0;
    const BOOL parsed = parseFileEntry(line.data(), &disk, name.data(), &file_size, &method, directory.data());
    require(std::strlen(name.data()) < KV_PATH_SIZE && std::strlen(directory.data()) < KV_PATH_SIZE,
            "fields end inside their buffers");

    auto entry = fuzz::buffer(KV_PATH_SIZE);
    describeEntry(entry.data(), "ViewerPgm", "12", original.data());
    require(std::strlen(entry.data()) < KV_PATH_SIZE, "the entry's description fits");
    if (!parsed) return 0;

    auto source = fuzz::buffer(KV_PATH_SIZE);
    if (formSourcePath("A:\\", name.data(), method, TRUE, source.data()))
        require(fuzz::stays_within(source.data(), "A:\\"), "the source lies on the disk");

    auto target_dir = fuzz::buffer(KV_PATH_SIZE);
    const INT16 base = resolveInstallDir(directory.data(), target_dir.data());
    if (base < 0) return 0;
    const char* expected = base == BASEDIR_BELOW_HOME ? g_cHome : baseDirectory(base);
    require(fuzz::stays_within(target_dir.data(), expected), "the directory lies in the one the entry names");
    auto target = fuzz::buffer(KV_PATH_SIZE);
    if (joinPath(target.data(), target_dir.data(), name.data()) && isContainedPath(name.data()))
        require(fuzz::stays_within(target.data(), expected), "the target lies in its directory");
    return 0;
}
