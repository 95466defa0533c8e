#include "ne/ne_reader.h"

#include "ne/byte_reader.h"

namespace win16::ne {

namespace {

namespace f = format;

// Unwraps a Result into `name`, or returns its error from the enclosing
// function. Keeps the many bounds-checked reads below readable.
#define NE_TRY(name, expression)            \
    auto name##_result = (expression);      \
    if (!name##_result) return name##_result.error(); \
    auto name = std::move(*name##_result)

#define NE_CHECK(expression)                  \
    if (auto check_result = (expression); !check_result) return check_result.error()

struct Header {
    size_t offset = 0;  // of the NE header in the file
    uint16_t entry_table = 0, entry_table_size = 0;
    uint16_t flags = 0, auto_data_segment = 0, heap_size = 0, stack_size = 0;
    uint16_t segment_count = 0, module_reference_count = 0, nonresident_table_size = 0;
    uint16_t segment_table = 0, resource_table = 0, resident_table = 0;
    uint16_t module_reference_table = 0, imported_names_table = 0;
    uint32_t nonresident_table = 0;
    uint16_t segment_alignment_shift = 0;
    uint8_t target_os = 0;
    uint16_t expected_windows_version = 0;
};

Result<Header> read_header(std::span<const uint8_t> file) {
    ByteReader reader(file);
    NE_TRY(mz, reader.u16("MS-DOS header"));
    if (mz != f::mz_signature) return make_error("not an executable file: no MS-DOS header");
    NE_CHECK(reader.seek(f::mz_new_header, "MS-DOS header"));
    NE_TRY(new_header, reader.u32("MS-DOS header: offset of the NE header"));
    NE_CHECK(reader.seek(new_header, "NE header"));
    NE_TRY(bytes, reader.bytes(f::ne_header_size, "NE header"));

    Header header;
    header.offset = static_cast<size_t>(new_header);
    auto u8_at = [&](size_t at) { return bytes[at]; };
    auto u16_at = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    if (u16_at(0) != f::ne_signature) return make_error("not an NE module: the new header is not an NE header");
    header.entry_table = u16_at(f::entry_table);
    header.entry_table_size = u16_at(f::entry_table_size);
    header.flags = u16_at(f::module_flags);
    header.auto_data_segment = u16_at(f::auto_data_segment);
    header.heap_size = u16_at(f::heap_size);
    header.stack_size = u16_at(f::stack_size);
    header.segment_count = u16_at(f::segment_count);
    header.module_reference_count = u16_at(f::module_reference_count);
    header.nonresident_table_size = u16_at(f::nonresident_table_size);
    header.segment_table = u16_at(f::segment_table);
    header.resource_table = u16_at(f::resource_table);
    header.resident_table = u16_at(f::resident_table);
    header.module_reference_table = u16_at(f::module_reference_table);
    header.imported_names_table = u16_at(f::imported_names_table);
    header.nonresident_table = static_cast<uint32_t>(u16_at(f::nonresident_table)) |
                               static_cast<uint32_t>(u16_at(f::nonresident_table + 2)) << 16;
    header.segment_alignment_shift = u16_at(f::segment_alignment_shift);
    header.target_os = u8_at(f::target_os);
    header.expected_windows_version = u16_at(f::expected_windows_version);
    if (header.segment_alignment_shift > 15)
        return make_error("NE header: segment alignment shift " + std::to_string(header.segment_alignment_shift) +
                          " is out of range");
    return header;
}

Result<std::vector<Segment>> read_segments(std::span<const uint8_t> file, const Header& header) {
    // A shift count of 0 means the default sector size of 512 bytes.
    const unsigned shift = header.segment_alignment_shift ? header.segment_alignment_shift : 9;
    ByteReader table(file);
    NE_CHECK(table.seek(header.offset + header.segment_table, "segment table"));
    std::vector<Segment> segments;
    size_t claimed = 0;  // see read_resources
    for (unsigned i = 1; i <= header.segment_count; ++i) {
        const std::string what = "segment table: segment " + std::to_string(i);
        NE_TRY(sector, table.u16(what));
        NE_TRY(length, table.u16(what));
        NE_TRY(flags, table.u16(what));
        NE_TRY(minimum, table.u16(what));
        Segment segment{flags, minimum, {}};
        if (sector != 0) {
            ByteReader data(file);
            NE_CHECK(data.seek(uint64_t{sector} << shift, what + " data"));
            NE_TRY(bytes, data.bytes(length ? length : 0x10000, what + " data"));
            claimed += bytes.size();
            if (claimed > file.size()) return make_error("segment table: the segments claim more bytes than the file has");
            segment.data.assign(bytes.begin(), bytes.end());
            if (flags & f::segment_relocations) {
                NE_TRY(count, data.u16(what + " relocations"));
                NE_CHECK(data.bytes(size_t{count} * 8, what + " relocations"));
            }
        }
        segments.push_back(std::move(segment));
    }
    return segments;
}

// A number, or the offset of a name from the start of the resource table.
Result<ResourceId> read_resource_id(std::span<const uint8_t> file, size_t table_start, uint16_t value,
                                    const std::string& what) {
    ResourceId id(static_cast<uint16_t>(value & ~f::id_is_number));
    if (!(value & f::id_is_number)) {
        ByteReader name(file);
        NE_CHECK(name.seek(table_start + value, what));
        NE_TRY(text, name.pascal_string(what));
        if (text.empty()) return make_error(what + " is empty");
        id = ResourceId(std::move(text));
    }
    return id;
}

Result<std::vector<Resource>> read_resources(std::span<const uint8_t> file, const Header& header) {
    std::vector<Resource> resources;
    // Windows marks a module without resources by a resource table that
    // starts where the resident-name table does.
    if (header.resource_table == header.resident_table) return resources;
    const size_t table_start = header.offset + header.resource_table;
    ByteReader table(file);
    NE_CHECK(table.seek(table_start, "resource table"));
    NE_TRY(shift, table.u16("resource table: alignment shift"));
    if (shift > 15) return make_error("resource table: alignment shift " + std::to_string(shift) + " is out of range");
    size_t claimed = 0;
    for (unsigned type_index = 1;; ++type_index) {
        const std::string type_what = "resource table: type " + std::to_string(type_index);
        NE_TRY(type_value, table.u16(type_what));
        if (type_value == 0) break;
        NE_TRY(count, table.u16(type_what));
        NE_CHECK(table.u32(type_what));
        NE_TRY(type, read_resource_id(file, table_start, type_value, type_what + " name"));
        for (unsigned i = 1; i <= count; ++i) {
            const std::string what = "resource table: resource " + std::to_string(i) + " of type " + type.to_string();
            NE_TRY(sectors, table.u16(what));
            NE_TRY(units, table.u16(what));
            NE_TRY(flags, table.u16(what));
            NE_TRY(name_value, table.u16(what));
            NE_CHECK(table.u32(what));
            NE_TRY(name, read_resource_id(file, table_start, name_value, what + ": name"));
            ByteReader data(file);
            const std::string data_what = "resource " + type.to_string() + "/" + name.to_string() + " data";
            NE_CHECK(data.seek(uint64_t{sectors} << shift, data_what));
            NE_TRY(bytes, data.bytes(size_t{units} << shift, data_what));
            // Resources never share bytes, so together they fit in the file;
            // a damaged table that points many records at one large block
            // must not make the reader copy it again and again.
            claimed += bytes.size();
            if (claimed > file.size()) return make_error("resource table: the resources claim more bytes than the file has");
            resources.push_back(Resource{type, std::move(name), flags, {bytes.begin(), bytes.end()}});
        }
    }
    return resources;
}

struct NameTable {
    std::string first;  // the module name or the description, ordinal 0
    std::vector<ExportedName> names;
};

// The resident table must name the module; the non-resident table may
// start with an empty description, which then also ends it.
Result<NameTable> read_name_table(ByteReader& reader, const std::string& what, bool first_required) {
    NameTable table;
    for (bool first = true;; first = false) {
        NE_TRY(name, reader.pascal_string(what));
        if (name.empty()) {
            if (first && first_required) return make_error(what + " is empty");
            break;
        }
        NE_TRY(ordinal, reader.u16(what + ": ordinal of " + name));
        if (first)
            table.first = std::move(name);
        else
            table.names.push_back({std::move(name), ordinal});
    }
    return table;
}

Result<std::vector<std::string>> read_module_references(std::span<const uint8_t> file, const Header& header) {
    ByteReader table(file);
    NE_CHECK(table.seek(header.offset + header.module_reference_table, "module-reference table"));
    std::vector<std::string> modules;
    for (unsigned i = 1; i <= header.module_reference_count; ++i) {
        const std::string what = "module reference " + std::to_string(i);
        NE_TRY(offset, table.u16(what));
        ByteReader name(file);
        NE_CHECK(name.seek(header.offset + header.imported_names_table + offset, what));
        NE_TRY(text, name.pascal_string(what));
        modules.push_back(std::move(text));
    }
    return modules;
}

Result<std::vector<Entry>> read_entries(std::span<const uint8_t> file, const Header& header) {
    ByteReader whole(file);
    NE_CHECK(whole.seek(header.offset + header.entry_table, "entry table"));
    NE_TRY(bytes, whole.bytes(header.entry_table_size, "entry table"));
    ByteReader table(bytes);
    std::vector<Entry> entries;
    uint32_t ordinal = 1;
    while (!table.at_end()) {
        NE_TRY(count, table.u8("entry table: bundle"));
        if (count == 0) break;
        NE_TRY(kind, table.u8("entry table: bundle"));
        if (kind == f::bundle_unused) {
            ordinal += count;
            continue;
        }
        for (unsigned i = 0; i < count; ++i, ++ordinal) {
            const std::string what = "entry table: entry " + std::to_string(ordinal);
            if (ordinal > 0xFFFF) return make_error(what + ": ordinal out of range");
            Entry entry;
            entry.ordinal = static_cast<uint16_t>(ordinal);
            NE_TRY(flags, table.u8(what));
            entry.flags = flags;
            if (kind == f::bundle_moveable) {
                entry.kind = Entry::Kind::moveable;
                NE_CHECK(table.u16(what));  // the INT 3Fh that the loader patches
                NE_TRY(segment, table.u8(what));
                entry.segment = segment;
            } else if (kind == f::bundle_constant) {
                entry.kind = Entry::Kind::constant;
            } else {
                entry.segment = kind;
            }
            NE_TRY(offset, table.u16(what));
            entry.offset = offset;
            if (entry.kind != Entry::Kind::constant && (entry.segment == 0 || entry.segment > header.segment_count))
                return make_error(what + " lies in segment " + std::to_string(entry.segment) +
                                  ", which the module does not have");
            entries.push_back(entry);
        }
    }
    return entries;
}

#undef NE_TRY
#undef NE_CHECK

}  // namespace

Result<NeModule> read_ne_module(std::span<const uint8_t> file) {
    auto header = read_header(file);
    if (!header) return header.error();
    NeModule module;
    module.flags = header->flags;
    module.expected_windows_version = header->expected_windows_version;
    module.target_os = header->target_os;
    module.auto_data_segment = header->auto_data_segment;
    module.heap_size = header->heap_size;
    module.stack_size = header->stack_size;

    auto segments = read_segments(file, *header);
    if (!segments) return segments.error();
    module.segments = std::move(*segments);

    auto resources = read_resources(file, *header);
    if (!resources) return resources.error();
    module.resources = std::move(*resources);

    ByteReader resident(file);
    if (auto seek = resident.seek(header->offset + header->resident_table, "resident-name table"); !seek)
        return seek.error();
    auto resident_names = read_name_table(resident, "resident-name table", true);
    if (!resident_names) return resident_names.error();
    module.module_name = std::move(resident_names->first);
    module.resident_names = std::move(resident_names->names);

    auto references = read_module_references(file, *header);
    if (!references) return references.error();
    module.imported_modules = std::move(*references);

    auto entries = read_entries(file, *header);
    if (!entries) return entries.error();
    module.entries = std::move(*entries);

    if (header->nonresident_table_size != 0) {
        ByteReader whole(file);
        if (auto seek = whole.seek(header->nonresident_table, "non-resident-name table"); !seek) return seek.error();
        auto bytes = whole.bytes(header->nonresident_table_size, "non-resident-name table");
        if (!bytes) return bytes.error();
        ByteReader table(*bytes);
        auto names = read_name_table(table, "non-resident-name table", false);
        if (!names) return names.error();
        module.description = std::move(names->first);
        module.nonresident_names = std::move(names->names);
    }
    return module;
}

}  // namespace win16::ne
