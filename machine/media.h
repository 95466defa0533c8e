// A distribution as mkdist makes it, put into a machine: the floppies into
// drive A: (disk 1 in it), or the network copy mapped as drive N:.
#pragma once

#include <string>
#include <vector>

#include "win16/platform.h"
#include "win16/result.h"

namespace machine {

enum class MediaLayout { floppy, network, flat, images };

const char* media_layout_name(MediaLayout layout);

struct Media {
    MediaLayout layout = MediaLayout::floppy;
    std::string root;                   // absolute
    std::vector<win16::DiskSpec> disks;  // floppy: DISK1, DISK2, ..., then the font manager's
};

// The font manager's floppy, as its sticker reads.
inline constexpr const char* kFontManagerDiskLabel = "QFM Font Manager Disk";

// Reads a distribution directory: its layout (mkdist's floppy layout has
// DISK1, DISK2, ... and QFM; the network layout the same with qfm; the flat
// layout everything in one directory; the images layout the diskette images
// DISK1.IMG, DISK2.IMG, ... and QFM.IMG), and the labels of its floppies (the
// second line of each disk's marker file, as printed on its sticker; read
// from inside an image). An image drive A: could read nothing from is an
// error, by its name. `forced` names the layout instead of guessing it.
win16::Result<Media> read_media(const std::string& dir, const MediaLayout* forced = nullptr);

// Puts the media into the machine: the floppies (directories or images)
// become the disks of drive A: with disk 1 in it; a network or flat copy
// becomes drive N:. The DOS path
// of the setup program to start, as File > Run would.
win16::Result<std::string> mount_media(win16::MachineSpec& spec, const Media& media);

// The text of the install script on the first disk (inside its image, for
// the images layout); empty when it cannot be read.
std::string install_script_text(const Media& media);

}  // namespace machine
