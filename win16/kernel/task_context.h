// What MS-DOS and the kernel keep per task: the current drive, the current
// directory of every drive, the last DOS error, the program's directory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace win16::kernel {

struct TaskContext {
    char current_drive = 'C';
    std::array<std::vector<std::string>, 26> cwd;  // components below the root
    std::array<uint32_t, 26> cwd_generation{};     // the disk the cwd was set on
    int16_t doserrno = 0;
    std::string module_directory;  // "C:\\DIR", searched by OpenFile
    uint32_t task_id = 0;          // 0: no task (the boot context)
};

}  // namespace win16::kernel
