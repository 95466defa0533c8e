#include "fat12/directory_entry.h"

#include <algorithm>

namespace win16::fat12 {

namespace {

namespace f = format;

std::string trimmed(const uint8_t* bytes, size_t count) {
    std::string text(reinterpret_cast<const char*>(bytes), count);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

}  // namespace

Slot read_slot(std::span<const uint8_t, f::entry_size> bytes) {
    Slot slot;
    if (bytes[f::entry_name] == f::end_of_directory) return slot;
    const uint8_t attributes = bytes[f::entry_attributes];
    if (bytes[f::entry_name] == f::deleted_entry || (attributes & f::long_name_mask) == f::long_name) {
        slot.kind = Slot::Kind::unused;
        return slot;
    }
    slot.kind = Slot::Kind::entry;
    DirectoryEntry& e = slot.entry;
    std::copy_n(bytes.begin() + f::entry_name, f::name_length, e.short_name.begin());
    if (e.short_name[0] == f::escaped_e5) e.short_name[0] = f::deleted_entry;
    e.attributes = attributes;
    e.time = uint16_t(bytes[f::entry_time] | bytes[f::entry_time + 1] << 8);
    e.date = uint16_t(bytes[f::entry_date] | bytes[f::entry_date + 1] << 8);
    e.first_cluster = uint16_t(bytes[f::entry_first_cluster] | bytes[f::entry_first_cluster + 1] << 8);
    e.size = uint32_t(bytes[f::entry_size_field]) | uint32_t(bytes[f::entry_size_field + 1]) << 8 |
             uint32_t(bytes[f::entry_size_field + 2]) << 16 | uint32_t(bytes[f::entry_size_field + 3]) << 24;
    if (e.is_volume_label()) {
        e.name = trimmed(e.short_name.data(), f::name_length);
    } else {
        const std::string base = trimmed(e.short_name.data(), 8);
        const std::string extension = trimmed(e.short_name.data() + 8, 3);
        e.name = extension.empty() ? base : base + "." + extension;
    }
    return slot;
}

}  // namespace win16::fat12
