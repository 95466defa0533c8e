// The program files of the machine's own programs: NE modules that carry
// only their module name, by which the platform finds the native program
// when the file is started, as it finds every program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win16/result.h"

namespace machine {

struct ProgramFile {
    std::string path;         // below drive C's directory, host separators
    std::string module_name;  // the program registered under this name
    std::string description;
};

// The programs a new machine has on its drive C.
const std::vector<ProgramFile>& machine_program_files();

win16::Result<std::vector<uint8_t>> program_file_bytes(const ProgramFile& program);

}  // namespace machine
