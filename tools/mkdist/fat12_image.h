// A floppy disk image: the disk that FORMAT /V and COPY would make, byte for
// byte as MS-DOS reads it (FAT12, the format's boot sector and BPB, the
// volume label in the BPB and as the root directory's first entry, the files
// in the root directory with their DOS times and the archive attribute).
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "floppy_format.h"
#include "win16/result.h"

namespace mkdist {

struct ImageFile {
    std::string name;  // an 8.3 name; lower case is written upper, as DOS has it
    std::span<const uint8_t> bytes;
    std::time_t mtime = 0;
};

struct ImageContents {
    std::string volume_label;  // at most 11 characters a label may hold (volume_label makes one)
    std::time_t label_time = 0;
    std::vector<ImageFile> files;  // in the order of the root directory, each in clusters of its own in turn
};

// `disk` names the disk in messages ("disk 2 (DISK2.IMG)"): what does not
// fit, in bytes or in root entries, is refused.
win16::Result<std::vector<uint8_t>> make_fat12_image(const FloppyFormat& format, const ImageContents& contents,
                                                     std::string_view disk);

// The 11-character form of a text as a volume label: upper case, every
// character a label cannot hold (anything but A-Z, 0-9, blanks and
// ! # $ % ' - @ _ ` { } ~) turned into a blank, runs of blanks into one,
// none at either end, cut to 11 characters.
std::string volume_label(std::string_view text);

// DOS keeps a file's local date and time at 2-second resolution; mkdist
// takes UTC for its local time, the machine's default zone, so an image
// comes out the same wherever it is built. Before 1980 is 1980-01-01 00:00,
// after 2107 the last second DOS can say.
struct DosTimestamp {
    uint16_t date = 0, time = 0;
};
DosTimestamp dos_timestamp(std::time_t when);

}  // namespace mkdist
