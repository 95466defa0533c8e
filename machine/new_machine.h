// A fresh machine directory: a PC that looks like a newly installed
// Windows 3.1 on MS-DOS 5.
#pragma once

#include <string>
#include <vector>

#include "win16/platform.h"
#include "win16/result.h"

namespace machine {

struct NewMachineOptions {
    win16::Cpu cpu = win16::Cpu::i486;
    uint32_t memory_kb = 8192;
    int screen_width = 640;
    int screen_height = 480;
    uint64_t c_capacity = 200ull * 1024 * 1024;
    int utc_offset_minutes = 0;
    std::vector<std::string> floppies;  // host directories: the disks for A:
    std::string network_dir;            // host directory shown as N: (remote)
    std::string cdrom_dir;              // host directory shown as D: (CD-ROM)
    std::string font_manager_version;   // "3.1": the font manager's driver loads at boot
};

// The spec a new machine gets, before anything is written.
win16::MachineSpec new_machine_spec(const std::string& dir, const NewMachineOptions& options);
// Creates DIR (which must not exist or be empty) with machine.ini and the
// tree of drive C.
win16::Result<win16::MachineSpec> create_machine(const std::string& dir, const NewMachineOptions& options);

}  // namespace machine
