#include "machine/program_files.h"

#include "ne/ne_module.h"
#include "ne/ne_writer.h"

namespace machine {

const std::vector<ProgramFile>& machine_program_files() {
    static const std::vector<ProgramFile> files = {
        {"WINDOWS/PROGMAN.EXE", "PROGMAN", "Program Manager"},
        {"WINDOWS/WRITE.EXE", "WRITE", "Windows Write"},
    };
    return files;
}

win16::Result<std::vector<uint8_t>> program_file_bytes(const ProgramFile& program) {
    win16::ne::NeModule module;
    module.module_name = program.module_name;
    module.description = program.description;
    module.flags = win16::ne::format::flag_windows_api;
    return win16::ne::write_ne_module(module);
}

}  // namespace machine
