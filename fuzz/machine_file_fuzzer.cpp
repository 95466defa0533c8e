// machine.ini of any text, as lvsetup reads a machine directory: either a
// machine within the documented ranges, or a message that names the line at
// fault in one readable line. A machine that reads is written back as
// lvsetup install writes it, and that text reads as the same machine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/machine_file.h"
#include "support/messages.h"
#include "support/scratch.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string dir = "/machines/fuzz";
    auto spec = machine::parse_machine(text, "machine.ini", dir);
    if (!spec) {
        fuzz::require_one_readable_line(spec.error().message, "machine.ini", fuzz::line_count(text));
        return 0;
    }
    require(spec->memory_kb >= machine::kMinMemoryKb && spec->memory_kb <= machine::kMaxMemoryKb,
            "memory is in its range");
    require(spec->screen_width >= 320 && spec->screen_width <= 4096 && spec->screen_height >= 200 &&
                spec->screen_height <= 4096,
            "the screen is in its range");
    for (const auto& drive : spec->drives) {
        require(drive.capacity >= 512 && drive.capacity <= machine::kMaxCapacity, "a capacity is in its range");
        require(drive.inserted == -1 || (drive.inserted >= 0 && drive.inserted < int(drive.disks.size())),
                "the disk inserted is one of the drive's");
    }
    const std::string written = machine::machine_file_text(*spec, dir);
    auto again = machine::parse_machine(written, "machine.ini", dir);
    require(again.ok(), "a machine written back reads");
    require(machine::machine_file_text(*again, dir) == written, "a machine written back reads as the same machine");
    return 0;
}
