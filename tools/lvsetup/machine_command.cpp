#include <cstdio>
#include <filesystem>
#include <string>

#include "commands.h"
#include "machine/machine_file.h"
#include "machine/machine_groups.h"
#include "machine/new_machine.h"
#include "machine/program_settings.h"

namespace lvsetup {
namespace {

const char* const kMachineHelp = R"(usage: lvsetup machine new DIR [options]
       lvsetup machine show DIR

'new' creates a fresh machine directory DIR: a 486 with 8 MB running
Windows 3.1 on MS-DOS 5, with drive C: (DIR/drive_c, holding WINDOWS with
WIN.INI, SYSTEM.INI, PROGMAN.INI, PROGMAN.EXE, WRITE.EXE and SYSTEM, and
TEMP) and a 1.44 MB floppy drive A: with no disk in it. Options:
  --cpu 286|386|486        the processor (default 486)
  --memory KB              memory in kilobytes, 640 to 65536 (default 8192)
  --screen WxH             screen size, 320x200 to 4096x4096 (default 640x480)
  --capacity BYTES[K|M]    size of drive C:, 64K to 4096M (default 200M)
  --timezone +HH:MM        the machine's local time, up to 14:59 either side
                           of UTC (default +00:00)
  --floppy DIR             a disk for drive A: (repeat for disk 2, 3, ...;
                           none is inserted: the user puts them in)
  --network DIR            a host directory shown as network drive N:
  --cdrom DIR              a host directory shown as CD-ROM drive D:
  --font-manager VERSION   the QFM font manager, this version (for example
                           3.1), is installed: its driver loads at boot

'show' reads DIR/machine.ini and prints what the platform makes of it, with
the host directory of each drive and where it really is when a symbolic
link leads elsewhere, the drivers and outside programs' settings, and the
Program Manager groups of PROGMAN.INI with their items.
)";

int machine_new(const Args& args) {
    machine::NewMachineOptions options;
    std::string dir;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string v;
        if (take_option(args, i, "--cpu", v)) {
            if (v == "286") options.cpu = win16::Cpu::i286;
            else if (v == "386") options.cpu = win16::Cpu::i386;
            else if (v == "486") options.cpu = win16::Cpu::i486;
            else return usage_error("--cpu takes 286, 386 or 486", "machine");
        } else if (take_option(args, i, "--memory", v)) {
            if (!machine::parse_memory(v, options.memory_kb)) return usage_error("--memory takes 640 to 65536", "machine");
        } else if (take_option(args, i, "--screen", v)) {
            if (!machine::parse_screen(v, options.screen_width, options.screen_height))
                return usage_error("--screen takes WIDTHxHEIGHT, from 320x200 to 4096x4096", "machine");
        } else if (take_option(args, i, "--capacity", v)) {
            if (!machine::parse_capacity(v, options.c_capacity) || options.c_capacity < 65536)
                return usage_error("--capacity takes a size from 64K to 4096M", "machine");
        } else if (take_option(args, i, "--timezone", v)) {
            if (!machine::parse_timezone(v, options.utc_offset_minutes))
                return usage_error("--timezone takes +HH:MM or -HH:MM, up to 14:59", "machine");
        } else if (take_option(args, i, "--floppy", v)) {
            options.floppies.push_back(v);
        } else if (take_option(args, i, "--network", v)) {
            options.network_dir = v;
        } else if (take_option(args, i, "--cdrom", v)) {
            options.cdrom_dir = v;
        } else if (take_option(args, i, "--font-manager", v)) {
            if (!machine::parse_font_manager_version(v)) return usage_error("--font-manager takes MAJOR.MINOR, for example 3.1", "machine");
            options.font_manager_version = v;
        } else if (args[i].rfind("--", 0) == 0) {
            return usage_error("unknown option " + args[i], "machine");
        } else if (dir.empty()) {
            dir = args[i];
        } else {
            return usage_error("more than one directory given", "machine");
        }
    }
    if (dir.empty()) return usage_error("machine new needs a directory", "machine");
    auto created = machine::create_machine(dir, options);
    if (!created) {
        std::fprintf(stderr, "lvsetup: %s\n", created.error().message.c_str());
        return 1;
    }
    std::printf("created machine %s (%s, %u KB, drive C: %llu bytes)\n", dir.c_str(),
                win16::cpu_name(options.cpu), options.memory_kb, (unsigned long long)options.c_capacity);
    return 0;
}

