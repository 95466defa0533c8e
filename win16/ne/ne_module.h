// An NE (New Executable) module as the reader finds it and the writer
// writes it: identity, segments, exported names and entries, resources.
// It holds copies of everything it describes, so it outlives the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ne/ne_format.h"
#include "ne/resource_id.h"

namespace win16::ne {

struct Resource {
    ResourceId type;
    ResourceId name;
    uint16_t flags = format::resource_default_flags;
    // As the file holds it: the module's resource alignment rounds the size
    // up (with zeros) in large modules; this is the size the loader reports.
    std::vector<uint8_t> data;
};

struct Segment {
    uint16_t flags = 0;
    uint16_t minimum_allocation = 0;  // 0 means 64 KB
    std::vector<uint8_t> data;
};

// A name in the resident or non-resident name table, beyond entry 0.
struct ExportedName {
    std::string name;
    uint16_t ordinal = 0;
};

struct Entry {
    enum class Kind { fixed, moveable, constant };
    uint16_t ordinal = 0;
    Kind kind = Kind::fixed;
    uint8_t segment = 0;  // 1-based; unused for constants
    uint16_t offset = 0;  // the value of a constant
    uint8_t flags = format::entry_exported;
};

struct NeModule {
    std::string module_name;  // entry 0 of the resident-name table
    std::string description;  // entry 0 of the non-resident-name table
    uint16_t flags = format::flag_windows_api;
    uint16_t expected_windows_version = format::windows_3_10;
    uint8_t target_os = format::os_windows;
    uint16_t auto_data_segment = 0;  // 1-based; 0: none
    uint16_t heap_size = 0;
    uint16_t stack_size = 0;
    std::vector<Segment> segments;
    std::vector<std::string> imported_modules;  // the module-reference table
    std::vector<ExportedName> resident_names;
    std::vector<ExportedName> nonresident_names;
    std::vector<Entry> entries;  // by ascending ordinal
    std::vector<Resource> resources;  // grouped by type, in file order

    bool is_library() const { return (flags & format::flag_library) != 0; }

    const Resource* find_resource(const ResourceId& type, const ResourceId& name) const;
    std::vector<const Resource*> resources_of_type(const ResourceId& type) const;
    // The ordinal of an exported name, resident names first; names match
    // without regard to case.
    std::optional<uint16_t> ordinal_of(std::string_view name) const;
    const Entry* find_entry(uint16_t ordinal) const;
};

}  // namespace win16::ne
