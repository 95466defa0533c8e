// Facts of the MZ and NE (New Executable) file formats that the reader and
// the writer share: where the fields of the headers lie and what the flag
// bits mean.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win16::ne::format {

// The MS-DOS header in front of every NE file.
inline constexpr uint16_t mz_signature = 0x5A4D;  // "MZ"
inline constexpr size_t mz_header_size = 0x40;
inline constexpr size_t mz_relocation_table = 0x18;  // 0x40 or more marks a new-style executable
inline constexpr size_t mz_new_header = 0x3C;        // file offset of the NE header

// The NE header; offsets are from its start, and the table offsets it holds
// are relative to it too, except that of the non-resident name table, which
// is a file offset.
inline constexpr uint16_t ne_signature = 0x454E;  // "NE"
inline constexpr size_t ne_header_size = 0x40;
inline constexpr size_t linker_version = 0x02;
inline constexpr size_t entry_table = 0x04;
inline constexpr size_t entry_table_size = 0x06;
inline constexpr size_t file_crc = 0x08;
inline constexpr size_t module_flags = 0x0C;
inline constexpr size_t auto_data_segment = 0x0E;
inline constexpr size_t heap_size = 0x10;
inline constexpr size_t stack_size = 0x12;
inline constexpr size_t entry_point = 0x14;    // IP, then segment number
inline constexpr size_t initial_stack = 0x18;  // SP, then segment number
inline constexpr size_t segment_count = 0x1C;
inline constexpr size_t module_reference_count = 0x1E;
inline constexpr size_t nonresident_table_size = 0x20;
inline constexpr size_t segment_table = 0x22;
inline constexpr size_t resource_table = 0x24;
inline constexpr size_t resident_table = 0x26;
inline constexpr size_t module_reference_table = 0x28;
inline constexpr size_t imported_names_table = 0x2A;
inline constexpr size_t nonresident_table = 0x2C;  // file offset, 32 bits
inline constexpr size_t movable_entry_count = 0x30;
inline constexpr size_t segment_alignment_shift = 0x32;
inline constexpr size_t resource_segment_count = 0x34;
inline constexpr size_t target_os = 0x36;
inline constexpr size_t other_flags = 0x37;
inline constexpr size_t expected_windows_version = 0x3E;

// Module flags.
inline constexpr uint16_t flag_single_data = 0x0001;
inline constexpr uint16_t flag_multiple_data = 0x0002;
inline constexpr uint16_t flag_windows_api = 0x0300;  // the application uses the Windows API
inline constexpr uint16_t flag_library = 0x8000;

inline constexpr uint8_t os_windows = 2;
inline constexpr uint16_t windows_3_10 = 0x030A;

// Segment table entries: sector, length, flags, minimum allocation.
inline constexpr size_t segment_entry_size = 8;
inline constexpr uint16_t segment_data = 0x0001;  // a data segment (else code)
inline constexpr uint16_t segment_moveable = 0x0010;
inline constexpr uint16_t segment_relocations = 0x0100;  // relocation records follow the data

// Resource table: a shift count, type records ended by a zero type, then the
// names. Numbers carry the high bit; otherwise a value is the offset of a
// length-prefixed name from the start of the resource table.
inline constexpr uint16_t id_is_number = 0x8000;
inline constexpr size_t type_record_size = 8;
inline constexpr size_t name_record_size = 12;
inline constexpr uint16_t resource_moveable = 0x0010;
inline constexpr uint16_t resource_pure = 0x0020;
inline constexpr uint16_t resource_preload = 0x0040;
inline constexpr uint16_t resource_discardable = 0x1000;
inline constexpr uint16_t resource_default_flags = resource_moveable | resource_pure | resource_discardable;

// Entry table bundles: a count, then a kind: 0 skips ordinals, 0xFF holds
// moveable entries, 0xFE constants, any other value fixed entries of that
// segment.
inline constexpr uint8_t bundle_unused = 0x00;
inline constexpr uint8_t bundle_constant = 0xFE;
inline constexpr uint8_t bundle_moveable = 0xFF;
inline constexpr size_t fixed_entry_size = 3;     // flags, offset
inline constexpr size_t moveable_entry_size = 6;  // flags, INT 3Fh, segment, offset
inline constexpr uint16_t int_3f = 0x3FCD;         // the bytes CD 3F
inline constexpr uint8_t entry_exported = 0x01;
inline constexpr uint8_t entry_shared_data = 0x02;

}  // namespace win16::ne::format
