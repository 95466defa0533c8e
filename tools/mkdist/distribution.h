// The whole job of mkdist: read the manifest's files, implode those that
// are to be compressed, place everything on disks, write the install script
// and lay the media out in OUTDIR.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk_layout.h"
#include "manifest.h"
#include "win16/result.h"

namespace mkdist {

inline constexpr std::string_view kInstallScriptName = "KLUNPACK.INI";
inline constexpr std::string_view kProgramDiskMarker = "ProgDisk";

// floppy: OUTDIR/DISK1, DISK2, ... and the font manager's floppy OUTDIR/QFM;
// network: the same with the font manager's directory OUTDIR/qfm;
// flat: everything in OUTDIR; images: a floppy disk image per disk,
// OUTDIR/DISK1.IMG, DISK2.IMG, ... and the font manager's OUTDIR/QFM.IMG.
enum class Layout { floppy, network, flat, images };
std::optional<Layout> parse_layout(std::string_view name);

struct MediaFile {
    std::string name;
    std::vector<uint8_t> bytes;
    std::time_t mtime = 0;  // its source's; the newest source's for the files mkdist makes
};

// The disks a group's files and language libraries lie on.
struct GroupSpan {
    std::string group;  // the section's name
    int first_disk = 0, last_disk = 0;  // 0: the group has no files
};

struct Distribution {
    std::vector<std::vector<MediaFile>> disks;  // disks[0] is disk 1
    std::vector<MediaFile> font_manager;        // its setup directory, with ProgDisk
    std::string install_script;
    DiskSpace space{};
    std::string font_manager_where;  // "manifest:line" for messages
    std::vector<GroupSpan> spans;    // in the order the setup program installs the groups
    const FloppyFormat* floppy = nullptr;  // the disks' format; nullptr: disks of DiskSize bytes
    std::string disk_size_where;           // "manifest:line" of DiskSize, for messages
    std::string label;                     // the manifest's Label
    std::time_t made_time = 0;             // the newest source's mtime
};

// The rank of a group (by number) in the order the setup program installs
// them: the installer's own first, then the viewer's, the font manager's
// files, the printer driver, the help, the samples and the read-me.
int install_rank(int group_number);

win16::Result<Distribution> build_distribution(const Manifest& manifest);
win16::Result<void> write_distribution(const Distribution& distribution, const std::string& out_dir, Layout layout);

// "DISK2,KL1.0" and a line break, then a label for people.
std::string disk_marker_text(int disk, const std::string& product, const std::string& label);

// The volume label of disk n's image: the manifest's label as a volume label
// and "DISKn" ("TEST DISK1") when both fit in 11 characters, else the label,
// cut as needed, and "Dn" ("LUMIVEX D1").
std::string disk_volume_label(const std::string& label, int disk);
// The font manager's disk, "QFM Font Manager Disk" on its sticker.
inline constexpr std::string_view kFontManagerVolumeLabel = "QFM FONTS";

}  // namespace mkdist
