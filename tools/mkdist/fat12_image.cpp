#include "fat12_image.h"

#include <algorithm>
#include <array>
#include <set>

#include "dos_names.h"

namespace mkdist {
namespace {

constexpr uint8_t kArchive = 0x20;
constexpr uint8_t kVolumeLabelAttribute = 0x08;
constexpr std::size_t kEntryBytes = 32;
constexpr std::size_t kLabelChars = 11;
constexpr std::string_view kLabelPunctuation = "!#$%'-@_`{}~";
// MS-DOS 5's FORMAT signs its disks so; some systems read a BPB more
// readily under a name they know.
constexpr std::string_view kOemName = "MSDOS5.0";

// Where the BIOS loads it (0000:7C00) it says that the disk cannot start the
// machine, waits for a key and asks the BIOS for the next boot device:
//        cli                xor ax,ax         mov ss,ax        mov sp,7C00h
//        sti                mov ds,ax         mov si,7C00h+message      cld
// next:  lodsb              or al,al          jz done
//        mov ah,0Eh         mov bx,0007h      int 10h          jmp next
// done:  xor ax,ax          int 16h           int 19h
constexpr std::size_t kBootCodeAt = 0x3E;
constexpr uint8_t kBootCode[] = {0xFA, 0x31, 0xC0, 0x8E, 0xD0, 0xBC, 0x00, 0x7C, 0xFB, 0x8E, 0xD8, 0xBE,
                                 0x61, 0x7C, 0xFC, 0xAC, 0x08, 0xC0, 0x74, 0x09, 0xB4, 0x0E, 0xBB, 0x07,
                                 0x00, 0xCD, 0x10, 0xEB, 0xF2, 0x31, 0xC0, 0xCD, 0x16, 0xCD, 0x19};
constexpr std::size_t kMessageAt = kBootCodeAt + sizeof(kBootCode);
static_assert(kBootCode[12] == ((0x7C00 + kMessageAt) & 0xFF) && kBootCode[13] == ((0x7C00 + kMessageAt) >> 8),
              "mov si points at the message");
constexpr std::string_view kMessage = "\r\nThis is not a system disk. Take it out and press a key.\r\n";
static_assert(kMessageAt + kMessage.size() + 1 <= 510);

void put16(std::vector<uint8_t>& image, std::size_t at, unsigned value) {
    image[at] = static_cast<uint8_t>(value);
    image[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& image, std::size_t at, uint32_t value) {
    put16(image, at, value & 0xFFFF);
    put16(image, at + 2, value >> 16);
}

void put_text(std::vector<uint8_t>& image, std::size_t at, std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) image[at + i] = static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
}

bool is_label_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           kLabelPunctuation.find(c) != std::string_view::npos;
}

// "README.WRI" as a directory entry has it: "README  WRI".
std::array<uint8_t, 11> entry_name(std::string_view name) {
    std::array<uint8_t, 11> out;
    out.fill(' ');
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    std::copy(base.begin(), base.end(), out.begin());
    std::copy(ext.begin(), ext.end(), out.begin() + 8);
    // 0xE5 in the first byte marks a deleted entry; a name that begins
    // with that character keeps 0x05 there instead.
    if (out[0] == 0xE5) out[0] = 0x05;
    return out;
}

void put_entry(std::vector<uint8_t>& image, std::size_t at, const std::array<uint8_t, 11>& name, uint8_t attribute,
               std::time_t when, unsigned first_cluster, uint32_t size) {
    std::copy(name.begin(), name.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    image[at + 11] = attribute;
    const DosTimestamp stamp = dos_timestamp(when);
    put16(image, at + 22, stamp.time);
    put16(image, at + 24, stamp.date);
    put16(image, at + 26, first_cluster);
    put32(image, at + 28, size);
}

class Fat {
public:
    Fat(std::vector<uint8_t>& image, std::size_t at) : image_(image), at_(at) {}
    void set(unsigned cluster, unsigned value) {
        const std::size_t at = at_ + cluster * 3 / 2;
        if (cluster % 2 == 0) {
            image_[at] = static_cast<uint8_t>(value);
            image_[at + 1] = static_cast<uint8_t>((image_[at + 1] & 0xF0) | ((value >> 8) & 0x0F));
        } else {
            image_[at] = static_cast<uint8_t>((image_[at] & 0x0F) | ((value & 0x0F) << 4));
            image_[at + 1] = static_cast<uint8_t>(value >> 4);
        }
    }

private:
    std::vector<uint8_t>& image_;
    std::size_t at_;
};

constexpr unsigned kEndOfChain = 0xFFF;

std::string floppy_words(const FloppyFormat& format) { return "a " + std::string(format.name) + " floppy"; }

void write_boot_sector(std::vector<uint8_t>& image, const FloppyFormat& format, const std::string& label) {
    image[0] = 0xEB;  // jmp short to the boot code, and a nop
    image[1] = static_cast<uint8_t>(kBootCodeAt - 2);
    image[2] = 0x90;
    put_text(image, 3, kOemName, 8);
    put16(image, 11, kSectorBytes);
    image[13] = static_cast<uint8_t>(format.sectors_per_cluster);
    put16(image, 14, FloppyFormat::kReservedSectors);
    image[16] = FloppyFormat::kFats;
    put16(image, 17, format.root_entries);
    put16(image, 19, format.total_sectors);
    image[21] = format.media;
    put16(image, 22, format.sectors_per_fat);
    put16(image, 24, format.sectors_per_track);
    put16(image, 26, format.heads);
    // 28: no hidden sectors, 32: the 16-bit count above says the size, 36:
    // BIOS drive 0, 37: reserved.
    image[38] = 0x29;  // the extended BPB: serial number, label, type follow
    put_text(image, 43, label.empty() ? "NO NAME" : label, kLabelChars);
    put_text(image, 54, "FAT12", 8);
    std::copy(std::begin(kBootCode), std::end(kBootCode), image.begin() + kBootCodeAt);
    put_text(image, kMessageAt, kMessage, kMessage.size());  // and a zero after it, as the image is zeroed
    image[510] = 0x55;
    image[511] = 0xAA;
}

// FORMAT makes the serial number from the time of day; here it comes from
// the disk's contents, so that the same files make the same image.
uint32_t serial_number(const std::vector<uint8_t>& image) {
    uint32_t hash = 2166136261u;
    for (uint8_t byte : image) hash = (hash ^ byte) * 16777619u;
    return hash;
}

}  // namespace

std::string volume_label(std::string_view text) {
    std::string label;
    for (char c : upper_ascii(text)) {
        const char kept = is_label_char(c) ? c : ' ';
        if (kept == ' ' && (label.empty() || label.back() == ' ')) continue;
        label += kept;
    }
    if (label.size() > kLabelChars) label.resize(kLabelChars);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

DosTimestamp dos_timestamp(std::time_t when) {
    std::tm t{};
    if (when < 315532800 || gmtime_r(&when, &t) == nullptr) return {(1 << 5) | 1, 0};  // 1980-01-01 00:00:00
    if (t.tm_year + 1900 > 2107) return {(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29};
    return {static_cast<uint16_t>(((t.tm_year + 1900 - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday),
            static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2))};
}

win16::Result<std::vector<uint8_t>> make_fat12_image(const FloppyFormat& format, const ImageContents& contents,
                                                     std::string_view disk) {
    const std::string where(disk);
    const std::string& label = contents.volume_label;
    if (label != volume_label(label))
        return win16::make_error(where + ": '" + label + "' is not a volume label (11 characters a label may hold)");

    std::set<std::string> names;
    uint64_t clusters = 0;
    for (const ImageFile& file : contents.files) {
        const std::string name = upper_ascii(file.name);
        if (!is_dos_name(name)) return win16::make_error(where + ": '" + file.name + "' is not an 8.3 name");
        if (!names.insert(name).second) return win16::make_error(where + ": " + name + " is there twice");
        clusters += (file.bytes.size() + format.cluster_bytes() - 1) / format.cluster_bytes();
    }
    const std::size_t entries = contents.files.size() + (label.empty() ? 0 : 1);
    if (entries > format.root_entries)
        return win16::make_error(where + ": " + std::to_string(contents.files.size()) + " files" +
                                 (label.empty() ? "" : " and the volume label") + " do not fit in the " +
                                 std::to_string(format.root_entries) + " entries of the root directory of " +
                                 floppy_words(format));
    if (clusters > format.cluster_count())
        return win16::make_error(where + ": the files take " + std::to_string(clusters * format.cluster_bytes()) +
                                 " bytes in whole clusters; " + floppy_words(format) + " holds " +
                                 std::to_string(format.data_bytes()));

    std::vector<uint8_t> image(format.image_bytes(), 0);
    write_boot_sector(image, format, label);

    const std::size_t fat_at = std::size_t{FloppyFormat::kReservedSectors} * kSectorBytes;
    const std::size_t fat_bytes = std::size_t{format.sectors_per_fat} * kSectorBytes;
    const std::size_t root_at = fat_at + FloppyFormat::kFats * fat_bytes;
    const std::size_t data_at = std::size_t{format.first_data_sector()} * kSectorBytes;
    Fat fat(image, fat_at);
    fat.set(0, 0xF00u | format.media);
    fat.set(1, kEndOfChain);

    std::size_t entry_at = root_at;
    if (!label.empty()) {
        std::array<uint8_t, 11> name;
        name.fill(' ');
        std::copy(label.begin(), label.end(), name.begin());
        put_entry(image, entry_at, name, kVolumeLabelAttribute, contents.label_time, 0, 0);
        entry_at += kEntryBytes;
    }
    unsigned next_cluster = 2;
    for (const ImageFile& file : contents.files) {
        const auto count = static_cast<unsigned>((file.bytes.size() + format.cluster_bytes() - 1) / format.cluster_bytes());
        const unsigned first = count == 0 ? 0 : next_cluster;  // an empty file has no cluster
        for (unsigned i = 0; i < count; ++i) fat.set(first + i, i + 1 == count ? kEndOfChain : first + i + 1);
        put_entry(image, entry_at, entry_name(upper_ascii(file.name)), kArchive, file.mtime, first,
                  static_cast<uint32_t>(file.bytes.size()));
        entry_at += kEntryBytes;
        if (count != 0) {
            std::copy(file.bytes.begin(), file.bytes.end(),
                      image.begin() + static_cast<std::ptrdiff_t>(data_at + std::size_t{first - 2} * format.cluster_bytes()));
        }
        next_cluster += count;
    }
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(fat_at), fat_bytes,
                image.begin() + static_cast<std::ptrdiff_t>(fat_at + fat_bytes));
    put32(image, 39, serial_number(image));
    return image;
}

}  // namespace mkdist
