#include "machine/new_machine.h"

#include "machine/program_settings.h"

#include <filesystem>
#include <fstream>

#include "machine/machine_file.h"
#include "machine/program_files.h"
#include "machine/windows_files.h"

namespace machine {
namespace fs = std::filesystem;
using win16::DriveKind;

win16::MachineSpec new_machine_spec(const std::string& dir_in, const NewMachineOptions& options) {
    std::string dir = fs::absolute(dir_in).lexically_normal().string();
    win16::MachineSpec spec;
    spec.cpu = options.cpu;
    spec.memory_kb = options.memory_kb;
    spec.screen_width = options.screen_width;
    spec.screen_height = options.screen_height;
    spec.utc_offset_minutes = options.utc_offset_minutes;
    spec.environment = {{"COMSPEC", "C:\\COMMAND.COM"},
                        {"PATH", "C:\\WINDOWS;C:\\DOS"},
                        {"PROMPT", "$P$G"},
                        {"TEMP", "C:\\TEMP"}};

    win16::DriveSpec a;
    a.letter = 'A';
    a.kind = DriveKind::removable;
    a.capacity = 1457664;  // 3.5", 1.44 MB
    for (size_t i = 0; i < options.floppies.size(); ++i)
        // Floppies at hand are a distribution's disks, write-protected.
        a.disks.push_back(
            {fs::absolute(options.floppies[i]).lexically_normal().string(), "DISK" + std::to_string(i + 1), true});
    a.inserted = -1;
    spec.drives.push_back(a);

    win16::DriveSpec c;
    c.letter = 'C';
    c.kind = DriveKind::fixed;
    c.host_dir = (fs::path(dir) / "drive_c").string();
    c.capacity = options.c_capacity;
    c.label = "MS-DOS_5";
    spec.drives.push_back(c);

    if (!options.cdrom_dir.empty()) {
        win16::DriveSpec d;
        d.letter = 'D';
        d.kind = DriveKind::cdrom;
        d.host_dir = fs::absolute(options.cdrom_dir).lexically_normal().string();
        d.capacity = 681574400;
        d.label = "CDROM";
        spec.drives.push_back(d);
    }
    if (!options.network_dir.empty()) {
        win16::DriveSpec n;
        n.letter = 'N';
        n.kind = DriveKind::remote;
        n.host_dir = fs::absolute(options.network_dir).lexically_normal().string();
        n.capacity = 1024ull * 1024 * 1024;
        spec.drives.push_back(n);
    }
    if (!options.font_manager_version.empty()) {
        spec.drivers.push_back("QFM");
        set_program_setting(spec, "driver.QFM", "version", options.font_manager_version);
    }
    return spec;
}

win16::Result<win16::MachineSpec> create_machine(const std::string& dir, const NewMachineOptions& options) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_empty(dir, ec))
        return win16::make_error(dir + ": already exists and is not empty");
    // A floppy is a directory of its files or a FAT12 image file of it.
    for (const auto& f : options.floppies)
        if (!fs::is_directory(f, ec) && !fs::is_regular_file(f, ec))
            return win16::make_error(f + ": no such directory or disk image (for a floppy disk)");
    for (const auto* d : {&options.network_dir, &options.cdrom_dir})
        if (!d->empty() && !fs::is_directory(*d, ec)) return win16::make_error(*d + ": no such directory");

    win16::MachineSpec spec = new_machine_spec(dir, options);
    auto text = checked_machine_file_text(spec, dir);
    if (!text) return text.error();
    fs::path root(dir);
    fs::path c = root / "drive_c";
    for (const fs::path& p : {c / "WINDOWS" / "SYSTEM", c / "TEMP", c / "DOS"}) {
        fs::create_directories(p, ec);
        if (ec) return win16::make_error(p.string() + ": " + ec.message());
    }
    auto write = [](const fs::path& p, const std::string& text) -> bool {
        std::ofstream out(p, std::ios::binary);
        out << text;
        return bool(out);
    };
    for (const auto& file : windows_files()) {
        if (!write(c / file.path, file.text)) return win16::make_error((c / file.path).string() + ": cannot be written");
    }
    for (const auto& program : machine_program_files()) {
        auto bytes = program_file_bytes(program);
        if (!bytes) return bytes.error();
        if (!write(c / program.path, std::string(bytes->begin(), bytes->end())))
            return win16::make_error((c / program.path).string() + ": cannot be written");
    }
    if (!write(root / kMachineFile, text.value()))
        return win16::make_error((root / kMachineFile).string() + ": cannot be written");
    return spec;
}

}  // namespace machine