// A host directory as machine.ini names it, and where it really is when a
// symbolic link on the way leads elsewhere: a drive may map any directory.
std::string where(const std::string& host_dir) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(host_dir, ec);
    if (ec) return host_dir + " (no such directory)";
    if (!std::filesystem::is_directory(real, ec)) return host_dir + " (not a directory)";
    if (real.string() == host_dir) return host_dir;
    return host_dir + " -> " + real.string();
}

// Program Manager's groups and their items.
int show_groups(const win16::MachineSpec& spec) {
    auto machine = win16::Machine::create(spec);
    if (!machine) {
        std::fprintf(stderr, "lvsetup: %s\n", machine.error().message.c_str());
        return 1;
    }
    auto groups = machine::read_machine_groups(**machine);
    std::printf("groups (PROGMAN.INI):%s\n", groups.empty() ? " none" : "");
    for (const auto& listed : groups) {
        if (!listed.group) {
            std::printf("  %s=%s: %s\n", listed.key.c_str(), listed.path.c_str(), listed.group.error().message.c_str());
            continue;
        }
        const machine::GroupFile& g = listed.group.value();
        std::printf("  %s (%s, %zu item%s)\n", g.name.c_str(), listed.path.c_str(), g.items.size(),
                    g.items.size() == 1 ? "" : "s");
        for (const auto& item : g.items) std::printf("    %s: %s\n", item.title.c_str(), item.command.c_str());
    }
    return 0;
}

int machine_show(const Args& args) {
    if (args.size() != 1) return usage_error("machine show needs one directory", "machine");
    auto spec = machine::load_machine(args[0]);
    if (!spec) {
        std::fprintf(stderr, "lvsetup: %s\n", spec.error().message.c_str());
        return 1;
    }
    const win16::MachineSpec& s = spec.value();
    std::printf("cpu %s, memory %u KB, screen %dx%d, windows %s, system %s\n", win16::cpu_name(s.cpu), s.memory_kb,
                s.screen_width, s.screen_height, s.windows_dir.c_str(), s.system_dir.c_str());
    for (const auto& d : s.drives) {
        std::printf("%c: %-9s %12llu bytes", d.letter, win16::drive_kind_name(d.kind), (unsigned long long)d.capacity);
        if (d.kind == win16::DriveKind::removable) {
            std::printf("  %zu disk(s), ", d.disks.size());
            if (d.inserted < 0) std::printf("empty\n");
            else std::printf("disk %d in (%s)\n", d.inserted + 1, where(d.disks[size_t(d.inserted)].host_dir).c_str());
        } else {
            std::printf("  %s\n", where(d.host_dir).c_str());
        }
    }
    for (const auto& [name, value] : s.environment) std::printf("%s=%s\n", name.c_str(), value.c_str());
    for (const auto& driver : s.drivers) std::printf("driver %s loads at boot\n", driver.c_str());
    for (const auto& settings : s.program_settings)
        for (const auto& [key, value] : settings.values)
            std::printf("[%s] %s=%s\n", settings.section.c_str(), key.c_str(), value.c_str());
    return show_groups(s);
}

}  // namespace

int machine_command(const Args& args) {
    if (args.empty()) return usage_error("machine needs 'new' or 'show'", "machine");
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kMachineHelp, stdout);
            return 0;
        }
    Args rest(args.begin() + 1, args.end());
    if (args[0] == "new") return machine_new(rest);
    if (args[0] == "show") return machine_show(rest);
    return usage_error("unknown machine command '" + args[0] + "'", "machine");
}

}  // namespace lvsetup
